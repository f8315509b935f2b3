// The fields of sentence layouts: each writes a comma and one field through either writer,
// with a fast path for the values that real sentences carry and the exact printf conversion
// for any other value. Widths and precisions are constants of the layout, so each field
// compiles to straight stores. Built size first (NMEAKIT_SIZE_FIRST), every number takes the
// exact conversion, and the fast paths are not compiled.
#ifndef NMEAKIT_ENGINE_WRITE_SENTENCE_FIELDS_H
#define NMEAKIT_ENGINE_WRITE_SENTENCE_FIELDS_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/digits.h"
#include "engine/write/printf_conversions.h"
#include "engine/write/sentence_writer.h"

namespace nmea::detail {

// Whether `value` has at most `Width` digits and no sign: an unsigned comparison in the
// value's own width (a negative value wraps to a huge one).
template <int Width, typename Value>
constexpr bool fits_width(Value value) {
  using Unsigned = std::make_unsigned_t<Value>;
  return static_cast<Unsigned>(value) < pow10(Width);
}

// The slow paths of the sentence fields below: the checked writer takes them, the unchecked
// one gives the sentence up.
inline void put_zero_padded(CheckedWriter* w, long long value, int width) {
  *w = put_zero_padded(*w, value, width);
}
inline void put_zero_padded(UncheckedWriter* w, long long, int) { w->fail(); }
inline void put_real_slow(CheckedWriter* w, double value, int width, int precision) {
  *w = put_real_slow(*w, value, width, precision);
}
inline void put_real_slow(UncheckedWriter* w, double, int, int) { w->fail(); }

// `Lead` (a comma, or 0 for none) and "%0<Width>d".
template <int Width, char Lead = ',', BodyWriter Writer, typename Value>
inline void put_int_field(Writer& w, Value value) {
  constexpr int lead = Lead != 0;
  if (!NMEAKIT_SIZE_FIRST && fits_width<Width>(value)) {
    if (char* at = w.reserve(lead + Width)) {
      if constexpr (lead) *at = Lead;
      w.add_to_checksum(
          static_cast<unsigned char>(Lead) ^
          write_digits_ending_at<Width>(at + lead + Width, static_cast<unsigned>(value)));
    }
    return;
  }
  if constexpr (lead) w.put(Lead);
  put_zero_padded(&w, value, Width);
}

// ",dd" of each value below 100, and a NUL that the next byte written replaces: one load and
// one store for the two-digit fields that most of GSA and GSV are. It saves 4% of the
// demonstration batch's instructions (1,779 instead of 1,855 under scripts/instructions) and
// 6% of the rich state's (2,723 instead of 2,883), against a comma and a digit pair apart.
struct CommaPairs {
  char text[100][4];
  constexpr CommaPairs() : text() {
    for (int v = 0; v < 100; ++v) {
      text[v][0] = ',';
      text[v][1] = kDigitPairs[2 * v];
      text[v][2] = kDigitPairs[2 * v + 1];
    }
  }
};
inline constexpr CommaPairs kCommaPairs;

// A comma and the `Width` digits of `v` < 10^Width from `at` on; returns the bytes written
// (see write_digits_ending_at). For two digits, also the byte after them, which is inside the area
// and written again by what follows the field (another field or the tail).
template <int Width>
inline std::uint32_t put_comma_and_digits(char* at, unsigned v) {
  if constexpr (Width == 2) {
    std::uint32_t word;
    std::memcpy(&word, kCommaPairs.text[v], 4);
    std::memcpy(at, &word, 4);
    return word;
  } else {
    *at = ',';
    return ',' ^ write_digits_ending_at<Width>(at + 1 + Width, v);
  }
}

// ",%0<Width>d" for each of `values`: when all have at most `Width` digits, as one run.
template <int... Widths, BodyWriter Writer, typename... Values>
inline void put_int_run(Writer& w, Values... values) {
  static_assert(sizeof...(Widths) == sizeof...(Values));
  if (!NMEAKIT_SIZE_FIRST && (... && fits_width<Widths>(values))) {
    if (char* at = w.reserve((... + (Widths + 1)))) {
      std::uint32_t bytes = 0;
      (..., (bytes ^= put_comma_and_digits<Widths>(at, static_cast<unsigned>(values)),
             at += Widths + 1));
      w.add_to_checksum(bytes);
    }
    return;
  }
  (..., put_int_field<Widths>(w, values));
}

// A comma and "%0<Width>.<Precision>f" of +0.0, the most common value of all: ",0.0" for
// "%03.1f", ",00.0000" for "%07.4f".
template <int Width, int Precision, BodyWriter Writer>
inline void put_zero_field(Writer& w) {
  constexpr int kIntegerPlaces = Width - 1 - Precision > 1 ? Width - 1 - Precision : 1;
  constexpr int kLength = 1 + kIntegerPlaces + 1 + Precision;
  static constexpr auto kText = [] {
    std::array<char, kLength + 1> text{};
    for (char& c : text) c = '0';
    text[0] = ',';
    text[1 + kIntegerPlaces] = '.';
    return text;
  }();
  static constexpr std::uint32_t kBytes = [] {
    std::uint32_t x = 0;
    for (int i = 0; i < kLength; ++i) x ^= static_cast<unsigned char>(kText[i]);
    return x;
  }();
  if (char* at = w.reserve(kLength)) {
    std::memcpy(at, kText.data(), kLength);
    w.add_to_checksum(kBytes);
  }
}

// A comma and "%0<Width>.<Precision>f". The fast path: the value times 10^P, rounded half to
// even, as one integer whose digits are written with the point before the last P. Exact for
// 2^-11 <= |value| < 2^31: 10^P is 5^P * 2^P, so the scaled value is the mantissa times 5^P
// (below 2^63) over a power of two; for P <= 3 also below that, where the value rounds to
// zero.
template <int Width, int Precision, BodyWriter Writer>
inline void put_real_field(Writer& w, double value) {
  static_assert(Precision >= 1 && Precision <= 4);
  using u64 = std::uint64_t;
  constexpr u64 kScale = pow10(Precision);
  constexpr u64 kFivePower = kScale >> Precision;
  constexpr u64 kFractionBits = (u64{1} << 52) - 1;
  constexpr int kMinBiased = 1023 - 11;
  constexpr int kEndBiased = 1023 + 31;
  if constexpr (NMEAKIT_SIZE_FIRST) return put_real_slow(&w, value, Width, Precision);
  const u64 bits = std::bit_cast<u64>(value);
  if (bits == 0) return put_zero_field<Width, Precision>(w);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  u64 scaled = 0;
  if (biased >= kMinBiased && biased < kEndBiased) {
    const int places = 1075 - biased - Precision;  // binary places left, 18 to 62
    const u64 product = ((bits & kFractionBits) | (kFractionBits + 1)) * kFivePower;
    // Half to even: half - 1, and one more for an odd kept part, carries into the kept part
    // exactly when the rest is above half, or at half with the kept part odd.
    const u64 half = u64{1} << (places - 1);
    scaled = (product + half - 1 + ((product >> places) & 1)) >> places;
  } else if (biased >= kEndBiased || (Precision > 3 && (bits << 1) != 0)) {
    return put_real_slow(&w, value, Width, Precision);
  }
  const bool negative = (bits >> 63) != 0;
  const auto integer = static_cast<std::uint32_t>(scaled / kScale);  // at most 2^31
  constexpr int kPadded = Width - 1 - Precision;  // integer places that zero padding fills
  int places = decimal_length(integer);
  if constexpr (kPadded > 1) places = std::max(places, kPadded - negative);
  char* at = w.reserve(1 + negative + places + 1 + Precision);
  if (at == nullptr) return;
  *at++ = ',';
  if (negative) *at++ = '-';
  const std::uint32_t digits =
      write_digits_starting_at(at, integer, places) ^
      write_digits_ending_at<Precision>(at + places + 1 + Precision,
                                        static_cast<unsigned>(scaled % kScale));
  at[places] = '.';
  w.add_to_checksum(digits ^ ',' ^ '.' ^ (negative ? '-' : 0));
}

// A comma and "%C" of a character field.
template <BodyWriter Writer>
inline void put_char_field(Writer& w, char code) {
  const unsigned char c = static_cast<unsigned char>(code);
  if (c > 127) return w.fail();
  if (char* at = w.reserve(1 + (c != 0))) {
    at[0] = ',';
    if (c != 0) at[1] = code;
    w.add_to_checksum(',' ^ std::uint32_t{c});
  }
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_WRITE_SENTENCE_FIELDS_H
