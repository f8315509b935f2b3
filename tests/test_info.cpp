/*
 * Resets a garbage-filled record and checks that only the current UTC time and a fix dimension of
 * 1 remain beside zeros.
 */
#include <nmea/info.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "records.h"

namespace {

TEST(InfoReset, ZeroesAllButTimeAndFixDimension) {
  nmea_info info;
  // A nonzero fill, so that a field the reset skips shows up in the comparison.
  std::memset(&info, 0x5a, sizeof info);
  const std::time_t before = std::time(nullptr);
  nmea_zero_INFO(&info);
  const std::time_t after = std::time(nullptr);

  const nmea_time stamped = info.utc;
  // The time varies by run: it is checked apart, between the two clock readings, and cleared here
  // to match the constant.
  info.utc = {};
  static const nmea_info kExpected = {.fix_dimension = 1};
  EXPECT_TRUE(nmea_test::same_record(info, kExpected));

  std::tm tm = {};
  // Copied unshifted, so the record counts as std::tm does: years from 1900 (2024 is 124), months
  // from 0.
  tm.tm_year = stamped.year;
  tm.tm_mon = stamped.month;
  tm.tm_mday = stamped.day;
  tm.tm_hour = stamped.hour;
  tm.tm_min = stamped.minute;
  tm.tm_sec = stamped.second;
  const std::time_t seconds = timegm(&tm);
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  EXPECT_EQ(stamped.hundredths, 0);
}

}  // namespace
