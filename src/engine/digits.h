// Decimal digits: the powers of ten, digit counts and the digit writers that every writer of
// the library uses.
#ifndef NMEAKIT_ENGINE_DIGITS_H
#define NMEAKIT_ENGINE_DIGITS_H

#include <bit>
#include <cstdint>
#include <cstring>

namespace nmea::detail {

// The first `N` powers of ten, 10^0 first, computed in `T`.
template <typename T, int N>
struct PowersOfTen {
  T value[N];
  constexpr PowersOfTen() : value() {
    T power = 1;
    for (int i = 0; i < N; ++i, power *= 10) value[i] = power;
  }
  constexpr T operator[](int i) const { return value[i]; }
};

inline constexpr PowersOfTen<std::uint32_t, 10> kPowersOfTen32;  // all that fit 32 bits
inline constexpr PowersOfTen<std::uint64_t, 20> kPowersOfTen64;  // all that fit 64 bits
// All that a double holds exactly (5^22 < 2^53): each product above is then exact too.
inline constexpr PowersOfTen<double, 23> kExactPowersOfTen;
static_assert(kExactPowersOfTen[22] == 1e22);

// 10^n for 0 <= n <= 19.
constexpr std::uint64_t pow10(int n) { return kPowersOfTen64[n]; }

// "00" to "99": one load gives two digits.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of `v`: a guess from its bit length (1233 / 4096 is just
// above log10(2)), corrected by one comparison.
inline int decimal_length(std::uint32_t v) {
  const std::uint32_t u = v | 1;  // 0 has one digit, as 1 has
  const int guess = ((32 - std::countl_zero(u)) * 1233) >> 12;
  return guess + 1 - (u < kPowersOfTen32[guess]);
}

inline int decimal_length64(std::uint64_t v) {
  if (v <= 0xffffffff) return decimal_length(static_cast<std::uint32_t>(v));
  int n = 10;
  while (n < 20 && v >= pow10(n)) ++n;
  return n;
}

// The digit writers return the bytes they wrote XORed together in some lanes of a word (see
// UncheckedWriter::add_to_checksum): folded, the XOR of the digits.

// Writes the `Width` digits of `v` < 10^Width, with leading zeros, ending just before `end`.
template <int Width>
inline std::uint32_t write_digits_ending_at(char* end, unsigned v) {
  if constexpr (Width == 1) {
    end[-1] = static_cast<char>('0' + v);
    return '0' + v;
  } else if constexpr (Width == 2) {
    std::uint16_t pair;
    std::memcpy(&pair, kDigitPairs + 2 * v, 2);
    std::memcpy(end - 2, &pair, 2);
    return pair;
  } else {
    return write_digits_ending_at<2>(end, v % 100) ^
           write_digits_ending_at<Width - 2>(end - 2, v / 100);
  }
}

// Writes the last `n` decimal digits of `v`, with leading zeros, ending just before `end`.
inline std::uint32_t write_digits_ending_at(char* end, std::uint32_t v, int n) {
  std::uint32_t bytes = 0;
  for (; n >= 2; n -= 2, end -= 2, v /= 100) bytes ^= write_digits_ending_at<2>(end, v % 100);
  if (n == 1) bytes ^= write_digits_ending_at<1>(end, v % 10);
  return bytes;
}

// The same for a 64-bit `v`: pairs in 64 bits while the value needs them, then in 32.
// The quotient and remainder of `n` by `d` < 2^31. Built size first for a 32-bit target, a bit
// at a time in 32-bit steps: libgcc's 64-bit division takes 0.7 KB on Cortex-M4, and only
// values of ten digits and more come here.
struct Divided {
  std::uint64_t quotient;
  std::uint32_t remainder;
};
inline Divided divide64_by_bits(std::uint64_t n, std::uint32_t d) {
  std::uint64_t q = 0;
  std::uint32_t r = 0;
  for (int bit = 63; bit >= 0; --bit) {
    r = r << 1 | static_cast<std::uint32_t>(n >> bit & 1);  // below 2d, within 32 bits
    if (r >= d) {
      r -= d;
      q |= std::uint64_t{1} << bit;
    }
  }
  return {q, r};
}
inline Divided divide64(std::uint64_t n, std::uint32_t d) {
#if NMEAKIT_SIZE_FIRST && UINTPTR_MAX == 0xffffffff
  return divide64_by_bits(n, d);
#else
  return {n / d, static_cast<std::uint32_t>(n % d)};
#endif
}

inline std::uint32_t write_digits64_ending_at(char* end, std::uint64_t v, int n) {
  std::uint32_t bytes = 0;
  for (; v > 0xffffffff && n >= 2; n -= 2, end -= 2) {
    const Divided by100 = divide64(v, 100);
    bytes ^= write_digits_ending_at<2>(end, by100.remainder);
    v = by100.quotient;
  }
  return bytes ^ write_digits_ending_at(end, static_cast<std::uint32_t>(v), n);
}

// Writes the `n` digits of `v` < 10^n, with leading zeros, from `at` on: without a loop for up
// to five, which covers the integer parts of the values that sentences carry.
inline std::uint32_t write_digits_starting_at(char* at, std::uint32_t v, int n) {
  switch (n) {
    case 1: return write_digits_ending_at<1>(at + 1, v);
    case 2: return write_digits_ending_at<2>(at + 2, v);
    case 3: return write_digits_ending_at<3>(at + 3, v);
    case 4: return write_digits_ending_at<4>(at + 4, v);
    case 5: return write_digits_ending_at<5>(at + 5, v);
    default: return write_digits_ending_at(at + n, v, n);
  }
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_DIGITS_H
