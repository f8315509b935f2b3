#include <nmea/sentence.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each reset against a whole record built by hand; the time comes from the reset itself,
// whose clock is tested with the clock.
TEST(SentenceResets, SetEachKindsDefaults) {
  nmea_gpgga gga, want_gga;
  std::memset(&gga, 0x5a, sizeof gga);
  nmea_zero_GPGGA(&gga);
  std::memset(&want_gga, 0, sizeof want_gga);
  want_gga.utc = gga.utc;
  want_gga.lat_hemisphere = 'N';
  want_gga.lon_hemisphere = 'E';
  want_gga.altitude_unit = 'M';
  want_gga.geoid_separation_unit = 'M';
  EXPECT_EQ(std::memcmp(&gga, &want_gga, sizeof gga), 0);
  EXPECT_GE(gga.utc.year, 126);

  nmea_gpgsa gsa, want_gsa;
  std::memset(&gsa, 0x5a, sizeof gsa);
  nmea_zero_GPGSA(&gsa);
  std::memset(&want_gsa, 0, sizeof want_gsa);
  want_gsa.selection_mode = 'A';
  want_gsa.fix_dimension = 1;
  EXPECT_EQ(std::memcmp(&gsa, &want_gsa, sizeof gsa), 0);

  nmea_gpgsv gsv, want_gsv;
  std::memset(&gsv, 0x5a, sizeof gsv);
  nmea_zero_GPGSV(&gsv);
  std::memset(&want_gsv, 0, sizeof want_gsv);
  EXPECT_EQ(std::memcmp(&gsv, &want_gsv, sizeof gsv), 0);

  nmea_gprmc rmc, want_rmc;
  std::memset(&rmc, 0x5a, sizeof rmc);
  nmea_zero_GPRMC(&rmc);
  std::memset(&want_rmc, 0, sizeof want_rmc);
  want_rmc.utc = rmc.utc;
  want_rmc.status = 'V';
  want_rmc.lat_hemisphere = 'N';
  want_rmc.lon_hemisphere = 'E';
  want_rmc.variation_hemisphere = 'E';
  EXPECT_EQ(std::memcmp(&rmc, &want_rmc, sizeof rmc), 0);
  EXPECT_GE(rmc.utc.year, 126);

  nmea_gpvtg vtg, want_vtg;
  std::memset(&vtg, 0x5a, sizeof vtg);
  nmea_zero_GPVTG(&vtg);
  std::memset(&want_vtg, 0, sizeof want_vtg);
  want_vtg.course_true_tag = 'T';
  want_vtg.course_magnetic_tag = 'M';
  want_vtg.speed_knots_tag = 'N';
  want_vtg.speed_kmh_tag = 'K';
  EXPECT_EQ(std::memcmp(&vtg, &want_vtg, sizeof vtg), 0);
}

}  // namespace
