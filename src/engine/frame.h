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

// Frames the `length` bytes at `text`: "$", an address of five upper-case letters or digits
// that is not proprietary ("P..."), the fields, and "*hh" of either case (which only
// NMEA_READ_LENIENT may leave out), with any CR and LF after it. NMEA_READ_OK with `*s` set,
// or the NMEA_READ_ result that rejects it.
int frame(const char* text, int length, int options, Sentence* s);

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_FRAME_H
