// nmea-decode's output buffer: its fast fixed-point numbers against std::to_chars, which they
// stand in for, over random values, the halves and the edges of the fast path; and that nothing
// is lost across the buffer's flushes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "decode_run.h"
#include "output.h"
#include "test_seed.h"

namespace {

std::string reference(double value, int decimals) {
  char text[400];
  return std::string(
      text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

TEST(DecodeOutput, FixedIsToCharsWhereverItTakesItsFastPath) {
  nmea_test::TempFile file;
  const int fd = ::open(file.path().c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    nmea_decode::Output out(fd, "a file");
    const auto both = [&](double value, int decimals) {
      out.fixed(value, decimals);
      out.put('\n');
      expected += reference(value, decimals) + "\n";
    };
    const std::uint64_t seed = nmea_test::seed();
    SCOPED_TRACE(nmea_test::seed_note(seed));
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 200000; ++i) {
      const int decimals = static_cast<int>(rng() % 10);
      const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-12, 16)(rng));
      both((rng() & 1 ? -1 : 1) * magnitude, decimals);
      // The halves that the fast path must leave to to_chars, and their neighbours.
      const double half =
          (static_cast<double>(rng() % 2000001) - 1000000 + 0.5) / std::pow(10.0, decimals);
      both(half, decimals);
      both(std::nextafter(half, 0.0), decimals);
      both(std::nextafter(half, 1e300), decimals);
    }
    for (const double v :
         {0.0, -0.0, -0.0004, 0.125, 2.675, 1e11, -4.99999e11, 5e11, 1e300, -1e-300}) {
      for (int d = 0; d <= 9; ++d) both(v, d);
    }
    out.flush();
  }
  ::close(fd);
  EXPECT_TRUE(nmea_test::slurp(file.path()) == expected);
}

}  // namespace
