#include "engine/body_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using nmea::detail::BodyScan;

BodyScan scan_byte_by_byte(const char* p, int n) {
  BodyScan s = {0, 0, 0, false};
  for (int i = 0; i < n; ++i) {
    s.crc ^= static_cast<unsigned char>(p[i]);
    if (p[i] == ',') s.mark(1, i);
    if (p[i] == '$') s.dollar = true;
  }
  return s;
}

// Every length up to the longest body, with bytes of every value, many commas and a few
// "$", each in an area of exactly its size, so that the sanitizers see any read past it.
TEST(BodyScan, AgreesWithAByteLoopAtEveryLength) {
  std::mt19937 random(7);
  for (int n = 0; n <= 128; ++n) {
    for (int round = 0; round < 50; ++round) {
      const std::unique_ptr<char[]> body(new char[static_cast<std::size_t>(n) + (n == 0)]);
      for (int i = 0; i < n; ++i) {
        const unsigned pick = random() % 256;
        body[i] = pick < 80 ? ',' : pick < 81 ? '$' : static_cast<char>(random());
      }
      const BodyScan want = scan_byte_by_byte(body.get(), n);
      for (const BodyScan got : {nmea::detail::scan_body(body.get(), n),
                                 nmea::detail::scan_body_by_words(body.get(), n)}) {
        ASSERT_EQ(got.crc, want.crc) << "length " << n;
        ASSERT_EQ(got.low_commas, want.low_commas) << "length " << n;
        ASSERT_EQ(got.high_commas, want.high_commas) << "length " << n;
        ASSERT_EQ(got.dollar, want.dollar) << "length " << n;
      }
    }
  }
}

}  // namespace
