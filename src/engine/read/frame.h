// The frame of a sentence read: "$", the address, the fields and "*hh", checked in one pass
// over the body that also finds every comma.
#ifndef NMEAKIT_ENGINE_READ_FRAME_H
#define NMEAKIT_ENGINE_READ_FRAME_H

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

#include <nmea/reader.h>

#include <cstring>

#include "engine/body_scan.h"
#include "engine/characters.h"
#include "engine/portability.h"

namespace nmea::detail {

// The three letters of a kind as one number, to compare or switch on.
constexpr unsigned kind_code(const char* kind) {
  const auto letter = [kind](int i) {
    return static_cast<unsigned>(static_cast<unsigned char>(kind[i]));
  };
  return letter(0) << 16 | letter(1) << 8 | letter(2);
}

// Where the next comma is, clearing it from the masks; -1 when there is none.
inline int take_comma(std::uint64_t& low, std::uint64_t& high) {
  if (low != 0) {
    const int k = std::countr_zero(low);
    low &= low - 1;
    return k;
  }
  if (high != 0) {
    const int k = std::countr_zero(high);
    high &= high - 1;
    return 64 + k;
  }
  return -1;
}

// A sentence that passed its frame and checksum: the body between its start ("$" or "!") and
// "*", where the fields after the address start, and where the commas are.
struct Sentence {
  const char* body;
  int length;                 // of the body
  int fields;                 // offset of the first field after the address; past the end if none
  std::uint64_t low_commas;   // bit i: body[i] is a comma (the address's own not included)
  std::uint64_t high_commas;  // bit i: body[64 + i] is a comma

  char start() const { return body[-1]; }  // "$" (parametric) or "!" (encapsulated)
  int address_length() const { return fields - 1; }
  const char* kind() const { return body + 2; }  // the three letters after the talker
  unsigned kind_code() const { return nmea::detail::kind_code(kind()); }
  int count() const {  // fields after the address
    return fields <= length ? 1 + popcount64(low_commas) + popcount64(high_commas) : 0;
  }
  // "$P" and a maker's code of three letters at least: a proprietary sentence.
  bool proprietary() const { return start() == '$' && body[0] == 'P' && address_length() >= 4; }
  // A talker's sentence of a kind, as the tables of kinds read them: two letters and three.
  bool talker_kind() const { return address_length() == 5 && !proprietary(); }
};

// What a sound sentence comes to where no table reads it: proprietary, encapsulated or of
// an unknown kind.
inline int not_read(const Sentence& s) {
  if (s.proprietary()) return NMEA_READ_PROPRIETARY;
  return s.start() == '!' ? NMEA_READ_ENCAPSULATED : NMEA_READ_UNKNOWN_KIND;
}

inline bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The next line of a text, by the one rule of every reader:
// - a sentence starts at a "$" anywhere (so that a stream resynchronises on it), and at a "!"
//   (an encapsulated sentence) or a "\" (a TAG block before a sentence) where a line starts:
//   at the text's start, after a line end, or right after a TAG block;
// - it ends before the first CR or LF after it (so a line may end in LF, CR LF, CR CR LF or
//   a lone CR); a "$" before that cuts it short, and one of more than NMEA_READ_MAX bytes is
//   dropped up to its end;
// - a TAG block runs from its "\" to the next "\", at most NMEA_READ_MAX bytes, and the
//   sentence it is for starts right after it; a block cut by a line end or a "$", or followed
//   by no sentence, is a line of its own, malformed.
// Bytes outside lines (line ends, comments, noise) are skipped. Every search looks at most
// NMEA_READ_MAX bytes past its start, so a text is read in one pass whatever it holds.
struct Line {
  enum Kind {
    none,           // no line starts in the text
    whole,          // [start, stop) is a sentence; a CR or LF is at `stop`
    cut,            // [start, stop) was cut short by the "$" at `stop`
    too_long,       // [start, stop) was longer than NMEA_READ_MAX; `stop` is its end
    open,           // the text ends inside the line that starts at `from`
    open_too_long,  // the text ends inside a line already too long
    lone_tag        // [from, stop) is a TAG block with no sentence after it
  };
  Kind kind;
  const char* start;  // the sentence's "$" or "!" (the block's "\" for lone_tag and open)
  const char* stop;
  const char* next;  // where the text goes on: past a line end, at a "$", after a block
  LineScan scan;     // of the bytes after the "$" or "!", for `whole` and an open sentence
  int cuts = 1;      // for `cut`: the sentences cut short, a run of "$" taken at once; for
                     // `lone_tag`, a run of empty blocks "\\"
  const char* from = nullptr;  // the line's first byte: its TAG block's "\", else `start`
  int tag_length = 0;          // of its TAG block, "\" to "\"; 0 for none (or one unclosed)

  int length() const { return static_cast<int>(stop - from); }  // bytes, without the line end
  // Whether `next` starts a line: after a line end, or after a TAG block.
  bool next_at_line_start() const {
    return next > from && (is_line_end(next[-1]) || next[-1] == '\\');
  }
};

inline int hex_value(char c) {
  const int v = digit_value(c);
  return v < 16 ? v : -1;
}

// The line of the sentence that starts at `start` ("$" or "!"), after the TAG block at `from`
// if there is one.
NMEA_ALWAYS_INLINE Line sentence_line(const char* from, int tag_length, const char* start,
                                      const char* end) {
  // A run of "$": each but the last is a sentence of its own, cut short by the next, and all
  // are taken at once (1 MiB of "$" is read at 1.1 GB/s, where one at a time gave 145 MB/s).
  // A TAG block is for the first of them alone.
  if (!NMEAKIT_SIZE_FIRST && tag_length == 0 && start + 1 < end && start[1] == '$' &&
      *start == '$') {
    const char* last = start + 1;
    while (last + 1 < end && last[1] == '$') ++last;
    return {Line::cut, start,     last,
            last,      {},        static_cast<int>(std::min<long>(last - start, INT_MAX)),
            from,      tag_length};
  }
  const bool fits = end - start <= NMEA_READ_MAX;
  const char* bound = fits ? end : start + NMEA_READ_MAX + 1;
  // A stop right after the "$", or after one byte more ("$*" storms), without the scan (and
  // built size first, the scan alone).
  LineScan scan;
  if (NMEAKIT_SIZE_FIRST) {
    scan = scan_line(start + 1, bound);
  } else if (start + 1 < bound && is_stop(start[1])) {
    scan = {start + 1, 0, 0, 0};
  } else if (start + 2 < bound && is_stop(start[2])) {
    scan = {start + 2, static_cast<unsigned char>(start[1]), start[1] == ',' ? 1u : 0u, 0};
  } else {
    scan = scan_line(start + 1, bound);
  }
  const char* stop = scan.stop;
  if (stop < bound) {
    if (*stop == '$') return {Line::cut, start, stop, stop, {}, 1, from, tag_length};
    return {Line::whole, start, stop, stop + 1, scan, 1, from, tag_length};
  }
  if (fits) return {Line::open, start, end, end, scan, 1, from, tag_length};
  // No line end within NMEA_READ_MAX bytes: the sentence may have ended there all the same,
  // with a trailer of up to NMEA_READ_MAX bytes more.
  const void* found = std::memchr(start + 1, '*', static_cast<std::size_t>(bound - start - 1));
  const char* star = static_cast<const char*>(found);
  if (star != nullptr && star + 3 - start <= NMEA_READ_MAX) {
    const char* trailer = star + 3;
    const bool trailer_fits = end - trailer <= NMEA_READ_MAX;
    const char* trailer_bound = trailer_fits ? end : trailer + NMEA_READ_MAX + 1;
    stop = find_sentence_stop(trailer, trailer_bound);
    if (stop < trailer_bound) {
      if (*stop == '$') return {Line::cut, start, stop, stop, {}, 1, from, tag_length};
      return {Line::whole, start, stop, stop + 1, scan, 1, from, tag_length};
    }
    if (trailer_fits) return {Line::open, start, end, end, scan, 1, from, tag_length};
  }
  stop = find_sentence_stop(bound, end);
  if (stop == end) return {Line::open_too_long, start, end, end, {}, 1, from, tag_length};
  return {Line::too_long, start, stop, *stop == '$' ? stop : stop + 1, {}, 1, from, tag_length};
}

// The line of the TAG block at `from`, and of the sentence after it.
inline Line tag_line(const char* from, const char* end) {
  // A run of "\": empty blocks, each followed by the next and so without a sentence, taken at
  // once (1 MiB of "\\" is read at 844 MB/s, where one at a time gave 69 MB/s).
  if (!NMEAKIT_SIZE_FIRST && end - from >= 3 && from[1] == '\\' && from[2] == '\\') {
    const char* last = from + 2;
    while (last + 1 < end && last[1] == '\\') ++last;
    const long blocks = (last - from) / 2;  // of the run's pairs, those a "\" follows
    return {Line::lone_tag,
            from,
            from + 2 * blocks,
            from + 2 * blocks,
            {},
            static_cast<int>(std::min<long>(blocks, INT_MAX / 2)),
            from,
            2};
  }
  if (end - from >= 2 && is_stop(from[1])) {  // a "\" alone on its line, without the searches
    return {Line::lone_tag, from, from + 1, from[1] == '$' ? from + 1 : from + 2, {}, 1, from, 0};
  }
  const char* bound = end - from <= NMEA_READ_MAX ? end : from + NMEA_READ_MAX;
  const void* found = std::memchr(from + 1, '\\', static_cast<std::size_t>(bound - from - 1));
  const char* close = found != nullptr ? static_cast<const char*>(found) : bound;
  const char* stop = find_sentence_stop(from + 1, close);
  if (stop < close) {  // a line end or a "$" cuts the block
    return {Line::lone_tag, from, stop, *stop == '$' ? stop : stop + 1, {}, 1, from, 0};
  }
  if (found == nullptr) {
    if (bound == end && end - from < NMEA_READ_MAX)
      return {Line::open, from, end, end, {}, 1, from, 0};
    stop = find_sentence_stop(bound, end);  // no "\" within NMEA_READ_MAX bytes
    if (stop == end) return {Line::open_too_long, from, end, end, {}, 1, from, 0};
    return {Line::too_long, from, stop, *stop == '$' ? stop : stop + 1, {}, 1, from, 0};
  }
  const char* start = close + 1;
  const int tag_length = static_cast<int>(start - from);
  if (start == end) return {Line::open, from, end, end, {}, 1, from, tag_length};
  if (*start != '$' && *start != '!') {
    return {Line::lone_tag, from, start, start, {}, 1, from, tag_length};
  }
  return sentence_line(from, tag_length, start, end);
}

// The next line of [p, end); `at_line_start` says whether `p` starts a line. Inline, as the
// readers call it for every sentence.
NMEA_ALWAYS_INLINE Line next_line(const char* p, const char* end, bool at_line_start) {
  // The next line usually starts with its "$" after the line end: no search for it.
  if (p < end && is_line_end(*p)) {
    do ++p;
    while (p < end && is_line_end(*p));
    at_line_start = true;
  }
  for (;;) {
    if (p == end) return {Line::none, end, end, end, {}, 1, end, 0};
    const char c = *p;
    if (c == '$' || (at_line_start && c == '!')) return sentence_line(p, 0, p, end);
    if (at_line_start && c == '\\') return tag_line(p, end);
    // Noise, a comment: up to the next "$" or line end.
    p = find_sentence_stop(p + 1, end);
    at_line_start = false;
    while (p < end && is_line_end(*p)) {
      ++p;
      at_line_start = true;
    }
  }
}

// The address and the commas of a sentence whose checksum holds: NMEA_READ_OK with `*s` set,
// or NMEA_READ_MALFORMED for an address of other than upper-case letters and digits.
inline int frame_fields(const char* body, int n, std::uint64_t low_commas,
                        std::uint64_t high_commas, Sentence* s) {
  const int first_comma = take_comma(low_commas, high_commas);
  const int address_length = first_comma >= 0 ? first_comma : n;
  for (int i = 0; i < address_length; ++i) {
    if (!is_upper_or_digit(body[i])) return NMEA_READ_MALFORMED;
  }
  *s = {body, n, address_length + 1, low_commas, high_commas};
  return NMEA_READ_OK;
}

// The frame of a sentence of any other form than "*hh" at its end within NMEA_READ_MAX bytes:
// without a checksum, with a trailer, or too long.
int frame_unusual(const char* text, int length, int options, const LineScan& scan, Sentence* s);

// The frame of a sentence starting with "$" or "!" whose body's checksum and commas are known:
// `scan` covers the bytes after its start up to `scan.stop` (the body and "*hh", and as much
// of a trailer as the line's search took).
inline int frame_scanned(const char* text, int length, int options, const LineScan& scan,
                         Sentence* s) {
  const char* end = text + length;
  // Built size first, every sentence takes the general path: one copy of the frame.
  if (NMEAKIT_SIZE_FIRST || length < 4 || length > NMEA_READ_MAX || end[-3] != '*' ||
      scan.stop != end) {
    return frame_unusual(text, length, options, scan, s);
  }
  const int high = hex_value(end[-2]);
  const int low = hex_value(end[-1]);
  // The scan took "*hh" too: out of the checksum again (it holds no comma).
  const unsigned crc = scan.crc ^ static_cast<unsigned char>('*') ^
                       static_cast<unsigned char>(end[-2]) ^ static_cast<unsigned char>(end[-1]);
  if (high < 0 || low < 0 || crc != static_cast<unsigned>(high * 16 + low)) {
    return NMEA_READ_BAD_CHECKSUM;
  }
  return frame_fields(text + 1, length - 4, scan.low_commas, scan.high_commas, s);
}

// Frames a sentence that next_line found (`whole`, or `open` at the end of a text) from the
// scan it made on the way, as frame() does, without reading it again.
inline int frame_line(const Line& line, int options, Sentence* s) {
  if (line.scan.stop == nullptr) return NMEA_READ_MALFORMED;  // an open TAG block
  return frame_scanned(line.start, static_cast<int>(line.stop - line.start), options, line.scan, s);
}

// Frames the `length` bytes at `text`: "$" or "!", an address of upper-case letters or digits,
// the fields, and "*hh" of either case (which only NMEA_READ_LENIENT may leave out), with any
// CR and LF after it. NMEA_READ_OK with `*s` set, or the NMEA_READ_ result that rejects it.
int frame(const char* text, int length, int options, Sentence* s);

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_READ_FRAME_H
