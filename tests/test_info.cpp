#include <nmea/info.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

TEST(InfoReset, ZeroesAllButTimeAndFixDimension) {
  nmea_info info;
  std::memset(&info, 0x5a, sizeof info);
  const std::time_t before = std::time(nullptr);
  nmea_zero_INFO(&info);
  const std::time_t after = std::time(nullptr);

  nmea_info expected;
  std::memset(&expected, 0, sizeof expected);
  expected.utc = info.utc;
  expected.fix_dimension = 1;
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);

  std::tm tm = {};
  tm.tm_year = info.utc.year;
  tm.tm_mon = info.utc.month;
  tm.tm_mday = info.utc.day;
  tm.tm_hour = info.utc.hour;
  tm.tm_min = info.utc.minute;
  tm.tm_sec = info.utc.second;
  const std::time_t stamped = timegm(&tm);
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
  EXPECT_EQ(info.utc.hundredths, 0);
}

}  // namespace
