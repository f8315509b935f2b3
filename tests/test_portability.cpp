// The plain fallbacks of src/engine/portability.h, which 32-bit targets take, against the
// compiler's own 128-bit arithmetic where the host has it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/digits.h"
#include "engine/portability.h"
#include "test_seed.h"

namespace {

using nmea::detail::multiply_wide_portable;

TEST(Portability, WideProductOfFourHalves) {
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  static_assert(multiply_wide_portable(kMax, kMax).high == kMax - 1);
  static_assert(multiply_wide_portable(kMax, kMax).low == 1);
  static_assert(multiply_wide_portable(std::uint64_t{1} << 32, std::uint64_t{1} << 32).high == 1);
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 u128;
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 random(seed);
  for (int i = 0; i < 100000; ++i) {
    // Values with few bits set too, where the carries between the halves are rare.
    const std::uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64);
    const u128 product = static_cast<u128>(a) * b;
    const nmea::detail::Wide wide = multiply_wide_portable(a, b);
    ASSERT_EQ(wide.high, static_cast<std::uint64_t>(product >> 64)) << a << " * " << b;
    ASSERT_EQ(wide.low, static_cast<std::uint64_t>(product)) << a << " * " << b;
  }
#endif
}

// The 64-bit division of the size-first 32-bit build, a bit at a time, against the machine's,
// at the edges (divisors near 2^31, numerators near 2^64) and on random values.
TEST(Portability, DivisionBitByBitIsTheMachines) {
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 random(seed);
  const auto check = [](std::uint64_t n, std::uint32_t d) {
    const nmea::detail::Divided got = nmea::detail::divide64_by_bits(n, d);
    ASSERT_EQ(got.quotient, n / d) << n << " / " << d;
    ASSERT_EQ(got.remainder, n % d) << n << " % " << d;
  };
  for (const std::uint32_t d : {1u, 2u, 100u, 1000000000u, 600000000u, 0x7fffffffu}) {
    for (const std::uint64_t n : {0ull, 1ull, d - 1ull, d + 0ull, ~0ull, ~0ull - 1, 1ull << 63}) {
      check(n, d);
    }
  }
  for (int i = 0; i < 100000; ++i) {
    check(random() >> (random() % 64), static_cast<std::uint32_t>(random() % 0x7fffffff) + 1);
  }
}

}  // namespace
