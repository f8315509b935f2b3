// The traffic around the own ship: a scenario of five targets (two class A vessels, one on a
// route and one on a course, a class B vessel, an aid to navigation and a base station) as
// gpsd 3.22's decoder reads it, every message with the values the scenario gave and the
// positions of the targets' routes; and the reporting intervals of each class.
#include <gtest/gtest.h>
#include <nmea/ais.h>
#include <nmea/tag.h>
#include <nmea/units.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "processes.h"
#include "traffic.h"

using nlohmann::json;

namespace {

const std::string kScenario = std::string(NMEA_TEST_SHARED_DATA_DIR) + "/sim/five-vessels.json";
constexpr long long kStartMs = 1780315200000LL;  // 2026-06-01T12:00:00Z
// Half AIS's step of 1/10 000 minute, and half the step of gpsd's six decimals: degrees.
constexpr double kPosition = 0.5 / 600000 + 0.5e-6 + 1e-9;

struct Sent {
  double seconds;
  nmea_ais message;
};

// Every message of `seconds` of traffic, each with when it went, read back by the library.
std::vector<Sent> run_traffic(nmea_sim::Traffic& traffic, int seconds, std::string* sentences) {
  std::vector<Sent> sent;
  nmea_ais_reader reader;
  nmea_ais_reader_init(&reader);
  for (int t = 0; t < seconds; ++t) {
    const std::string due = traffic.due(t, kStartMs + t * 1000LL, nullptr, 0);
    *sentences += due;
    std::istringstream lines(due);
    for (std::string line; std::getline(lines, line);) {
      nmea_ais m;
      if (nmea_ais_reader_take_line(&reader, line.data(), static_cast<int>(line.size()), &m) == 1) {
        sent.push_back({static_cast<double>(t), m});
      }
    }
  }
  return sent;
}

TEST(SimTraffic, GpsdReadsEveryTargetAsTheScenarioGaveIt) {
  if (!nmea_test::on_path("gpsdecode")) {
    if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) FAIL() << "gpsdecode is required";
    return;
  }
  nmea_sim::Traffic traffic(nmea_sim::read_scenario(kScenario, 3));
  std::string sentences;
  const std::vector<Sent> sent = run_traffic(traffic, 400, &sentences);
  const std::string path = testing::TempDir() + "nmeakit-traffic.nmea";
  std::ofstream(path, std::ios::binary) << sentences;
  std::vector<json> reports;
  if (FILE* out = popen(("gpsdecode -j < " + path).c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, out)) reports.push_back(json::parse(line));
    pclose(out);
  }
  // gpsd reports each message but a type 24's part A, which it joins to its part B.
  std::vector<const Sent*> reported;
  for (const Sent& s : sent) {
    if (s.message.type != 24 || s.message.as.static_data.partno == 1) reported.push_back(&s);
  }
  ASSERT_EQ(reports.size(), reported.size());
  std::map<unsigned, const nmea_sim::Target*> targets;
  for (const nmea_sim::Target& t : traffic.targets()) targets[t.mmsi] = &t;
  int positions = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const json& r = reports[i];
    const Sent& s = *reported[i];
    SCOPED_TRACE("message " + std::to_string(i + 1) + ": " + r.dump());
    ASSERT_EQ(r["mmsi"], s.message.mmsi);
    const nmea_sim::Target& t = *targets.at(s.message.mmsi);
    const int type = r["type"];
    if (type == 1 || type == 18) {
      const nmea_sim::Fix f = t.route->at(s.seconds);
      EXPECT_NEAR(r["lat"].get<double>(), f.latitude, kPosition);
      EXPECT_NEAR(r["lon"].get<double>(), f.longitude, kPosition);
      EXPECT_NEAR(r["speed"].get<double>(), f.speed / NMEA_MPS_PER_KNOT, 0.05);
      EXPECT_NEAR(r["course"].get<double>(), f.course, 0.05 + 1e-9);
      EXPECT_EQ(r["heading"], static_cast<int>(std::lround(f.course)) % 360);
      ++positions;
    } else if (type == 5 || type == 24) {
      EXPECT_EQ(r["shipname"], t.name);
      EXPECT_EQ(r["callsign"], t.callsign);
      EXPECT_EQ(r["shiptype"], t.shiptype);
      EXPECT_EQ(r["to_bow"], t.to_bow);
      EXPECT_EQ(r["to_stern"], t.to_stern);
      EXPECT_EQ(r["to_port"], t.to_port);
      EXPECT_EQ(r["to_starboard"], t.to_starboard);
      if (type == 5) {
        EXPECT_EQ(r["destination"], t.destination);
        EXPECT_NEAR(r["draught"].get<double>(), t.draught, 0.05);
      }
    } else if (type == 21) {
      EXPECT_EQ(r["name"], t.name);
      EXPECT_EQ(r["aid_type"], t.shiptype);
      EXPECT_NEAR(r["lat"].get<double>(), t.latitude, 1e-6);
      EXPECT_NEAR(r["lon"].get<double>(), t.longitude, 1e-6);
    } else {
      ASSERT_EQ(type, 4);
      char stamp[32];
      const long long ms = kStartMs + static_cast<long long>(s.seconds * 1000);
      const std::time_t whole = static_cast<std::time_t>(ms / 1000);
      std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", gmtime(&whole));
      EXPECT_EQ(r["timestamp"], stamp);
    }
  }
  EXPECT_GT(positions, 100);
}

// Each class reports at its intervals: class A by its speed (12 kn: 10 s, 18 kn: 6 s; 3 1/3 s
// while it turns), class B at 30 s above 2 kn, an aid every 3 minutes, a base station every
// 10 s, static data every 6 minutes.
TEST(SimTraffic, EachClassAtItsIntervals) {
  nmea_sim::Traffic traffic(nmea_sim::read_scenario(kScenario, 3));
  std::string sentences;
  const std::vector<Sent> sent = run_traffic(traffic, 800, &sentences);
  std::map<std::pair<unsigned, int>, std::vector<double>> times;  // by MMSI and type
  for (const Sent& s : sent) {
    if (s.message.type == 24 && s.message.as.static_data.partno == 1) continue;
    times[{s.message.mmsi, s.message.type}].push_back(s.seconds);
  }
  const auto gaps = [&](unsigned mmsi, int type) {
    std::map<double, int> count;
    const std::vector<double>& t = times[{mmsi, type}];
    for (std::size_t i = 1; i < t.size(); ++i) ++count[t[i] - t[i - 1]];
    return count;
  };
  // The reports go at whole seconds of the run: an interval of 3 1/3 s comes as 3 and 4.
  EXPECT_EQ(gaps(211378120, 1), (std::map<double, int>{{6, 133}}));  // 18 kn on a course
  EXPECT_EQ(gaps(338087471, 18), (std::map<double, int>{{30, 26}}));
  EXPECT_EQ(gaps(992446001, 21), (std::map<double, int>{{180, 4}}));
  EXPECT_EQ(gaps(2442100, 4), (std::map<double, int>{{10, 79}}));
  EXPECT_EQ(gaps(244670316, 5), (std::map<double, int>{{360, 2}}));
  EXPECT_EQ(gaps(338087471, 24), (std::map<double, int>{{360, 2}}));
  const std::map<double, int> routed = gaps(244670316, 1);
  EXPECT_GT(routed.count(10), 0u) << "at 12 kn on its legs";
  EXPECT_TRUE(routed.count(3) + routed.count(4) > 0) << "faster while it turns at the waypoint";
  for (const auto& [gap, n] : routed) EXPECT_TRUE(gap == 3 || gap == 4 || gap == 10) << gap;

  EXPECT_EQ(nmea_sim::report_interval('A', 0.5, false, 1), 180) << "at anchor";
  EXPECT_EQ(nmea_sim::report_interval('A', 25, false, 0), 2);
  EXPECT_EQ(nmea_sim::report_interval('A', 15, true, 0), 2);
  EXPECT_EQ(nmea_sim::report_interval('B', 1.5, false, 0), 180);
}

// With TAG blocks, each line carries its source and the time it went, read back as such.
TEST(SimTraffic, TagBlocksOfSourceAndTime) {
  nmea_sim::Traffic traffic(nmea_sim::read_scenario(kScenario, 3), true, "SI0042");
  const std::string text = traffic.due(0, kStartMs, nullptr, 0);
  int lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line); ++lines) {
    ASSERT_EQ(line.rfind("\\", 0), 0u) << line;
    const std::size_t close = line.find('\\', 1);
    nmea_tag tag;
    ASSERT_EQ(nmea_tag_read(line.data(), static_cast<int>(close + 1), &tag, 0), NMEA_READ_OK)
        << line;
    EXPECT_STREQ(tag.source, "SI0042");
    EXPECT_EQ(tag.time, kStartMs / 1000);
    EXPECT_EQ(line[close + 1], '!');
  }
  EXPECT_GT(lines, 5);
}

TEST(SimTraffic, ScenariosAndTargetsThatCannotBe) {
  const struct {
    std::string text;
    const char* says;
  } bad[] = {
      {"{}", "expected {\"targets\": [...]}"},
      {"{\"targets\": [{\"name\": \"X\", \"position\": [50, 36]}]}",
       "target 1: an mmsi of 1 to 999999999"},
      {"{\"targets\": [{\"mmsi\": 1, \"class\": \"C\", \"position\": [50, 36]}]}",
       "class C is not A, B, aid or base"},
      {"{\"targets\": [{\"mmsi\": 1, \"position\": [95, 36]}]}", "position is [lat, lon]"},
      {"{\"targets\": [{\"mmsi\": 1, \"dimensions\": [1, 2], \"position\": [50, 36]}]}",
       "dimensions are"},
      {"{\"targets\": [{\"mmsi\": 1, \"route\": [[50, 36]]}]}", "a route needs two points"},
      {"{\"targets\": [", "parse error"},
  };
  const std::string path = testing::TempDir() + "nmeakit-scenario.json";
  for (const auto& b : bad) {
    std::ofstream(path) << b.text;
    try {
      nmea_sim::read_scenario(path, 3);
      ADD_FAILURE() << b.text;
    } catch (const nmea_sim::TrafficError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
  for (const char* text :
       {"1,50,36,90", "x,50,36,90,10", "1,91,36,90,10", "1,50,36,90,200", "1,50,36,90,10,N,C"}) {
    EXPECT_THROW(nmea_sim::parse_target(text), nmea_sim::TrafficError) << text;
  }
  const nmea_sim::Target t = nmea_sim::parse_target("244000002,50.1,36.2,45,12,FERRY,B");
  EXPECT_EQ(t.mmsi, 244000002u);
  EXPECT_EQ(t.kind, 'B');
  EXPECT_EQ(t.name, "FERRY");
  EXPECT_NEAR(t.route->at(0).speed, 12 * NMEA_MPS_PER_KNOT, 1e-9);
}

}  // namespace
