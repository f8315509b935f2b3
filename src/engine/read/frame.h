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

// A sentence that passed its frame and checksum: the body between "$" and "*", the kind,
// where the fields after the address start, and where the commas are.
struct Sentence {
  const char* body;
  int length;                 // of the body
  int fields;                 // offset of the first field after the address; past the end if none
  std::uint64_t low_commas;   // bit i: body[i] is a comma (the address's own not included)
  std::uint64_t high_commas;  // bit i: body[64 + i] is a comma

  const char* kind() const { return body + 2; }  // the three letters after the talker
  unsigned kind_code() const { return nmea::detail::kind_code(kind()); }
  int count() const {  // fields after the address
    return fields <= length ? 1 + popcount64(low_commas) + popcount64(high_commas) : 0;
  }
};

// The next sentence in a text, by the one rule of both readers: a sentence starts at a "$"
// and ends before the first CR or LF after it (so a line may end in LF, CR LF, CR CR LF or a
// lone CR); a "$" before that cuts it short, and one of more than NMEA_READ_MAX bytes is
// dropped up to its end. Every search looks at most NMEA_READ_MAX bytes past its "$", so a
// text is read in one pass whatever it holds.
struct Line {
  enum Kind {
    none,          // no "$" in the text
    whole,         // [start, stop) is a sentence; a CR or LF is at `stop`
    cut,           // [start, stop) was cut short by the "$" at `stop`
    too_long,      // [start, stop) was longer than NMEA_READ_MAX; `stop` is its end
    open,          // [start, stop) is a sentence that the text ends before its line end
    open_too_long  // the text ends inside a sentence already too long
  };
  Kind kind;
  const char* start;
  const char* stop;
  const char* next;  // where the text goes on: past a line end, at a "$"
  LineScan scan;     // of the bytes after the "$", for `whole` and `open`
  int cuts = 1;      // for `cut`: the sentences cut short, a run of "$" taken at once
};

inline int hex_value(char c) {
  const int v = digit_value(c);
  return v < 16 ? v : -1;
}

// The next sentence of [p, end). Inline, as the readers call it for every sentence.
inline Line next_line(const char* p, const char* end) {
  // The next line usually starts with its "$" after the line end: no search for it.
  while (p < end && (*p == '\n' || *p == '\r')) ++p;
  if (p == end) return {Line::none, end, end, end, {}};
  const void* dollar = *p == '$' ? p : std::memchr(p, '$', static_cast<std::size_t>(end - p));
  if (dollar == nullptr) return {Line::none, end, end, end, {}};
  const char* start = static_cast<const char*>(dollar);
  // A run of "$": each but the last is a sentence of its own, cut short by the next, and all
  // are taken at once (1 MiB of "$" is read at 1.1 GB/s, where one at a time gave 145 MB/s).
  if (start + 1 < end && start[1] == '$') {
    const char* last = start + 1;
    while (last + 1 < end && last[1] == '$') ++last;
    return {Line::cut, start, last,
            last,      {},    static_cast<int>(std::min<long>(last - start, INT_MAX))};
  }
  const bool fits = end - start <= NMEA_READ_MAX;
  const char* bound = fits ? end : start + NMEA_READ_MAX + 1;
  // A stop right after the "$", or after one byte more ("$*" storms), without the scan.
  LineScan scan;
  if (start + 1 < bound && is_stop(start[1])) {
    scan = {start + 1, 0, 0, 0};
  } else if (start + 2 < bound && is_stop(start[2])) {
    scan = {start + 2, static_cast<unsigned char>(start[1]), start[1] == ',' ? 1u : 0u, 0};
  } else {
    scan = scan_line(start + 1, bound);
  }
  const char* stop = scan.stop;
  if (stop < bound) {
    if (*stop == '$') return {Line::cut, start, stop, stop, {}};
    return {Line::whole, start, stop, stop + 1, scan};
  }
  if (fits) return {Line::open, start, end, end, scan};
  stop = find_sentence_stop(bound, end);
  if (stop == end) return {Line::open_too_long, start, end, end, {}};
  return {Line::too_long, start, stop, *stop == '$' ? stop : stop + 1, {}};
}

// The frame of a sentence whose body's checksum and commas are known: `scan` covers the `n`
// bytes after the "$" (the body, or the body and "*hh").
inline int frame_scanned(const char* text, int length, int options, const LineScan& scan,
                         Sentence* s) {
  if (length > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
  if (length < 2 || text[0] != '$') return NMEA_READ_MALFORMED;
  const bool starred = length >= 4 && text[length - 3] == '*';
  if (!starred && (options & NMEA_READ_LENIENT) == 0) return NMEA_READ_BAD_CHECKSUM;  // none
  const char* body = text + 1;
  const int n = (starred ? length - 3 : length) - 1;
  unsigned crc = scan.crc;
  std::uint64_t low_commas = scan.low_commas, high_commas = scan.high_commas;
  if (starred) {
    const int high = hex_value(text[length - 2]);
    const int low = hex_value(text[length - 1]);
    // The scan took "*hh" too: out of the checksum again (it holds no comma).
    crc ^= static_cast<unsigned char>('*') ^ static_cast<unsigned char>(text[length - 2]) ^
           static_cast<unsigned char>(text[length - 1]);
    if (high < 0 || low < 0 || crc != static_cast<unsigned>(high * 16 + low)) {
      return NMEA_READ_BAD_CHECKSUM;
    }
  }
  const int first_comma = take_comma(low_commas, high_commas);
  const int address_length = first_comma >= 0 ? first_comma : n;
  for (int i = 0; i < address_length; ++i) {
    if (!is_upper_or_digit(body[i])) return NMEA_READ_MALFORMED;
  }
  if (address_length != 5 || body[0] == 'P') return NMEA_READ_UNKNOWN_KIND;  // "P": proprietary
  *s = {body, n, address_length + 1, low_commas, high_commas};
  return NMEA_READ_OK;
}

// Frames a sentence that next_line found (`whole` or `open`) from the scan it made on the way,
// as frame() does, without reading it again.
inline int frame_line(const Line& line, int options, Sentence* s) {
  return frame_scanned(line.start, static_cast<int>(line.stop - line.start), options, line.scan, s);
}

// Frames the `length` bytes at `text`: "$", an address of five upper-case letters or digits
// that is not proprietary ("P..."), the fields, and "*hh" of either case (which only
// NMEA_READ_LENIENT may leave out), with any CR and LF after it. NMEA_READ_OK with `*s` set,
// or the NMEA_READ_ result that rejects it.
int frame(const char* text, int length, int options, Sentence* s);

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_READ_FRAME_H
