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
#include <initializer_list>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "instrument_random.h"
#include "test_seed.h"

namespace {

// Runs Signal K's parser as a node process and holds its values against the library's. compare
// writes the lines to a temporary file, reads back one JSON delta for each, reads the same line
// with nmea_read_sentence, and has expected turn that record into Signal K's paths and units.
// Values that agree are counted; other outcomes are classed as a Difference and looked up in
// kAllowed, and one without an entry there fails the test, apart from a small tolerance for
// speeds. One test feeds it a recorded log, the other random sentences the library has written.
constexpr double kRadians = std::numbers::pi / 180;

// A signed angle of Signal K's: -180 to 180 degrees, in radians.
double signed_radians(double degrees) {
  // 270 becomes -90 degrees, about -1.571 radians, while exactly 180 stays positive.
  return (degrees > 180 ? degrees - 360 : degrees) * kRadians;
}

// What Signal K's paths would hold from the record of `s`, by the facts of each kind.
std::map<std::string, double> expected(const nmea_sentence& s) {
  std::map<std::string, double> out;
  // A path is set only when its field is present. compare tells a missing path from a value of 0,
  // so an absent field must not be stored as 0. The value is computed either way and dropped when
  // given is false.
  const auto put = [&](bool given, const char* path, double value) {
    if (given) out[path] = value;
  };
  switch (s.kind) {
    case NMEA_KIND_DBT:
    case NMEA_KIND_DBS:
    case NMEA_KIND_DBK: {
      // The three depth kinds share one record, so only the kind says which path the depth belongs
      // to.
      const nmea_depth& r = s.as.depth;
      const char* path = s.kind == NMEA_KIND_DBT   ? "environment.depth.belowTransducer"
                         : s.kind == NMEA_KIND_DBS ? "environment.depth.belowSurface"
                                                   : "environment.depth.belowKeel";
      put((r.present & NMEA_DEPTH) != 0, path, r.depth);
      break;
    }
    case NMEA_KIND_DPT: {
      const nmea_dpt& r = s.as.dpt;
      // The offset's sign says what it measures. With a depth of 5 and an offset of 0.5, the
      // surface is 0.5 above the transducer and belowSurface is 5.5; with an offset of -1,
      // transducerToKeel is 1 and belowKeel is 4. An offset of 0 adds no path.
      const bool depth = (r.present & NMEA_DPT_DEPTH) != 0;
      const bool offset = (r.present & NMEA_DPT_OFFSET) != 0;
      put(depth, "environment.depth.belowTransducer", r.depth);
      put(offset && r.offset > 0, "environment.depth.surfaceToTransducer", r.offset);
      put(depth && offset && r.offset > 0, "environment.depth.belowSurface", r.depth + r.offset);
      put(offset && r.offset < 0, "environment.depth.transducerToKeel", -r.offset);
      put(depth && offset && r.offset < 0, "environment.depth.belowKeel", r.depth + r.offset);
      break;
    }
    case NMEA_KIND_HDG: {
      const nmea_hdg& r = s.as.hdg;
      const bool sensor = (r.present & NMEA_HDG_SENSOR) != 0;
      const bool deviation = (r.present & NMEA_HDG_DEVIATION) != 0;
      const bool variation = (r.present & NMEA_HDG_VARIATION) != 0;
      // Corrections are signed and added: a sensor reading of 100 with deviation 2 and variation
      // -3 gives 102 magnetic and 99 true. Without a deviation the reading itself serves as the
      // magnetic heading, and headingCompass is left out.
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
      // An empty reference is 0 and so not apparent: the angle goes to angleTrueWater, but the
      // speed is put nowhere. Signal K files that speed under speedTrue, which kAllowed lists as
      // kInvented.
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
    case NMEA_KIND_HDM:
      put((s.as.hdm.present & NMEA_HDM_HEADING) != 0, "navigation.headingMagnetic",
          s.as.hdm.heading * kRadians);
      break;
    case NMEA_KIND_ROT:
      // The rate is in degrees a minute, hence the division by 60: a rate of 60 is one degree,
      // 0.01745 radians, a second. A status other than A gives no value.
      put((s.as.rot.present & NMEA_ROT_RATE) != 0 && s.as.rot.status == 'A',
          "navigation.rateOfTurn", s.as.rot.rate * kRadians / 60);
      break;
    case NMEA_KIND_RSA:
      put((s.as.rsa.present & NMEA_RSA_STARBOARD) != 0, "steering.rudderAngle",
          s.as.rsa.starboard * kRadians);
      break;
    case NMEA_KIND_VWR:
    case NMEA_KIND_VWT: {
      // The angle is used as it stands, without the signed_radians that MWV needs, so the record
      // must already carry the side as its sign.
      const nmea_wind& r = s.as.wind;
      const bool apparent = s.kind == NMEA_KIND_VWR;
      put((r.present & NMEA_WIND_ANGLE) != 0,
          apparent ? "environment.wind.angleApparent" : "environment.wind.angleTrueWater",
          r.angle * kRadians);
      put((r.present & NMEA_WIND_SPEED) != 0,
          apparent ? "environment.wind.speedApparent" : "environment.wind.speedTrue", r.speed);
      break;
    }
    case NMEA_KIND_XTE: {
      const nmea_xte& r = s.as.xte;
      // The sign comes from the side to steer to: 100 metres with L is 100, with R -100. RMB and
      // APB follow the same rule.
      put((r.present & NMEA_XTE_ERROR) != 0, "navigation.courseRhumbline.crossTrackError",
          r.steer == 'L' ? r.cross_track : -r.cross_track);
      break;
    }
    case NMEA_KIND_BOD: {
      const nmea_bod& r = s.as.bod;
      put((r.present & NMEA_BOD_TRUE) != 0, "navigation.courseRhumbline.bearingTrackTrue",
          r.bearing_true * kRadians);
      put((r.present & NMEA_BOD_MAGNETIC) != 0, "navigation.courseRhumbline.bearingTrackMagnetic",
          r.bearing_magnetic * kRadians);
      break;
    }
    case NMEA_KIND_RMB: {
      const nmea_rmb& r = s.as.rmb;
      const char* c = "navigation.courseRhumbline.";
      // put takes a finished C string, so the kinds whose paths are assembled from a stem and a
      // tail write to out themselves.
      const auto at = [&](const char* tail) { return std::string(c) + tail; };
      if ((r.present & NMEA_RMB_ERROR) != 0) {
        out[at("crossTrackError")] = r.steer == 'L' ? r.cross_track : -r.cross_track;
      }
      if ((r.present & NMEA_RMB_RANGE) != 0) out[at("nextPoint.distance")] = r.range;
      if ((r.present & NMEA_RMB_BEARING) != 0) {
        out[at("nextPoint.bearingTrue")] = r.bearing * kRadians;
      }
      if ((r.present & NMEA_RMB_CLOSING) != 0) out[at("nextPoint.velocityMadeGood")] = r.closing;
      break;
    }
    case NMEA_KIND_APB: {
      const nmea_apb& r = s.as.apb;
      const std::string c = "navigation.courseRhumbline.";
      if ((r.present & NMEA_APB_ERROR) != 0) {
        out[c + "crossTrackError"] = r.steer == 'L' ? r.cross_track : -r.cross_track;
      }
      // One bearing can fill several paths, and its reference letter picks their ending; whatever
      // is not T counts as magnetic. An origin bearing of 45 with M sets bearingTrackMagnetic and
      // bearingOriginToDestinationMagnetic, both to 0.785.
      const auto bearing = [&](unsigned bit, double v, char reference,
                               std::initializer_list<std::string> paths) {
        if ((r.present & bit) == 0) return;
        for (const std::string& p : paths)
          out[p + (reference == 'T' ? "True" : "Magnetic")] = v * kRadians;
      };
      bearing(NMEA_APB_ORIGIN_BEARING, r.origin_bearing, r.origin_reference,
              {c + "bearingTrack", c + "bearingOriginToDestination"});
      bearing(NMEA_APB_BEARING, r.bearing, r.bearing_reference,
              {c + "bearingToDestination", c + "nextPoint.bearing"});
      bearing(NMEA_APB_HEADING, r.heading, r.heading_reference,
              {std::string("steering.autopilot.target.heading")});
      break;
    }
    case NMEA_KIND_BWC:
    case NMEA_KIND_BWR: {
      const nmea_bwc& r = s.as.bwc;
      // BWC and BWR share a record and differ only in the course they belong to, great circle or
      // rhumb line.
      const std::string c =
          s.kind == NMEA_KIND_BWC ? "navigation.courseGreatCircle." : "navigation.courseRhumbline.";
      if ((r.present & NMEA_BWC_DISTANCE) != 0) out[c + "nextPoint.distance"] = r.distance;
      if ((r.present & NMEA_BWC_TRUE) != 0) out[c + "bearingTrackTrue"] = r.bearing_true * kRadians;
      if ((r.present & NMEA_BWC_MAGNETIC) != 0) {
        out[c + "bearingTrackMagnetic"] = r.bearing_magnetic * kRadians;
      }
      break;
    }
    // A kind without a case yields an empty map, so an instrument value that Signal K gives for it
    // is classed as kZero or kInvented.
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

// How Signal K's value differs from the library's.
enum Difference {
  kThrows,    // it throws on the sentence
  kZero,      // it gives 0 where the field was empty, and the library no value
  kDropped,   // it gives no value where the library gives one
  kOther,     // both give a value, and they differ
  kInvented,  // it gives a value other than 0 where the library gives none
};

// Signal K's known faults and choices: kind, how it differs, and why.
struct Allowed {
  int kind;
  Difference difference;
  const char* path;  // the paths it takes, by their start; "" for every path of the kind
  // Also serves, after the kind's name, as the key under which compare counts the difference and
  // print shows it.
  const char* reason;
};
// An empty path excuses the difference for the whole kind, so a narrower one keeps more of the
// check. VHW's entry excuses only a missing speed: a VHW heading that Signal K drops still fails.
const Allowed kAllowed[] = {
    {NMEA_KIND_RMB, kZero, "", "an empty field of RMB (all of an inactive route's) as 0"},
    {NMEA_KIND_APB, kZero, "", "an empty bearing of APB, with an empty letter, as 0 true"},
    {NMEA_KIND_MWV, kZero, "", "an empty angle or speed of MWV as 0"},
    {NMEA_KIND_VWR, kZero, "", "an empty angle or speed of VWR as 0"},
    {NMEA_KIND_ROT, kZero, "", "an empty rate of turn as 0"},
    {NMEA_KIND_BWR, kZero, "", "an empty bearing or distance of BWR as 0 (not of BWC)"},
    {NMEA_KIND_RSA, kZero, "", "an empty starboard rudder as 0"},
    {NMEA_KIND_XTE, kThrows, "", "a status V: it throws"},
    {NMEA_KIND_APB, kThrows, "", "a status V: it throws"},
    {NMEA_KIND_APB, kDropped, "", "nothing of an APB without its cross-track error"},
    {NMEA_KIND_BOD, kDropped, "", "nothing of a BOD with either bearing empty"},
    {NMEA_KIND_MWV, kDropped, "",
     "nothing of an MWV whose status is empty (the library takes it as valid)"},
    {NMEA_KIND_MWV, kInvented, "environment.wind.speedTrue",
     "an MWV's speed with an empty reference as the true wind's"},
    {NMEA_KIND_MWD, kDropped, "", "nothing of an MWD with a direction or the speed empty"},
    {NMEA_KIND_VWT, kDropped, "", "nothing of a VWT without its angle"},
    {NMEA_KIND_VHW, kDropped, "navigation.speedThroughWater", "no speed from km/h alone"},
    {NMEA_KIND_DBS, kDropped, "", "DBS's metres alone, not its feet or fathoms"},
    {NMEA_KIND_DBK, kDropped, "", "DBK's metres alone, not its feet or fathoms"},
    {NMEA_KIND_DBT, kDropped, "", "no depth from fathoms alone"},
    {NMEA_KIND_BWC, kDropped, "", "nothing of a BWC without the waypoint's position"},
    {NMEA_KIND_BWR, kDropped, "", "nothing of a BWR without the waypoint's position"},
    {NMEA_KIND_VWT, kOther, "environment.wind.speedTrue",
     "VWT's speed from m/s, else km/h, where VWR's and the library's are from knots first (the "
     "random sentences' units disagree)"},
};

// Returns the first entry that fits, or null for an unlisted difference. For kThrows the caller
// passes an empty path, which only an entry with an empty path can match.
const Allowed* allowed(int kind, Difference difference, const std::string& path) {
  for (const Allowed& a : kAllowed) {
    if (a.kind == kind && a.difference == difference && path.rfind(a.path, 0) == 0) return &a;
  }
  return nullptr;
}

// Signal K's parser run on `lines` (written to a file first), each delta against the records
// the library reads from the same line: the values compared and equal, and the allowed
// differences by kind and path; an unlisted difference fails the test that calls it.
struct Comparison {
  // compared counts paths, not sentences. A sentence on which Signal K throws adds to allowed but
  // not to compared.
  int compared = 0, equal = 0;
  std::map<std::string, int> allowed;
};

// True only if node starts and can load the package; a missing node gives false just as a missing
// package does.
bool have_signalk(const std::string& peer) {
  return std::system(("node -e \"require('" + peer +
                      "/node_modules/@signalk/nmea0183-signalk')\" >/dev/null 2>&1")
                         .c_str()) == 0;
}

Comparison compare(const std::vector<std::string>& lines, const std::string& peer) {
  // mkstemp overwrites the six X's with the name it picks, so this must be a writable array and
  // not a pointer to a literal.
  char name[] = "/tmp/nmeakit-signalk-XXXXXX";
  const int fd = mkstemp(name);
  // The empty result has equal at 0, so the caller's lower bound on equal fails rather than the
  // test passing with nothing compared.
  if (fd < 0) return {};
  FILE* file = fdopen(fd, "w");
  for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
  // Closing flushes the buffered lines, which must be in the file before node reads it.
  std::fclose(file);
  std::vector<nlohmann::json> deltas;
  if (FILE* out = popen(("node " + peer + "/deltas.js < " + name).c_str(), "r")) {
    // Each fgets result is parsed as one whole JSON text, so a delta and its newline must fit in
    // 16383 characters.
    char text[16384];
    while (std::fgets(text, sizeof text, out)) deltas.push_back(nlohmann::json::parse(text));
    pclose(out);
  }
  // Only after pclose, which waits until node has finished with the file.
  std::remove(name);
  Comparison c;
  EXPECT_EQ(deltas.size(), lines.size());
  // Deltas are paired with lines by index, so one missing delta would set every later line against
  // the wrong one. EXPECT_EQ does not leave the function, hence the explicit return. A popen that
  // fails also ends here when there were lines to send.
  if (deltas.size() != lines.size()) return c;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    nmea_sentence s;
    // Lines the library does not accept are skipped, whatever Signal K makes of them. The kind
    // test relies on the order of the enumeration: a kind numbered below NMEA_KIND_HDG is not
    // compared.
    if (nmea_read_sentence(lines[i].data(), static_cast<int>(lines[i].size()), &s, 0) !=
            NMEA_READ_OK ||
        s.kind < NMEA_KIND_HDG) {  // the GNSS kinds have their own peers
      continue;
    }
    SCOPED_TRACE(lines[i]);
    const std::map<std::string, double> ours = expected(s);
    const nlohmann::json& theirs = deltas[i];
    if (theirs.contains("error")) {
      // A throw leaves no values to compare, so the line is settled here as one difference,
      // whichever values the library read.
      const Allowed* a = allowed(s.kind, kThrows, "");
      EXPECT_NE(a, nullptr) << theirs.dump();
      if (a != nullptr) ++c.allowed[std::string(nmea_kind_name(s.kind)) + ": " + a->reason];
      continue;
    }
    // The union of both sides' paths, so that a value only one side gives is looked at too. The
    // map serves as a set; its bools are not read.
    std::map<std::string, bool> paths;
    for (const auto& [p, v] : ours) paths[p] = true;
    // A path whose value is null says no more than a path left out.
    for (const auto& [p, v] : theirs.items()) {
      if (instrument_path(p) && v.is_number()) paths[p] = true;
    }
    for (const auto& [p, unused] : paths) {
      ++c.compared;
      const bool have = ours.count(p) != 0;
      const bool they = theirs.contains(p) && theirs[p].is_number();
      // The tolerance is relative above 1 and absolute below it: 3e-6 for a log of 3000 metres,
      // 1e-9 for an angle of 0.5 radians.
      if (have && they &&
          std::fabs(ours.at(p) - theirs[p].get<double>()) <=
              1e-9 * std::fmax(1.0, std::fabs(ours.at(p)))) {
        ++c.equal;
        continue;
      }
      // Signal K converts knots with 0.51444457 m/s, not 1852/3600 (0.51444444): 2.6e-7 apart.
      if (have && they &&
          (p.find("peed") != std::string::npos ||
           p.find("velocityMadeGood") != std::string::npos) &&
          std::fabs(ours.at(p) / theirs[p].get<double>() - 1) < 5e-7) {
        // Counted as allowed rather than equal, and keyed by path instead of kind. The test for
        // "peed" matches the word with a small or a capital S. If Signal K gives 0 against another
        // value, the quotient is infinite and the path goes on to be classed below.
        ++c.allowed["its knot, 2.6e-7 off 1852/3600 m/s: " + p];
        continue;
      }
      // At least one side has a value, since the path came from one of them. Both present means
      // kOther, Signal K alone kZero or kInvented by whether its value is 0, and the library alone
      // kDropped.
      const Difference d = have && they ? kOther
                           : they       ? (theirs[p].get<double>() == 0 ? kZero : kInvented)
                                        : kDropped;
      const Allowed* a = allowed(s.kind, d, p);
      // EXPECT rather than ASSERT, so one run reports each unlisted difference, with both values,
      // instead of stopping at the first.
      EXPECT_NE(a, nullptr) << p << ": ours " << (have ? std::to_string(ours.at(p)) : "none")
                            << ", Signal K's " << (theirs.contains(p) ? theirs[p].dump() : "none");
      if (a != nullptr) ++c.allowed[std::string(nmea_kind_name(s.kind)) + ": " + a->reason];
    }
  }
  return c;
}

void print(const char* what, const Comparison& c) {
  std::printf("Signal K on %s: %d values compared, %d equal\n", what, c.compared, c.equal);
  for (const auto& [why, count] : c.allowed) std::printf("  allowed: %s, %d\n", why.c_str(), count);
}

const std::string kPeer = std::string(NMEA_TEST_PEERS_DIR) + "/signalk";

// A macro because FAIL and GTEST_SKIP return from the function they stand in, which has to be the
// test body itself. With NMEAKIT_REQUIRE_SIGNALK set, a missing parser is a failure, so a run
// meant to include this comparison can't pass by skipping it.
#define NMEA_NEED_SIGNALK()                                                                  \
  do {                                                                                       \
    if (!have_signalk(kPeer)) {                                                              \
      if (std::getenv("NMEAKIT_REQUIRE_SIGNALK") != nullptr) FAIL() << "no Signal K parser"; \
      GTEST_SKIP() << "Signal K's parser is not installed (npm ci in " << kPeer << ")";      \
    }                                                                                        \
  } while (false)

}  // namespace

TEST(SignalK, TheParsersValuesFromThePlottersLog) {
  NMEA_NEED_SIGNALK();
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/marine/bundg_zeus_9.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // compare ends each line with its own CR LF, so the log's CR must go or it would be doubled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const Comparison c = compare(lines, kPeer);
  // The lower bound keeps the test from passing on nothing: if the log can't be opened, lines is
  // empty, no difference is found and equal stays 0.
  EXPECT_GT(c.equal, 6000);
  print("the plotter's log", c);
}

// Random sentences of every instrument and route kind as the library writes them: Signal K
// reads the values the library reads back from them.
TEST(SignalK, ReadsTheWrittenSentences) {
  NMEA_NEED_SIGNALK();
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  nmea_test::RandomInstruments random(seed);
  std::vector<std::string> written;
  // Counts sentences written, not drawn: one that the library does not read back, or that yields
  // no more than a line end, is replaced by another draw.
  while (written.size() < 3000) {
    const std::string text = random.sentence();
    nmea_sentence s;
    if (nmea_read_sentence(text.data(), static_cast<int>(text.size()), &s, 0) != NMEA_READ_OK) {
      continue;
    }
    char out[NMEA_READ_MAX + 3];
    const int n = nmea_write_sentence(out, sizeof out, &s);
    // The last two characters are the line end, dropped because compare adds its own.
    if (n > 2) written.emplace_back(out, static_cast<std::size_t>(n - 2));
  }
  const Comparison c = compare(written, kPeer);
  EXPECT_GT(c.equal, 3000);
  print("random written sentences", c);
}
