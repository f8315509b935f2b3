// Signal K's server (signalk-server from npm, pinned by tests/peers/signalk-server's lockfile)
// fed by nmea-sim over TCP, both on loopback alone (a network namespace of their own): the own
// ship's position, course, speed, heading, depth, wind and water as the simulator made them,
// and each AIS target of an anchorage with its position and name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "processes.h"

using nlohmann::json;

namespace {

const std::string kPeer = std::string(NMEA_TEST_PEERS_DIR) + "/signalk-server";
const std::string kScenario = std::string(NMEA_TEST_SHARED_DATA_DIR) + "/sim/anchorage.json";

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    pclose(p);
  }
  return out;
}

TEST(SimSignalK, TheServerShowsTheOwnShipAndEveryTarget) {
  const bool installed =
      access((kPeer + "/node_modules/signalk-server/bin/signalk-server").c_str(), R_OK) == 0;
  if (!installed || !nmea_test::on_path("node")) {
    if (std::getenv("NMEAKIT_REQUIRE_SIGNALK") != nullptr) FAIL() << "signalk-server is required";
    GTEST_SKIP() << "signalk-server is not installed (scripts/test installs it)";
  }
  if (std::system("unshare -rn ip link set lo up >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no network namespace of loopback alone can be made here";
  }
  const std::string tree_text =
      run("timeout 150 unshare -rn sh -c 'ip link set lo up && node " + kPeer + "/run.js " +
          NMEA_SIM_PATH + " " + kScenario +
          " 3 1 --speed 0 --lat 50 --lon 36 --instruments --instrument-noise 0 --wind 225,12'");
  ASSERT_TRUE(json::accept(tree_text)) << tree_text.substr(0, 2000);
  const json tree = json::parse(tree_text);
  const auto value = [](const json& node, std::initializer_list<const char*> path) -> json {
    const json* at = &node;
    for (const char* key : path) {
      if (!at->contains(key)) return nullptr;
      at = &(*at)[key];
    }
    return at->contains("value") ? (*at)["value"] : nullptr;
  };
  const json* self = nullptr;
  std::map<std::string, const json*> by_mmsi;
  for (const auto& [key, v] : tree["vessels"].items()) {
    if (v.contains("mmsi")) {
      by_mmsi[v["mmsi"]] = &v;
    } else {
      self = &v;
    }
  }
  ASSERT_NE(self, nullptr);
  constexpr double kRad = M_PI / 180;
  // The own ship, stopped at 50 N 36 E heading north; the wind from 225 at 12 knots, its
  // apparent wind the same at rest; 20 m of water below a transducer 0.5 m down, at 15 C.
  const json position = value(*self, {"navigation", "position"});
  EXPECT_DOUBLE_EQ(position["latitude"].get<double>(), 50);
  EXPECT_DOUBLE_EQ(position["longitude"].get<double>(), 36);
  EXPECT_DOUBLE_EQ(value(*self, {"navigation", "speedOverGround"}).get<double>(), 0);
  EXPECT_DOUBLE_EQ(value(*self, {"navigation", "courseOverGroundTrue"}).get<double>(), 0);
  EXPECT_NEAR(value(*self, {"navigation", "headingTrue"}).get<double>(), 0, 1e-9);
  EXPECT_NEAR(value(*self, {"environment", "depth", "belowTransducer"}).get<double>(), 19.5, 1e-9);
  EXPECT_NEAR(value(*self, {"environment", "wind", "angleApparent"}).get<double>(), -135 * kRad,
              1e-3);
  EXPECT_NEAR(value(*self, {"environment", "wind", "speedApparent"}).get<double>(),
              12 * 1852.0 / 3600, 0.03);
  EXPECT_NEAR(value(*self, {"environment", "water", "temperature"}).get<double>(), 288.15, 1e-6);
  EXPECT_NEAR(value(*self, {"navigation", "speedThroughWater"}).get<double>(), 0, 1e-9);
  // Each target where the scenario put it, with its name: AIS's 1/10 000 minute.
  const struct {
    const char* mmsi;
    const char* name;
    double lat, lon;
  } targets[] = {{"244670316", "NOORDERLICHT", 50.005, 36.0},
                 {"211378120", "ELBE EXPRESS", 49.99, 36.01},
                 {"338087471", "SEA BREEZE", 50.0, 36.02}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.mmsi);
    ASSERT_EQ(by_mmsi.count(t.mmsi), 1u);
    const json& v = *by_mmsi[t.mmsi];
    EXPECT_EQ(v["name"], t.name);
    const json p = value(v, {"navigation", "position"});
    EXPECT_NEAR(p["latitude"].get<double>(), t.lat, 1e-6);
    EXPECT_NEAR(p["longitude"].get<double>(), t.lon, 1e-6);
  }
  bool aid = false;
  for (const auto& [key, a] : tree["atons"].items()) {
    if (a.value("mmsi", "") != "992446001") continue;
    aid = true;
    EXPECT_EQ(a["name"], "NORTH CARDINAL");
    const json p = value(a, {"navigation", "position"});
    EXPECT_NEAR(p["latitude"].get<double>(), 50.01, 1e-6);
    EXPECT_NEAR(p["longitude"].get<double>(), 36.03, 1e-6);
  }
  EXPECT_TRUE(aid) << "the aid to navigation";
}

}  // namespace
