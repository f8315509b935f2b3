// The walk over the lines of a text, and the stream reader's walk over a chunk of bytes, for
// whatever they read into: complete lines are read where they lie in the chunk, and only a line
// that the chunk ends in is copied into the reader, to wait for the rest.
//
// Every line found goes to the reader's `take(line, unread, tag)` once:
// - `unread` is -1 for a line to read (a whole sentence, or one that the end of a text ends),
//   else what the line came to without reading: NMEA_READ_MALFORMED for a sentence cut short
//   (`line.cuts` of them, a run of "$" at once) or a TAG block with no sentence after it,
//   NMEA_READ_TOO_LONG for a line dropped;
// - `tag` is what reading the line's TAG block came to: kNoTag for none, kTagSkipped where
//   the reader does not read TAG blocks, else an NMEA_READ_ result (a line dropped for its
//   length drops its block unread);
// and returns the NMEA_READ_ result of the line, which the reader counts.
#ifndef NMEAKIT_ENGINE_READ_STREAM_READER_H
#define NMEAKIT_ENGINE_READ_STREAM_READER_H

#include <nmea/reader.h>

#include <climits>
#include <cstring>

#include "engine/body_scan.h"
#include "engine/read/frame.h"

namespace nmea::detail {

inline constexpr int kBetween = -1;   // `length` between lines
inline constexpr int kDropping = -2;  // `length` while a line that grew too long is skipped

inline constexpr int kNoTag = -1;       // the line has no TAG block
inline constexpr int kTagSkipped = -2;  // it has one, which the reader does not read

// Counts saturate: a peer may send more than INT_MAX sentences.
inline void add(int& counter, int n) { counter = counter > INT_MAX - n ? INT_MAX : counter + n; }

// Counts `n` lines that came to `result`.
NMEA_ALWAYS_INLINE void count(nmea_reader* reader, int result, int n = 1) {
  switch (result) {
    case NMEA_READ_OK: add(reader->accepted, n); break;
    case NMEA_READ_BAD_CHECKSUM: add(reader->bad_checksum, n); break;
    case NMEA_READ_UNKNOWN_KIND: add(reader->unknown_kind, n); break;
    case NMEA_READ_TOO_LONG: add(reader->too_long, n); break;
    case NMEA_READ_PROPRIETARY: add(reader->proprietary, n); break;
    case NMEA_READ_ENCAPSULATED: add(reader->encapsulated, n); break;
    default: add(reader->malformed, n); break;
  }
}

// Reads the TAG block of a line, where the reader reads them, and counts it.
inline int take_tag(nmea_reader* reader, const Line& line) {
  if (line.kind == Line::lone_tag || line.tag_length == 0) {
    if (line.kind == Line::lone_tag) add(reader->bad_tag_blocks, line.cuts);
    return kNoTag;
  }
  if (reader->read_tag == nullptr) {
    add(reader->tag_blocks, 1);
    return kTagSkipped;
  }
  const int result = reader->read_tag(reader->tags, line.from, line.tag_length, reader->options);
  add(result == NMEA_READ_OK ? reader->tag_blocks : reader->bad_tag_blocks, 1);
  return result;
}

// One line found: its TAG block read, the line taken, and both counted with its bytes. The
// sentences of the line accepted.
template <typename Take>
NMEA_ALWAYS_INLINE int take_line(nmea_reader* reader, const Line& line, int unread, Take& take) {
  if (reader == nullptr) return take(line, unread, kNoTag) == NMEA_READ_OK;
  // A line dropped for its length drops its TAG block unread, as the stream reader drops it.
  const bool tagged =
      (line.tag_length > 0 && unread != NMEA_READ_TOO_LONG) || line.kind == Line::lone_tag;
  const int tag = tagged ? take_tag(reader, line) : kNoTag;
  const int result = take(line, unread, tag);
  count(reader, result, line.cuts);
  reader->bytes_in_lines += static_cast<unsigned>(line.length());
  return result == NMEA_READ_OK;
}

// take_line of a whole line, the usual one, and its line end.
template <typename Take>
NMEA_ALWAYS_INLINE int take_whole(nmea_reader* reader, const Line& line, Take& take) {
  if (reader == nullptr) return take(line, -1, kNoTag) == NMEA_READ_OK;
  const int tag = line.tag_length > 0 ? take_tag(reader, line) : kNoTag;
  const int result = take(line, -1, tag);
  count(reader, result);
  reader->bytes_in_lines += static_cast<unsigned>(line.length());
  reader->bytes_between += 1;
  return result == NMEA_READ_OK;
}

// What a line that ends with a text comes to without reading: the text's end ends it, as a
// line end would, or cuts it short (`cut`, for a "$" after it).
inline int unread_at_end(const Line& line, bool cut) {
  if (line.kind == Line::open_too_long) return NMEA_READ_TOO_LONG;
  if (line.scan.stop == nullptr) return NMEA_READ_MALFORMED;  // a TAG block, and no sentence
  return cut ? NMEA_READ_MALFORMED : -1;
}

// Walks the lines of [p, end), a whole text, or a line that the stream reader completed: the
// end ends its last line (or cuts it short, `cut`). The sentences accepted.
template <typename Take>
int walk_text(nmea_reader* reader, const char* p, const char* end, bool at_line_start, bool cut,
              Take& take) {
  int accepted = 0;
  while (p < end) {
    Line line = next_line(p, end, at_line_start);
    if (reader != nullptr) reader->bytes_between += static_cast<unsigned>(line.from - p);
    switch (line.kind) {
      case Line::none: return accepted;
      case Line::whole:  // the usual line: the next one starts after its line end
        accepted += take_whole(reader, line, take);
        p = line.next;
        at_line_start = true;
        continue;
      case Line::cut:
      case Line::lone_tag: accepted += take_line(reader, line, NMEA_READ_MALFORMED, take); break;
      case Line::too_long: accepted += take_line(reader, line, NMEA_READ_TOO_LONG, take); break;
      case Line::open:
      case Line::open_too_long:
        // A TAG block that the end cuts short, or that no sentence follows.
        if (line.kind == Line::open && line.scan.stop == nullptr) line.kind = Line::lone_tag;
        accepted += take_line(reader, line, unread_at_end(line, cut), take);
        return accepted;
    }
    if (reader != nullptr) reader->bytes_between += static_cast<unsigned>(line.next - line.stop);
    p = line.next;
    at_line_start = line.next_at_line_start();
  }
  return accepted;
}

// Skips the rest of a line that grew too long: up to its stop in [p, end), where it ends
// (`reader->length` is then kBetween again, and the caller takes it: so that no frame of this
// function is on the stack of a read).
inline const char* drop(nmea_reader* reader, const char* p, const char* end) {
  const char* stop = find_sentence_stop(p, end);
  reader->bytes_in_lines += static_cast<unsigned>(stop - p);
  if (stop == end) return end;
  count(reader, NMEA_READ_TOO_LONG);
  reader->length = kBetween;
  if (*stop == '$') return stop;
  reader->bytes_between += 1;
  return stop + 1;
}

// A line that drop() ended: none of its text is left.
inline constexpr Line kDropped = {Line::too_long, nullptr, nullptr, nullptr, {}, 1, nullptr, 0};

// Takes a line that drop() ended.
template <typename Take>
void take_dropped(Take& take) {
  take(kDropped, NMEA_READ_TOO_LONG, kNoTag);
}

// Goes on with the line that an earlier chunk left unfinished in the buffer, from `p`: the
// buffer takes as many bytes more as decide the line (it ends, or is too long), and the line
// is read there by the rule of a whole text. Up to where the rest of the chunk starts, `end`
// while the line goes on.
template <typename Take>
const char* go_on(nmea_reader* reader, const char* p, const char* end, int* accepted, Take& take) {
  if (reader->length == kDropping) {
    const char* next = drop(reader, p, end);
    if (reader->length == kBetween) take_dropped(take);
    return next;
  }
  // NMEA_READ_LINE_MAX + 1 bytes of a line decide it: no line is longer, and the byte after
  // the longest is its line end.
  constexpr int kDeciding = NMEA_READ_LINE_MAX + 1;
  static_assert(sizeof reader->buffer >= kDeciding);
  const int held = reader->length;  // at most NMEA_READ_LINE_MAX, as a line still open
  const int more = end - p < kDeciding - held ? static_cast<int>(end - p) : kDeciding - held;
  char* const buffer = reader->buffer;
  std::memcpy(buffer + held, p, static_cast<std::size_t>(more));
  const int n = held + more;
  const Line line = next_line(buffer, buffer + n, true);
  switch (line.kind) {
    case Line::open:
      if (p + more == end) {  // still unfinished
        reader->length = n;
        return end;
      }
      break;  // cannot be: more bytes than the line may hold, with no stop among them
    case Line::open_too_long:
    case Line::none: break;
    default: {
      reader->length = kBetween;
      const int unread = line.kind == Line::whole      ? -1
                         : line.kind == Line::too_long ? NMEA_READ_TOO_LONG
                                                       : NMEA_READ_MALFORMED;
      *accepted += take_line(reader, line, unread, take);
      reader->bytes_between += static_cast<unsigned>(line.next - line.stop);
      return p + (line.next - (buffer + held));
    }
  }
  // Longer than a line may be, and every byte so far in it: skipped to its end.
  reader->bytes_in_lines += static_cast<unsigned>(n);
  reader->length = kDropping;
  const char* next = drop(reader, p + more, end);
  if (reader->length == kBetween) take_dropped(take);
  return next;
}

// Feeds `length` bytes, handing each line to `take`. The sentences accepted.
template <typename Take>
int feed_reader(nmea_reader* reader, const char* bytes, int length, Take take) {
  if (bytes == nullptr || length <= 0) return 0;
  reader->bytes_fed += static_cast<unsigned>(length);
  const char* p = bytes;
  const char* const end = bytes + length;
  int accepted = 0;  // of this call: at most length, so it cannot overflow
  bool at_line_start = reader->line_start != 0;
  if (reader->length != kBetween) {
    p = go_on(reader, p, end, &accepted, take);
    at_line_start = true;
  }
  while (p < end) {
    const Line line = next_line(p, end, at_line_start);
    reader->bytes_between += static_cast<unsigned>(line.from - p);
    switch (line.kind) {
      case Line::none: p = end; continue;
      case Line::whole:  // the usual line: the next one starts after its line end
        accepted += take_whole(reader, line, take);
        p = line.next;
        at_line_start = true;
        continue;
      case Line::cut:
      case Line::lone_tag: accepted += take_line(reader, line, NMEA_READ_MALFORMED, take); break;
      case Line::too_long: accepted += take_line(reader, line, NMEA_READ_TOO_LONG, take); break;
      case Line::open:
        reader->length = line.length();
        std::memcpy(reader->buffer, line.from, static_cast<std::size_t>(reader->length));
        return accepted;
      case Line::open_too_long:
        reader->bytes_in_lines += static_cast<unsigned>(line.length());
        reader->length = kDropping;
        return accepted;
    }
    reader->bytes_between += static_cast<unsigned>(line.next - line.stop);
    p = line.next;
    at_line_start = line.next_at_line_start();
  }
  reader->line_start = is_line_end(end[-1]) ? 1 : 0;
  return accepted;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_READ_STREAM_READER_H
