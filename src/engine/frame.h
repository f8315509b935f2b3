// The frame of a sentence read: "$", the address, the fields and "*hh", checked in one pass
// over the body that also finds every comma.
#ifndef NMEAKIT_ENGINE_FRAME_H
#define NMEAKIT_ENGINE_FRAME_H

#include <bit>
#include <cstdint>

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
    return fields <= length ? 1 + std::popcount(low_commas) + std::popcount(high_commas) : 0;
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
};

// The next sentence of [p, end).
Line next_line(const char* p, const char* end);

// Frames the `length` bytes at `text`: "$", an address of five upper-case letters or digits
// that is not proprietary ("P..."), the fields, and "*hh" of either case (which only
// NMEA_READ_LENIENT may leave out), with any CR and LF after it. NMEA_READ_OK with `*s` set,
// or the NMEA_READ_ result that rejects it.
int frame(const char* text, int length, int options, Sentence* s);

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_FRAME_H
