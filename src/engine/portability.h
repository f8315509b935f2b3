// The compiler extensions the engine uses, each behind a name with a plain fallback: a
// compiler without them (or a target without 128-bit integers, such as any 32-bit one) builds
// the same code, only without the hint.
#ifndef NMEAKIT_ENGINE_PORTABILITY_H
#define NMEAKIT_ENGINE_PORTABILITY_H

#include <cstdint>

#ifndef NMEAKIT_SIZE_FIRST
#define NMEAKIT_SIZE_FIRST 0
#endif

// NMEAKIT_SIZE_FIRST (a build option, on for MinSizeRel and the firmware toolchain) leaves
// inlining and unrolling to the optimiser, which then weighs size.
#if (defined(__GNUC__) || defined(__clang__)) && !NMEAKIT_SIZE_FIRST
// Inline even where the optimiser would not: a call would keep a writer in memory.
#define NMEA_ALWAYS_INLINE [[gnu::always_inline]] inline
// The same for a lambda, after its parameter list.
#define NMEA_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#define NMEA_PRAGMA(text) _Pragma(#text)
// Unrolls the loop that follows `count` times.
#define NMEA_UNROLL(count) NMEA_PRAGMA(GCC unroll count)
// A field that many layouts write: inline, as above.
#define NMEA_FIELD NMEA_ALWAYS_INLINE
#else
#define NMEA_ALWAYS_INLINE inline
#define NMEA_ALWAYS_INLINE_LAMBDA
#define NMEA_UNROLL(count)
#if defined(__GNUC__) || defined(__clang__)
// Size first, one copy of it that the layouts call: 1.3 KB less for nmea_write on Cortex-M4.
#define NMEA_FIELD [[gnu::noinline]] inline
#else
#define NMEA_FIELD inline
#endif
#endif

#if defined(__GNUC__) || defined(__clang__)
// Tells the optimiser that `pointer` is never null, so that checks for null compile to nothing.
#define NMEA_ASSUME_NOT_NULL(pointer)                  \
  do {                                                 \
    if ((pointer) == nullptr) __builtin_unreachable(); \
  } while (false)
#else
#define NMEA_ASSUME_NOT_NULL(pointer) static_cast<void>(0)
#endif

namespace nmea::detail {

// The set bits of `v`: the instruction where the target has one, else a few shifts and adds
// inline (x86-64 without -mpopcnt would call libgcc's __popcountdi2, 18 instructions a
// sentence of the logs).
inline int popcount64(std::uint64_t v) {
#if defined(__POPCNT__) || ((defined(__GNUC__) || defined(__clang__)) && defined(__aarch64__))
  return __builtin_popcountll(v);
#else
  v -= (v >> 1) & 0x5555555555555555;
  v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return static_cast<int>((v * 0x0101010101010101) >> 56);
#endif
}

// The 128-bit product of two 64-bit values, as its high and low halves.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

// The product from four 32-bit partial products: for targets without 128-bit integers.
constexpr Wide multiply_wide_portable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xffffffff, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xffffffff, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xffffffff) + low_high;
  return {a_high * b_high + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xffffffff)};
}

inline Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 u128;
  const u128 product = static_cast<u128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  return multiply_wide_portable(a, b);
#endif
}

// The eight bytes at `p`, the first the most significant: one load and a byte swap where the
// compiler has them (GCC builds the loop of shifts byte by byte: 17 instructions a field of an
// AIS message against 5), else the shifts.
inline std::uint64_t load_big_endian64(const unsigned char* p) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__BYTE_ORDER__)
  std::uint64_t v;
  __builtin_memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
#else
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
#endif
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_PORTABILITY_H
