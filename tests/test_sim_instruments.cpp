// The boat's instruments and the autopilot: the apparent wind that the boat's motion makes of
// the true wind, the water speed through a current, the depth below the transducer, the
// cross-track error's side and the arrival at a waypoint, against hand computations; their
// sentences read back by the library into the same state, and by gpsd.
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/lines.h>
#include <nmea/units.h>
#include <nmea/vessel.h>
#include <nmea/write.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "instruments.h"
#include "processes.h"

namespace {

constexpr double kKnot = NMEA_MPS_PER_KNOT;

nmea_sim::InstrumentSettings quiet() {
  nmea_sim::InstrumentSettings s;
  s.enabled = true;
  s.noise = 0;
  s.wind_direction = 90;
  s.wind_speed = 10;
  s.depth = 20;
  s.transducer_depth = 0.5;
  s.variation = 5;
  s.deviation = -2;
  return s;
}

TEST(SimInstruments, WindWaterAndDepthAsTheMotionMakesThem) {
  nmea_sim::InstrumentSettings s = quiet();
  s.current_direction = 0;  // a knot northward, with the boat
  s.current_speed = 1;
  nmea_sim::Instruments instruments(s, {});
  const nmea_sim::Fix f = {50, 36, 0, 0, 6 * kKnot};  // due north at 6 knots
  const nmea_sim::Reading r = instruments.read(f, 0, 0);
  // Wind from the east at 10 kn on a boat going north at 6: from 59.04 degrees at 11.66 kn.
  EXPECT_NEAR(r.apparent_speed / kKnot, std::hypot(10.0, 6.0), 1e-9);
  EXPECT_NEAR(r.apparent_angle, std::atan2(10.0, 6.0) * 180 / M_PI, 1e-9);
  EXPECT_NEAR(r.true_angle, 90, 1e-9);
  EXPECT_NEAR(r.speed_through_water / kKnot, 5, 1e-9)
      << "a knot of the ground speed is the current's";
  EXPECT_NEAR(r.depth_below_transducer, 19.5, 1e-9);
  EXPECT_NEAR(r.heading_magnetic, 355, 1e-9);
  EXPECT_NEAR(r.heading_sensor, 357, 1e-9) << "deviation west: the compass reads more";
  EXPECT_LT(r.heel, 0) << "a wind from starboard heels the boat to port";
}

// The active leg: to the right of its line the boat steers left; inside the arrival circle the
// arrival is A.
TEST(SimInstruments, TheAutopilotsLeg) {
  const std::vector<nmea_sim::Waypoint> route = {{50.0, 36.0}, {50.01, 36.0}, {50.01, 36.02}};
  nmea_sim::Instruments instruments(quiet(), route);
  auto v = std::make_unique<nmea_vessel>();
  const nmea_sim::Fix right = {50.005, 36.001, 0, 0, 3};
  instruments.state(v.get(), instruments.read(right, 0, 0), right);
  EXPECT_NEAR(v->cross_track.value, 71.7, 0.5) << "0.001 degrees east at 50 N: about 71.7 m";
  EXPECT_STREQ(v->origin, "WP1");
  EXPECT_STREQ(v->destination, "WP2");
  EXPECT_EQ(v->arrival, 'V');
  EXPECT_NEAR(v->bearing_origin_true.value, 0, 1e-6);
  const nmea_sim::Fix near = {50.0095, 36.0, 0, 0, 3};
  instruments.state(v.get(), instruments.read(near, 0, 0), near);
  EXPECT_EQ(v->arrival, 'A') << "55 m from WP2, inside its circle of 185.2 m";
  EXPECT_NEAR(v->cross_track.value, 0, 1e-6);
}

// The sentences read back by the library's readers give the state they were written from, at
// the sentences' precision; and gpsd reads the depth and the wind.
TEST(SimInstruments, SentencesReadBackToTheirState) {
  const std::vector<nmea_sim::Waypoint> route = {{50.0, 36.0}, {50.01, 36.0}, {50.01, 36.02}};
  nmea_sim::Instruments instruments(quiet(), route);
  const nmea_sim::Fix f = {50.005, 36.001, 0, 10, 3};
  const nmea_sim::Reading r = instruments.read(f, 0, 0);
  auto sent = std::make_unique<nmea_vessel>();
  instruments.state(sent.get(), r, f);
  const std::string text = instruments.sentences(*sent, r, 1780315200000LL, NMEA_VERSION_4_11);
  auto read = std::make_unique<nmea_vessel>();
  nmea_vessel_init(read.get());
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_feed_lines(
      &reader, text.data(), static_cast<int>(text.size()),
      [](void* context, const nmea_line* line) {
        if (line->result == NMEA_READ_OK)
          nmea_vessel_merge(static_cast<nmea_vessel*>(context), line->sentence);
      },
      read.get());
  EXPECT_EQ(reader.bad_checksum + reader.malformed + reader.unknown_kind, 0);
  const struct {
    const char* name;
    const nmea_reading& sent;
    const nmea_reading& read;
    double within;
  } values[] = {
      {"heading_magnetic", sent->heading_magnetic, read->heading_magnetic, 0.05},
      {"depth_below_transducer", sent->depth_below_transducer, read->depth_below_transducer, 0.05},
      {"water_temperature", sent->water_temperature, read->water_temperature, 0.05},
      {"speed_through_water", sent->speed_through_water, read->speed_through_water, 0.05 * kKnot},
      {"apparent_wind_angle", sent->apparent_wind_angle, read->apparent_wind_angle, 0.05},
      {"apparent_wind_speed", sent->apparent_wind_speed, read->apparent_wind_speed, 0.05 * kKnot},
      {"wind_direction_true", sent->wind_direction_true, read->wind_direction_true, 0.05},
      {"cross_track", sent->cross_track, read->cross_track, 0.005 * 1852},
      {"range", sent->range, read->range, 0.05 * 1852},
  };
  for (const auto& v : values) {
    EXPECT_NE(v.read.kind, 0) << v.name;
    EXPECT_NEAR(v.read.value, v.sent.value, v.within) << v.name;
  }
  EXPECT_NEAR(read->heel.value, r.heel, 1e-3);
  EXPECT_NEAR(read->pitch.value, r.pitch, 1e-3);
  EXPECT_STREQ(read->destination, "WP2");
  if (!nmea_test::on_path("gpsdecode")) return;
  // gpsd reports instruments once it has a fix: one epoch of a receiver first.
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  g->present = NMEA_HAS_TIME | NMEA_HAS_DATE | NMEA_HAS_POSITION | NMEA_HAS_QUALITY |
               NMEA_HAS_STATUS | NMEA_HAS_SATS_USED | NMEA_HAS_ALTITUDE;
  g->time = {12, 0, 0, 0, 2};
  g->date = {2026, 6, 1};
  g->latitude = 50.005, g->longitude = 36.001, g->quality = 1, g->status = 'A', g->sats_used = 8;
  char fix[1024];
  const int n =
      nmea_write(fix, sizeof fix, g.get(),
                 NMEA_WRITE_KIND(NMEA_KIND_RMC) | NMEA_WRITE_KIND(NMEA_KIND_GGA), nullptr, nullptr);
  ASSERT_GT(n, 0);
  const std::string path = testing::TempDir() + "nmeakit-instruments.nmea";
  std::ofstream(path, std::ios::binary) << std::string(fix, static_cast<std::size_t>(n)) << text;
  std::string out;
  if (FILE* p = popen(("gpsdecode -j < " + path).c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, p)) out += line;
    pclose(p);
  }
  char depth[32], angle[32];
  std::snprintf(depth, sizeof depth, "\"depth\":%.3f",
                std::round(r.depth_below_transducer * 10) / 10);
  std::snprintf(angle, sizeof angle, "\"wangler\":%.1f", std::round(r.apparent_angle * 10) / 10);
  EXPECT_NE(out.find(depth), std::string::npos) << out;
  EXPECT_NE(out.find(angle), std::string::npos) << out;
}

}  // namespace
