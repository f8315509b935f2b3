// The stream reader's walk over a chunk of bytes, for whatever it reads into: complete
// sentences are read where they lie in the chunk, and only a sentence that the chunk ends in is
// copied into the reader, to wait for the rest.
#ifndef NMEAKIT_ENGINE_READ_STREAM_READER_H
#define NMEAKIT_ENGINE_READ_STREAM_READER_H

#include <nmea/parse.h>

#include <climits>
#include <cstring>

#include "engine/body_scan.h"
#include "engine/read/frame.h"

namespace nmea::detail {

inline constexpr int kDropping = NMEA_READ_MAX + 1;  // `length` of a sentence that overflowed

// Counts saturate: a peer may send more than INT_MAX sentences.
inline void add_one(int& counter) {
  if (counter < INT_MAX) ++counter;
}

// Counts `n` sentences that reading came to `result` for, at once.
inline void add(int& counter, int n) { counter = counter > INT_MAX - n ? INT_MAX : counter + n; }

// Counts what reading a sentence came to; whether it was accepted.
inline bool count(nmea_reader* reader, int result) {
  switch (result) {
    case NMEA_READ_OK: add_one(reader->accepted); break;
    case NMEA_READ_BAD_CHECKSUM: add_one(reader->bad_checksum); break;
    case NMEA_READ_UNKNOWN_KIND: add_one(reader->unknown_kind); break;
    case NMEA_READ_TOO_LONG: add_one(reader->too_long); break;
    default: add_one(reader->malformed); break;
  }
  return result == NMEA_READ_OK;
}

// A sentence that ended without a line end: cut short by a "$", or too long. Its result.
inline int unread(Line::Kind kind) {
  return kind == Line::cut ? NMEA_READ_MALFORMED : NMEA_READ_TOO_LONG;
}

// Skips the rest of a sentence that grew too long: up to its stop in [p, end).
template <typename Unread>
const char* drop(nmea_reader* reader, const char* p, const char* end, Unread unread_result) {
  const char* stop = find_sentence_stop(p, end);
  if (stop == end) return end;
  unread_result(NMEA_READ_TOO_LONG);
  reader->length = -1;
  return *stop == '$' ? stop : stop + 1;
}

// Goes on with the sentence that an earlier chunk left unfinished in the buffer: up to its
// stop in [p, end), where the rest of the chunk starts; `end` while it goes on. `read_text`
// reads it once complete; `unread_result(result)` counts a sentence cut short or too long.
template <typename ReadText, typename Unread>
const char* go_on(nmea_reader* reader, const char* p, const char* end, int* accepted,
                  ReadText read_text, Unread unread_result) {
  if (reader->length == kDropping) return drop(reader, p, end, unread_result);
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
    return drop(reader, bound, end, unread_result);
  }
  std::memcpy(reader->buffer + reader->length, p, static_cast<std::size_t>(stop - p));
  const int length = reader->length + static_cast<int>(stop - p);
  reader->length = -1;
  if (*stop == '$') {
    unread_result(unread(Line::cut));
    return stop;
  }
  *accepted += count(reader, read_text(reader->buffer, length));
  return stop + 1;
}

// Feeds `length` bytes: `read_line(line)` reads a sentence found in place, `read_text(text,
// n)` one the buffer completed, both returning an NMEA_READ_ result; `unread_result(result)`
// hears of sentences cut short or too long. The sentences accepted.
template <typename ReadLine, typename ReadText, typename Unread>
int feed_reader(nmea_reader* reader, const char* bytes, int length, ReadLine read_line,
                ReadText read_text, Unread unread_result) {
  if (bytes == nullptr || length <= 0) return 0;
  const char* p = bytes;
  const char* const end = bytes + length;
  int accepted = 0;  // of this call: at most length / 6, so it cannot overflow
  const auto counted_unread = [&](int result) {
    count(reader, result);
    unread_result(result);
  };
  // A run of sentences cut short, each by the next: counted at once, and each handed over.
  const auto cut_run = [&](int n) {
    add(reader->malformed, n);
    for (int i = 0; i < n; ++i) unread_result(NMEA_READ_MALFORMED);
  };
  if (reader->length >= 0) p = go_on(reader, p, end, &accepted, read_text, counted_unread);
  while (p < end) {
    const Line line = next_line(p, end);
    switch (line.kind) {
      case Line::none: return accepted;
      case Line::whole: accepted += count(reader, read_line(line)); break;
      case Line::cut: cut_run(line.cuts); break;
      case Line::too_long: counted_unread(unread(line.kind)); break;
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

template <typename ReadLine, typename ReadText>
int feed_reader(nmea_reader* reader, const char* bytes, int length, ReadLine read_line,
                ReadText read_text) {
  return feed_reader(reader, bytes, length, read_line, read_text, [](int) {});
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_READ_STREAM_READER_H
