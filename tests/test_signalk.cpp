// The instrument and route kinds against Signal K's parser (npm @signalk/nmea0183-signalk,
// pinned by tests/peers/signalk/package-lock.json), run here on every line of the plotter's
// log: each value of its delta against the value the library reads from the same sentence, in
// Signal K's units (radians, kelvin, metres, metres a second). A value that one gives and the
// other not, or that differs, must be one of the allowed differences below, each with its
// reason; any other fails.
#include <gtest/gtest.h>
#include <nmea/lines.h>
#include <nmea/sentences.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRadians = std::numbers::pi / 180;

// A signed angle of Signal K's: -180 to 180 degrees, in radians.
double signed_radians(double degrees) {
  return (degrees > 180 ? degrees - 360 : degrees) * kRadians;
}

// What Signal K's paths would hold from the record of `s`, by the facts of each kind.
std::map<std::string, double> expected(const nmea_sentence& s) {
  std::map<std::string, double> out;
  const auto put = [&](bool given, const char* path, double value) {
    if (given) out[path] = value;
  };
  switch (s.kind) {
    case NMEA_KIND_DBT:
    case NMEA_KIND_DBS:
    case NMEA_KIND_DBK: {
      const nmea_depth& r = s.as.depth;
      const char* path = s.kind == NMEA_KIND_DBT   ? "environment.depth.belowTransducer"
                         : s.kind == NMEA_KIND_DBS ? "environment.depth.belowSurface"
                                                   : "environment.depth.belowKeel";
      put((r.present & NMEA_DEPTH) != 0, path, r.depth);
      break;
    }
    case NMEA_KIND_DPT: {
      const nmea_dpt& r = s.as.dpt;
      const bool depth = (r.present & NMEA_DPT_DEPTH) != 0;
      const bool offset = depth && (r.present & NMEA_DPT_OFFSET) != 0;
      put(depth, "environment.depth.belowTransducer", r.depth);
      put(offset && r.offset > 0, "environment.depth.surfaceToTransducer", r.offset);
      put(offset && r.offset > 0, "environment.depth.belowSurface", r.depth + r.offset);
      put(offset && r.offset < 0, "environment.depth.transducerToKeel", -r.offset);
      put(offset && r.offset < 0, "environment.depth.belowKeel", r.depth + r.offset);
      break;
    }
    case NMEA_KIND_HDG: {
      const nmea_hdg& r = s.as.hdg;
      const bool sensor = (r.present & NMEA_HDG_SENSOR) != 0;
      const bool deviation = (r.present & NMEA_HDG_DEVIATION) != 0;
      const bool variation = (r.present & NMEA_HDG_VARIATION) != 0;
      const double magnetic = r.sensor_heading + (deviation ? r.deviation : 0);
      put(sensor && deviation, "navigation.headingCompass", r.sensor_heading * kRadians);
      put(sensor, "navigation.headingMagnetic", magnetic * kRadians);
      put(sensor && variation, "navigation.headingTrue", (magnetic + r.variation) * kRadians);
      put(deviation, "navigation.magneticDeviation", r.deviation * kRadians);
      put(variation, "navigation.magneticVariation", r.variation * kRadians);
      break;
    }
    case NMEA_KIND_MTW:
      put((s.as.mtw.present & NMEA_MTW_TEMPERATURE) != 0, "environment.water.temperature",
          s.as.mtw.temperature + 273.15);
      break;
    case NMEA_KIND_VHW: {
      const nmea_vhw& r = s.as.vhw;
      put((r.present & NMEA_VHW_HEADING_TRUE) != 0, "navigation.headingTrue",
          r.heading_true * kRadians);
      put((r.present & NMEA_VHW_HEADING_MAGNETIC) != 0, "navigation.headingMagnetic",
          r.heading_magnetic * kRadians);
      put((r.present & NMEA_VHW_SPEED) != 0, "navigation.speedThroughWater", r.speed);
      break;
    }
    case NMEA_KIND_VLW:
      put((s.as.vlw.present & NMEA_VLW_TOTAL) != 0, "navigation.log", s.as.vlw.total);
      put((s.as.vlw.present & NMEA_VLW_TRIP) != 0, "navigation.trip.log", s.as.vlw.trip);
      break;
    case NMEA_KIND_MWV: {
      const nmea_mwv& r = s.as.mwv;
      const bool apparent = r.reference == 'R';
      put((r.present & NMEA_MWV_ANGLE) != 0,
          apparent ? "environment.wind.angleApparent" : "environment.wind.angleTrueWater",
          signed_radians(r.angle));
      put((r.present & NMEA_MWV_SPEED) != 0 && r.reference != 0,
          apparent ? "environment.wind.speedApparent" : "environment.wind.speedTrue", r.speed);
      break;
    }
    case NMEA_KIND_MWD: {
      const nmea_mwd& r = s.as.mwd;
      put((r.present & NMEA_MWD_TRUE) != 0, "environment.wind.directionTrue",
          r.direction_true * kRadians);
      put((r.present & NMEA_MWD_MAGNETIC) != 0, "environment.wind.directionMagnetic",
          r.direction_magnetic * kRadians);
      put((r.present & NMEA_MWD_SPEED) != 0, "environment.wind.speedTrue", r.speed);
      break;
    }
    default: break;
  }
  return out;
}

// The instrument and route paths: the only ones compared (the GNSS kinds have their own peers).
bool instrument_path(const std::string& path) {
  for (const char* prefix : {"environment.", "navigation.heading", "navigation.magnetic",
                             "navigation.log", "navigation.trip", "navigation.speedThroughWater",
                             "navigation.rateOfTurn", "navigation.courseRhumbline",
                             "navigation.courseGreatCircle", "steering.", "notifications."}) {
    if (path.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Signal K's known faults and choices: kind, path, and why the values differ.
struct Allowed {
  int kind;
  const char* path;
  const char* reason;
};
const Allowed kAllowed[] = {
    {NMEA_KIND_MTW, "environment.water.temperature",
     "an empty temperature gives Signal K the path with value null; the library gives none"},
    {NMEA_KIND_RMB, "navigation.courseRhumbline.",
     "an all-empty RMB (an inactive route) gives Signal K zeros and a null position; the "
     "library takes nothing from it"},
};

const Allowed* allowed(int kind, const std::string& path) {
  for (const Allowed& a : kAllowed) {
    if (a.kind == kind && path.rfind(a.path, 0) == 0) return &a;
  }
  return nullptr;
}

}  // namespace

TEST(SignalK, TheParsersValuesFromThePlottersLog) {
  const std::string peer = std::string(NMEA_TEST_PEERS_DIR) + "/signalk";
  if (std::system(("node -e \"require('" + peer +
                   "/node_modules/@signalk/nmea0183-signalk')\" >/dev/null 2>&1")
                      .c_str()) != 0) {
    if (std::getenv("NMEAKIT_REQUIRE_SIGNALK") != nullptr) FAIL() << "Signal K's parser is missing";
    GTEST_SKIP() << "Signal K's parser is not installed (npm ci in " << peer << ")";
  }
  const std::string path = std::string(NMEA_TEST_SHARED_DATA_DIR) + "/marine/bundg_zeus_9.log";
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<nlohmann::json> deltas;
  if (FILE* out = popen(("node " + peer + "/deltas.js < " + path).c_str(), "r")) {
    char text[16384];
    while (std::fgets(text, sizeof text, out)) deltas.push_back(nlohmann::json::parse(text));
    pclose(out);
  }
  ASSERT_EQ(deltas.size(), lines.size());

  int compared = 0, equal = 0;
  std::map<std::string, int> allowed_counts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    nmea_sentence s;
    if (nmea_read_sentence(lines[i].data(), static_cast<int>(lines[i].size()), &s, 0) !=
            NMEA_READ_OK ||
        s.kind < NMEA_KIND_HDG) {  // the GNSS kinds have their own peers
      continue;
    }
    SCOPED_TRACE(lines[i]);
    const std::map<std::string, double> ours = expected(s);
    const nlohmann::json& theirs = deltas[i];
    EXPECT_FALSE(theirs.contains("error")) << theirs.dump();
    std::map<std::string, bool> paths;
    for (const auto& [p, v] : ours) paths[p] = true;
    for (const auto& [p, v] : theirs.items()) {
      if (instrument_path(p)) paths[p] = true;
    }
    for (const auto& [p, unused] : paths) {
      ++compared;
      const bool have = ours.count(p) != 0;
      const bool they = theirs.contains(p) && theirs[p].is_number();
      if (have && they &&
          std::fabs(ours.at(p) - theirs[p].get<double>()) <=
              1e-9 * std::fmax(1.0, std::fabs(ours.at(p)))) {
        ++equal;
        continue;
      }
      // Signal K converts knots with 0.51444457 m/s, not 1852/3600 (0.51444444): 2.6e-7 apart.
      if (have && they && p.find("speed") != std::string::npos &&
          std::fabs(ours.at(p) / theirs[p].get<double>() - 1) < 5e-7) {
        ++allowed_counts["its knot, 2.6e-7 off 1852/3600 m/s: " + p];
        continue;
      }
      const Allowed* a = allowed(s.kind, p);
      EXPECT_NE(a, nullptr) << p << ": ours " << (have ? std::to_string(ours.at(p)) : "none")
                            << ", Signal K's " << (theirs.contains(p) ? theirs[p].dump() : "none");
      if (a != nullptr) ++allowed_counts[std::string(nmea_kind_name(s.kind)) + " " + a->path];
    }
  }
  std::printf("Signal K on the plotter's log: %d values compared, %d equal\n", compared, equal);
  for (const auto& [what, count] : allowed_counts) {
    std::printf("  allowed: %s, %d\n", what.c_str(), count);
  }
}
