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

// The scan of a line against a byte loop: every length up to the longest sentence, with a
// stop (CR, LF or "$") at every place or none, each in an area of exactly its size.
TEST(BodyScan, LineScanStopsAtTheFirstLineEndOrDollar) {
  std::mt19937 random(11);
  const char stops[] = {'\r', '\n', '$'};
  for (int n = 0; n <= 128; ++n) {
    for (int stop_at = -1; stop_at < n; ++stop_at) {
      const std::unique_ptr<char[]> line(new char[static_cast<std::size_t>(n) + (n == 0)]);
      for (int i = 0; i < n; ++i) {
        const unsigned pick = random() % 8;
        char c = pick < 3 ? ',' : static_cast<char>(random());
        while (c == '\r' || c == '\n' || c == '$') c = static_cast<char>(random());
        line[i] = c;
      }
      if (stop_at >= 0) line[stop_at] = stops[random() % 3];
      const int length = stop_at >= 0 ? stop_at : n;
      const BodyScan want = scan_byte_by_byte(line.get(), length);
      const nmea::detail::LineScan got = nmea::detail::scan_line(line.get(), line.get() + n);
      ASSERT_EQ(got.stop, line.get() + length) << "length " << n << ", stop " << stop_at;
      ASSERT_EQ(got.crc, want.crc) << "length " << n << ", stop " << stop_at;
      ASSERT_EQ(got.low_commas, want.low_commas) << "length " << n << ", stop " << stop_at;
      ASSERT_EQ(got.high_commas, want.high_commas) << "length " << n << ", stop " << stop_at;
    }
  }
}

}  // namespace
