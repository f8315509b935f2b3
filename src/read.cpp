// Reading sentences into nmea_info: one sentence of any kind through the table of kinds, a
// whole text, and the stream reader of bytes as they arrive.
#include <nmea/parse.h>

#include <climits>
#include <cstring>

#include "engine/body_scan.h"
#include "engine/frame.h"
#include "kinds/table.h"

using nmea::detail::find_sentence_stop;
using nmea::detail::Line;
using nmea::detail::next_line;
using nmea::detail::Sentence;

namespace {

// The codes and readers of the table of kinds.
constexpr auto kReaders =
    nmea::detail::columns(&nmea::detail::Kind::code, &nmea::detail::Kind::read_into);

// Reads a framed sentence into `info` through the table of kinds.
int read_framed(const Sentence& s, nmea_info* info) {
  const unsigned code = s.kind_code();
  for (const auto& reader : kReaders.rows) {
    if (reader.first == code) return reader.second(s, info);
  }
  return NMEA_READ_UNKNOWN_KIND;
}

// Reads a sentence that next_line found, from the scan it made.
int read_line(const Line& line, nmea_info* info, int options) {
  Sentence s;
  const int framed = nmea::detail::frame_line(line, options, &s);
  return framed == NMEA_READ_OK ? read_framed(s, info) : framed;
}

}  // namespace

int nmea_parse(const char* text, int length, nmea_info* info, int options) {
  Sentence s;
  const int framed = nmea::detail::frame(text, length, options, &s);
  return framed == NMEA_READ_OK ? read_framed(s, info) : framed;
}

int nmea_parse_text(const char* text, int length, nmea_info* info, int options) {
  if (text == nullptr || length <= 0) return 0;
  const char* const end = text + length;
  int merged = 0;
  for (const char* p = text; p < end;) {
    const Line line = next_line(p, end);
    // The text's end ends its last sentence, as a line end would.
    if (line.kind == Line::whole || line.kind == Line::open) {
      merged += read_line(line, info, options) == NMEA_READ_OK;
    }
    p = line.next;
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

// Counts saturate: a peer may send more than INT_MAX sentences.
void add_one(int& counter) {
  if (counter < INT_MAX) ++counter;
}

void count(nmea_reader* reader, int result) {
  switch (result) {
    case NMEA_READ_OK: add_one(reader->accepted); break;
    case NMEA_READ_BAD_CHECKSUM: add_one(reader->bad_checksum); break;
    case NMEA_READ_UNKNOWN_KIND: add_one(reader->unknown_kind); break;
    case NMEA_READ_TOO_LONG: add_one(reader->too_long); break;
    default: add_one(reader->malformed); break;
  }
}

// Counts what reading a sentence came to; whether it was accepted.
bool counted(nmea_reader* reader, int result) {
  count(reader, result);
  return result == NMEA_READ_OK;
}

// Counts a sentence that ended without a line end: cut short, or too long.
void count_unread(nmea_reader* reader, Line::Kind kind) {
  count(reader, kind == Line::cut ? NMEA_READ_MALFORMED : NMEA_READ_TOO_LONG);
}

// Goes on with the sentence that an earlier chunk left unfinished in the buffer: up to its
// stop in [p, end), where the rest of the chunk starts; `end` while it goes on.
// Skips the rest of a sentence that grew too long: up to its stop in [p, end).
const char* drop(nmea_reader* reader, const char* p, const char* end) {
  const char* stop = find_sentence_stop(p, end);
  if (stop == end) return end;
  count_unread(reader, Line::too_long);
  reader->length = -1;
  return *stop == '$' ? stop : stop + 1;
}

const char* go_on(nmea_reader* reader, const char* p, const char* end, nmea_info* info,
                  int* accepted) {
  if (reader->length == kDropping) return drop(reader, p, end);
  const int room = NMEA_READ_MAX - reader->length;  // bytes the buffer still takes
  const bool fits = end - p <= room;
  const char* bound = fits ? end : p + room + 1;
  const char* stop = find_sentence_stop(p, bound);
  if (stop == bound) {
    if (fits) {  // still unfinished
      std::memcpy(reader->buffer + reader->length, p, static_cast<std::size_t>(end - p));
      reader->length += static_cast<int>(end - p);
      return end;
    }
    reader->length = kDropping;
    return drop(reader, bound, end);
  }
  std::memcpy(reader->buffer + reader->length, p, static_cast<std::size_t>(stop - p));
  const int length = reader->length + static_cast<int>(stop - p);
  reader->length = -1;
  if (*stop == '$') {
    count_unread(reader, Line::cut);
    return stop;
  }
  *accepted += counted(reader, nmea_parse(reader->buffer, length, info, reader->options));
  return stop + 1;
}

}  // namespace

// Complete sentences are read where they lie in the chunk; only a sentence that the chunk
// ends in is copied, to wait for the rest.
int nmea_reader_feed(nmea_reader* reader, const char* bytes, int length, nmea_info* info) {
  if (bytes == nullptr || length <= 0) return 0;
  const char* p = bytes;
  const char* const end = bytes + length;
  int accepted = 0;  // of this call: at most length / 6, so it cannot overflow
  if (reader->length >= 0) p = go_on(reader, p, end, info, &accepted);
  while (p < end) {
    const Line line = next_line(p, end);
    switch (line.kind) {
      case Line::none: return accepted;
      case Line::whole: accepted += counted(reader, read_line(line, info, reader->options)); break;
      case Line::cut:
      case Line::too_long: count_unread(reader, line.kind); break;
      case Line::open:
        reader->length = static_cast<int>(line.stop - line.start);
        std::memcpy(reader->buffer, line.start, static_cast<std::size_t>(reader->length));
        return accepted;
      case Line::open_too_long: reader->length = kDropping; return accepted;
    }
    p = line.next;
  }
  return accepted;
}
