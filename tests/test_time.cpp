#include <nmea/time.h>

#include <gtest/gtest.h>

#include <ctime>

namespace {

nmea_time from_tm(const std::tm& tm) {
  return {tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

bool same(const nmea_time& a, const nmea_time& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
}

// The clock matches the C library's UTC conversion of the same second; a second boundary
// between the two reads is retried.
TEST(Clock, StampsCurrentUtcInWholeSeconds) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    nmea_time first, second;
    nmea_time_now(&first);
    nmea_time_now(&second);
    if (std::time(nullptr) != before) continue;
    std::tm utc;
    ASSERT_NE(gmtime_r(&before, &utc), nullptr);
    EXPECT_TRUE(same(first, from_tm(utc)));
    EXPECT_TRUE(same(first, second)) << "two reads within one second agree";
    EXPECT_EQ(first.hundredths, 0);
    return;
  }
  FAIL() << "no quiet second in five tries";
}

}  // namespace
