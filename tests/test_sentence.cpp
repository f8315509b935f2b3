#include <nmea/sentence.h>

#include <gtest/gtest.h>

#include <cstring>

#include "records.h"

namespace {

using nmea_test::same_record;

// `r` as its reset leaves it, over bytes that were not zero, with the time the reset stamped
// (the clock, which it calls, has tests of its own) taken out.
template <typename Record>
Record reset_without_time(void (*reset)(Record*), nmea_time* stamped = nullptr) {
  Record r;
  std::memset(&r, 0x5a, sizeof r);
  reset(&r);
  if constexpr (requires { r.utc; }) {
    *stamped = r.utc;
    r.utc = {};
  }
  return r;
}

TEST(SentenceResets, SetEachKindsDefaults) {
  static const nmea_gpgga kGga = {.lat_hemisphere = 'N',
                                  .lon_hemisphere = 'E',
                                  .altitude_unit = 'M',
                                  .geoid_separation_unit = 'M'};
  static const nmea_gpgsa kGsa = {.selection_mode = 'A', .fix_dimension = 1};
  static const nmea_gpgsv kGsv = {};
  static const nmea_gprmc kRmc = {
      .status = 'V', .lat_hemisphere = 'N', .lon_hemisphere = 'E', .variation_hemisphere = 'E'};
  static const nmea_gpvtg kVtg = {.course_true_tag = 'T',
                                  .course_magnetic_tag = 'M',
                                  .speed_knots_tag = 'N',
                                  .speed_kmh_tag = 'K'};
  nmea_time stamped;
  EXPECT_TRUE(same_record(reset_without_time(nmea_zero_GPGGA, &stamped), kGga));
  EXPECT_TRUE(same_record(reset_without_time(nmea_zero_GPGSA), kGsa));
  EXPECT_TRUE(same_record(reset_without_time(nmea_zero_GPGSV), kGsv));
  EXPECT_TRUE(same_record(reset_without_time(nmea_zero_GPRMC, &stamped), kRmc));
  EXPECT_TRUE(same_record(reset_without_time(nmea_zero_GPVTG), kVtg));
}

}  // namespace
