// The simulator's receiver model: the geodesic track, the sky and the conversions to the
// library's units.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstring>
#include <set>

#include "track.h"

namespace {

using nmea_sim::Point;
using nmea_sim::Track;

// Ten knots for one hour is 10 nautical miles, or 18520 m, which GeographicLib solves directly as
// the reference.
TEST(Track, FollowsTheDirectGeodesicProblem) {
  const Track track({50.0, 36.0, 0.0}, 10.0);
  double latitude = 0, longitude = 0, azimuth = 0;
  GeographicLib::Geodesic::WGS84().Direct(50.0, 36.0, 0.0, 10.0 * 1852.0, latitude, longitude,
                                          azimuth);
  const Point after_an_hour = track.at(3600.0);
  EXPECT_NEAR(after_an_hour.latitude, latitude, 1e-9);
  EXPECT_NEAR(after_an_hour.longitude, longitude, 1e-9);
  // The tolerance is wide because a nautical mile is only about one minute of latitude on the
  // ellipsoid.
  EXPECT_NEAR(after_an_hour.latitude, 50.0 + 10.0 / 60, 2e-4) << "about 10' of arc";
  // Step by step at 1 Hz the track is the same geodesic, not an accumulation of steps.
  Point stepped = track.at(0);
  for (int second = 1; second <= 3600; ++second) stepped = track.at(second);
  // Exact equality holds only if a position depends on the time asked for and not on the calls
  // before it.
  EXPECT_EQ(stepped.latitude, after_an_hour.latitude);
}

TEST(Track, CrossesTheAntimeridianAndThePole) {
  const Track east({10.0, 179.99, 90.0}, 600.0);
  for (int second = 0; second < 600; ++second) {
    const Point a = east.at(second), b = east.at(second + 1);
    // Folds the difference into -180 to 180, so a step from 179.999 to -179.999 counts as 0.002
    // and not as -359.998.
    const double step = std::remainder(b.longitude - a.longitude, 360.0);
    ASSERT_GT(step, 0.0) << second;
    ASSERT_LT(step, 0.01) << second;
    ASSERT_GE(b.longitude, -180.0);
    ASSERT_LE(b.longitude, 180.0);
  }
  EXPECT_NEAR(east.at(600).longitude, -178.32, 0.01) << "100 nautical miles on, past 180";

  const Track north({89.99, 0.0, 0.0}, 600.0);
  const Point over = north.at(300);  // 50 nautical miles: well past the pole
  EXPECT_LT(over.latitude, 89.99);
  // The far meridian may come out as 180 or -180, so the sign is dropped.
  EXPECT_NEAR(std::fabs(over.longitude), 180.0, 1e-6);
  EXPECT_NEAR(over.course, 180.0, 1e-6) << "heading south on the other side";
}

TEST(Track, SentenceUnits) {
  EXPECT_DOUBLE_EQ(nmea_sim::to_sentence_form(50.5), 5030.0);
  EXPECT_DOUBLE_EQ(nmea_sim::to_sentence_form(-33.5), -3330.0);
  // Splitting this into 49 degrees and 59.99999994 minutes would print as 4960.0000 with four
  // decimals; the rounding has to carry into the degrees.
  EXPECT_DOUBLE_EQ(nmea_sim::to_sentence_form(49.999999999), 5000.0) << "never 4960.0000";
  const nmea_time t = nmea_sim::to_nmea_time(1797768000.5);  // 2026-12-20 12:00:00.5 UTC
  // Years count from 1900 and months from 0, so 126 and 11 mean December 2026.
  EXPECT_EQ(t.year, 126);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 20);
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.hundredths, 50);
}

TEST(Sky, DriftsSlowlyAndRepeatsForASeed) {
  const nmea_sim::Sky sky(12, 7), again(12, 7);
  std::set<int> prns;
  for (const nmea_satellite& s : sky.at(0)) prns.insert(s.prn);
  // The set drops duplicates, so a size of 12 proves the numbers distinct.
  EXPECT_EQ(prns.size(), 12u);
  for (int second = 0; second < 600; ++second) {
    const auto now = sky.at(second), next = sky.at(second + 1);
    for (std::size_t i = 0; i < now.size(); ++i) {
      EXPECT_LE(std::abs(next[i].elevation - now[i].elevation), 1);
      EXPECT_EQ(next[i].prn, now[i].prn);
      EXPECT_GE(now[i].snr, 20);
    }
    // Compares whole structures, so fields not checked above must repeat too.
    EXPECT_EQ(std::memcmp(now.data(), again.at(second).data(), now.size() * sizeof now[0]), 0);
  }
}

}  // namespace
