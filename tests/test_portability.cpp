// The plain fallbacks of src/engine/portability.h, which 32-bit targets take, against the
// compiler's own 128-bit arithmetic where the host has it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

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

}  // namespace
