// Reading sentences into nmea_info: one sentence of any kind through the table of kinds, a
// whole text, and the stream reader of bytes as they arrive.
#include <nmea/parse.h>

#include <algorithm>
#include <cstring>

#include "engine/frame.h"
#include "kinds/table.h"

using nmea::detail::kKinds;
using nmea::detail::Sentence;

int nmea_parse(const char* text, int length, nmea_info* info, int options) {
  Sentence s;
  const int framed = nmea::detail::frame(text, length, options, &s);
  if (framed != NMEA_READ_OK) return framed;
  const unsigned code = s.kind_code();
  for (const nmea::detail::Kind& kind : kKinds) {
    if (kind.code == code) return kind.read_into(s, info);
  }
  return NMEA_READ_UNKNOWN_KIND;
}

int nmea_parse_text(const char* text, int length, nmea_info* info, int options) {
  int merged = 0;
  const char* const end = text + std::max(length, 0);
  const auto find = [end](const char* from, char c) {
    const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return at != nullptr ? static_cast<const char*>(at) : end;
  };
  for (const char* p = find(text, '$'); p < end;) {
    // A sentence runs to its line's end, or to a "$" that cuts it short; the frame refuses
    // a "$" inside, so the search for one waits for a line that fails.
    const char* stop = find(p + 1, '\n');
    int result = nmea_parse(p, static_cast<int>(stop - p), info, options);
    if (result != NMEA_READ_OK) {
      if (const void* next = std::memchr(p + 1, '$', static_cast<std::size_t>(stop - p - 1))) {
        stop = static_cast<const char*>(next);
        result = nmea_parse(p, static_cast<int>(stop - p), info, options);
      }
    }
    merged += result == NMEA_READ_OK;
    if (stop == end) break;
    // The next line usually starts with its "$": no search for it.
    const char* after = *stop == '$' ? stop : stop + 1;
    p = after < end && *after == '$' ? after : find(after, '$');
  }
  return merged;
}

void nmea_reader_init(nmea_reader* reader, int options) {
  std::memset(reader, 0, sizeof *reader);
  reader->options = options;
  reader->length = -1;
}

namespace {

constexpr int kDropping = NMEA_READ_MAX + 1;  // `length` of a sentence that overflowed

void count(nmea_reader* reader, int result) {
  switch (result) {
    case NMEA_READ_OK: ++reader->accepted; break;
    case NMEA_READ_BAD_CHECKSUM: ++reader->bad_checksum; break;
    case NMEA_READ_UNKNOWN_KIND: ++reader->unknown_kind; break;
    case NMEA_READ_TOO_LONG: ++reader->too_long; break;
    default: ++reader->malformed; break;
  }
}

// The sentence framed so far ends: cut short by a "$", or complete at LF.
void end_sentence(nmea_reader* reader, nmea_info* info, bool complete) {
  if (reader->length == kDropping) {
    ++reader->too_long;
  } else if (!complete) {
    ++reader->malformed;
  } else {
    count(reader, nmea_parse(reader->buffer, reader->length, info, reader->options));
  }
  reader->length = -1;
}

}  // namespace

int nmea_reader_feed(nmea_reader* reader, const char* bytes, int length, nmea_info* info) {
  const int before = reader->accepted;
  for (int i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (c == '$') {
      if (reader->length >= 0) end_sentence(reader, info, false);
      reader->buffer[0] = '$';
      reader->length = 1;
    } else if (reader->length < 0 || c == '\r') {
      // Noise between sentences; CR of line ends (some receivers send two).
    } else if (c == '\n') {
      end_sentence(reader, info, true);
    } else if (reader->length < NMEA_READ_MAX) {
      reader->buffer[reader->length++] = c;
    } else {
      reader->length = kDropping;
    }
  }
  return reader->accepted - before;
}
