// The field writers of the sentences and of nmea_printf: "%d", "%f", "%s" and "%C" as the
// C library writes them in the "C" locale, with no locale, rounding mode or heap involved.
// Internal to the library: not installed.
#ifndef NMEA_FIELD_FORMAT_H
#define NMEA_FIELD_FORMAT_H

#include <nmea/sentence_writer.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nmea::detail {

// The flags, width and precision of one printf conversion.
struct FieldForm {
  int width = 0;
  int precision = -1;      // -1: none given
  bool left = false;       // '-'
  bool zero = false;       // '0'
  char sign = 0;           // '+' or ' ' before a number that is not negative
  bool alternate = false;  // '#'
  bool upper = false;      // "%F": "NAN" and "INF"
};

// Each writer appends one field and returns the writer (see SentenceWriter).

// "%d" of `value`.
SentenceWriter put_integer(SentenceWriter w, long long value, const FieldForm& form);

// "%f" of `value`: the exact binary value rounded half to even, every integer digit of a
// huge value, "-" for negative zero, "nan", "-nan", "inf" and "-inf" padded with spaces.
SentenceWriter put_fixed(SentenceWriter w, double value, const FieldForm& form);

// "%s" of a NUL-terminated `text` ("(null)" for a null pointer, as glibc writes it).
SentenceWriter put_string(SentenceWriter w, const char* text, const FieldForm& form);

// "%c": the byte itself, whatever it is (glibc writes a NUL for 0).
SentenceWriter put_byte(SentenceWriter w, char c, const FieldForm& form);

// "%C": codes 1 to 127 write that byte, 0 writes nothing (an empty field, never a NUL in a
// sentence), and any other code is no character of the POSIX locale: the field fails.
SentenceWriter put_character_code(SentenceWriter w, int code, const FieldForm& form);

// ---- The sentences' own fields ----
// Each writes a comma and one field of a sentence layout, with a fast path for the usual
// values; the widths and precisions are constants of the layout.

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digit writers return the bytes they wrote XORed together in some lanes of a word
// (see UncheckedWriter::mix): folded, the XOR of the digits.

// Writes the `Width` digits of `v` < 10^Width, with leading zeros, ending before `end`.
template <int Width>
inline std::uint32_t write_width(char* end, unsigned v) {
  if constexpr (Width == 1) {
    end[-1] = static_cast<char>('0' + v);
    return '0' + v;
  } else if constexpr (Width == 2) {
    std::uint16_t pair;
    std::memcpy(&pair, kDigitPairs + 2 * v, 2);
    std::memcpy(end - 2, &pair, 2);
    return pair;
  } else {
    return write_width<2>(end, v % 100) ^ write_width<Width - 2>(end - 2, v / 100);
  }
}

constexpr unsigned long long pow10(int n) { return n == 0 ? 1 : 10 * pow10(n - 1); }

// Whether `value` has at most `Width` digits and no sign: an unsigned comparison in the
// value's own width (a negative value wraps to a huge one).
template <int Width, typename Value>
constexpr bool fits_width(Value value) {
  using Unsigned = std::make_unsigned_t<Value>;
  return static_cast<Unsigned>(value) < pow10(Width);
}

// "%0<width>d" of any value, the slow path.
SentenceWriter put_zero_padded(SentenceWriter w, long long value, int width);

// A comma and "%0<width>.<precision>f" of any value, the slow path.
SentenceWriter put_real_slow(SentenceWriter w, double value, int width, int precision);

// The slow paths of the sentence fields below: the checked writer takes them, the unchecked
// one gives the sentence up.
inline void put_zero_padded(SentenceWriter* w, long long value, int width) {
  *w = put_zero_padded(*w, value, width);
}
inline void put_zero_padded(UncheckedWriter* w, long long, int) { w->fail(); }
inline void put_real_slow(SentenceWriter* w, double value, int width, int precision) {
  *w = put_real_slow(*w, value, width, precision);
}
inline void put_real_slow(UncheckedWriter* w, double, int, int) { w->fail(); }

// `Lead` (a comma, or 0 for none) and "%0<Width>d".
template <int Width, char Lead = ',', typename Writer, typename Value>
inline void put_int_field(Writer& w, Value value) {
  constexpr int lead = Lead != 0;
  if (fits_width<Width>(value)) {
    if (char* at = w.reserve(lead + Width)) {
      if constexpr (lead) *at = Lead;
      w.mix(static_cast<unsigned char>(Lead) ^
            write_width<Width>(at + lead + Width, static_cast<unsigned>(value)));
    }
    return;
  }
  if constexpr (lead) w.put(Lead);
  put_zero_padded(&w, value, Width);
}

// ",dd" of each value below 100, and a NUL that the next byte written replaces: one load and
// one store for the two-digit fields that most of GSA and GSV are.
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
// (see write_width). For two digits, also the byte after them, which is inside the area
// and written again by what follows the field (another field or the tail).
template <int Width>
inline std::uint32_t put_comma_and_width(char* at, unsigned v) {
  if constexpr (Width == 2) {
    std::uint32_t word;
    std::memcpy(&word, kCommaPairs.text[v], 4);
    std::memcpy(at, &word, 4);
    return word;
  } else {
    *at = ',';
    return ',' ^ write_width<Width>(at + 1 + Width, v);
  }
}

// ",%0<Width>d" for each of `values`: when all have at most `Width` digits, as one run.
template <int... Widths, typename Writer, typename... Values>
inline void put_int_fields(Writer& w, Values... values) {
  static_assert(sizeof...(Widths) == sizeof...(Values));
  if ((... && fits_width<Widths>(values))) {
    if (char* at = w.reserve((... + (Widths + 1)))) {
      std::uint32_t bytes = 0;
      (...,
       (bytes ^= put_comma_and_width<Widths>(at, static_cast<unsigned>(values)), at += Widths + 1));
      w.mix(bytes);
    }
    return;
  }
  (..., put_int_field<Widths>(w, values));
}

// The number of decimal digits of `v`: a guess from its bit length (1233 / 4096 is just
// above log10(2)), corrected by one comparison.
inline int decimal_length32(std::uint32_t v) {
  static constexpr std::uint32_t kPowersOfTen[] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  const std::uint32_t u = v | 1;  // 0 has one digit, as 1 has
  const int guess = ((32 - std::countl_zero(u)) * 1233) >> 12;
  return guess + 1 - (u < kPowersOfTen[guess]);
}

// Writes the last `n` decimal digits of `v`, with leading zeros, ending just before `end`.
inline std::uint32_t write_digits32(char* end, std::uint32_t v, int n) {
  std::uint32_t bytes = 0;
  for (; n >= 2; n -= 2) {
    bytes ^= write_width<2>(end, v % 100);
    end -= 2;
    v /= 100;
  }
  if (n == 1) bytes ^= write_width<1>(end, v % 10);
  return bytes;
}

// Writes the `n` places of `v` < 10^n, with leading zeros, from `at` on: without a loop for
// up to five, which covers the integer parts of the values that sentences carry.
inline std::uint32_t write_places(char* at, std::uint32_t v, int n) {
  switch (n) {
    case 1: return write_width<1>(at + 1, v);
    case 2: return write_width<2>(at + 2, v);
    case 3: return write_width<3>(at + 3, v);
    case 4: return write_width<4>(at + 4, v);
    case 5: return write_width<5>(at + 5, v);
    default: return write_digits32(at + n, v, n);
  }
}

// A comma and "%0<Width>.<Precision>f" of +0.0, the most common value of all: ",0.0" for
// "%03.1f", ",00.0000" for "%07.4f".
template <int Width, int Precision, typename Writer>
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
    w.mix(kBytes);
  }
}

// A comma and "%0<Width>.<Precision>f". The fast path: the value times 10^P, rounded half to
// even, as one integer whose digits are written with the point before the last P. Exact for
// 2^-11 <= |value| < 2^31: 10^P is 5^P * 2^P, so the scaled value is the mantissa times 5^P
// (below 2^63) over a power of two; for P <= 3 also below that, where the value rounds to
// zero.
template <int Width, int Precision, typename Writer>
inline void put_real_field(Writer& w, double value) {
  static_assert(Precision >= 1 && Precision <= 4);
  using u64 = std::uint64_t;
  constexpr u64 kScale = pow10(Precision);
  constexpr u64 kFivePower = kScale >> Precision;
  constexpr u64 kFractionBits = (u64{1} << 52) - 1;
  constexpr int kMinBiased = 1023 - 11;
  constexpr int kEndBiased = 1023 + 31;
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
  int places = decimal_length32(integer);
  if constexpr (kPadded > 1) places = std::max(places, kPadded - negative);
  char* at = w.reserve(1 + negative + places + 1 + Precision);
  if (at == nullptr) return;
  *at++ = ',';
  if (negative) *at++ = '-';
  const std::uint32_t digits =
      write_places(at, integer, places) ^
      write_width<Precision>(at + places + 1 + Precision, static_cast<unsigned>(scaled % kScale));
  at[places] = '.';
  w.mix(digits ^ ',' ^ '.' ^ (negative ? '-' : 0));
}

// A comma and "%C" of a character field.
template <typename Writer>
inline void put_char_field(Writer& w, char code) {
  const unsigned char c = static_cast<unsigned char>(code);
  if (c > 127) return w.fail();
  if (char* at = w.reserve(1 + (c != 0))) {
    at[0] = ',';
    if (c != 0) at[1] = code;
    w.mix(',' ^ std::uint32_t{c});
  }
}

}  // namespace nmea::detail

#endif  // NMEA_FIELD_FORMAT_H
