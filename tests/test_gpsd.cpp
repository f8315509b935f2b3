// nmea-sim against gpsd, the daemon most Linux navigation software reads from, over TCP, UDP
// and a pseudo-terminal: a route of waypoints with an outage under four constellations. gpsd's
// TPVs must follow the route, its mode drop for the outage and come back, its SKY list the
// simulated satellites, and the DOPs it computes from their geometry agree with the simulator's.
// Every wait is bounded, and every process started is ended by its id.
#include <gtest/gtest.h>
#include <poll.h>

#include <GeographicLib/Geodesic.hpp>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gpsd_ids.h"
#include "processes.h"
#include "receiver.h"
#include "route.h"

namespace {

using nlohmann::json;
using nmea_test::Child;
using nmea_test::Clock;

constexpr double kSpeed = 8.0;  // metres per second along the route
const std::vector<std::string> kWaypoints = {"50.0,36.0", "50.002,36.0", "50.002,36.003"};

// Reads lines of a child's output until `done` says so or `seconds` pass.
template <typename Done>
void read_lines(int fd, int seconds, Done done) {
  std::string pending;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char chunk[8192];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return;
    pending.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      if (done(pending.substr(0, nl))) return;
    }
  }
}

struct GpsdRun {
  std::vector<json> tpvs;  // with a time
  json sky;                // the last with satellites and gpsd's own DOPs before the outage
  std::string sky_time;    // the time of the TPV before it
};

// nmea-sim feeding gpsd by `how` (tcp, udp or pty), until gpsd has reported the outage and
// the fix after it.
GpsdRun run_through(const std::string& how, const std::string& start) {
  GpsdRun run;
  int err_pipe[2];
  if (pipe(err_pipe) != 0) return run;
  std::vector<std::string> sim = {
      NMEA_SIM_PATH,        "--start", start,      "--rate", "2",
      "--duration",         "16",      "--outage", "5+3",    "--sentences",
      "RMC,GGA,GSA,GSV,VTG"};
  for (const std::string& w : kWaypoints) sim.insert(sim.end(), {"--waypoint", w});
  sim.insert(sim.end(), {"--speed", std::to_string(kSpeed * 3600 / 1852)});
  int udp_port = 0;
  if (how == "tcp") sim.insert(sim.end(), {"--tcp", "127.0.0.1:0", "--wait-for-client"});
  if (how == "udp") {
    udp_port = nmea_test::free_port();
    sim.insert(sim.end(), {"--udp", "127.0.0.1:" + std::to_string(udp_port)});
  }
  if (how == "pty") sim.push_back("--pty");
  // The device, from what nmea-sim says on standard error; UDP: gpsd listens first.
  std::unique_ptr<Child> gpsd;
  const int gpsd_port = nmea_test::free_port();
  const std::string socket_file =
      "/tmp/nmeakit-sim-" + std::to_string(getpid()) + "-" + how + ".sock";
  const auto start_gpsd = [&](const std::string& device) {
    gpsd = std::make_unique<Child>(std::vector<std::string>{
        "gpsd", "-N", "-n", "-b", "-S", std::to_string(gpsd_port), "-F", socket_file, device});
  };
  if (how == "udp") start_gpsd("udp://127.0.0.1:" + std::to_string(udp_port));
  if (how == "udp") nmea_test::wait_for_port(gpsd_port, *gpsd, std::chrono::seconds(10));
  Child simulator(sim, -1, err_pipe[1]);
  close(err_pipe[1]);
  if (how != "udp") {
    read_lines(err_pipe[0], 10, [&](const std::string& line) {
      const std::size_t tcp = line.find("serving TCP on ");
      const std::size_t pty = line.find("pseudo-terminal ");
      if (tcp != std::string::npos) start_gpsd("tcp://" + line.substr(tcp + 15));
      if (pty != std::string::npos) start_gpsd(line.substr(pty + 16));
      return gpsd != nullptr;
    });
    if (gpsd == nullptr) return run;
    nmea_test::wait_for_port(gpsd_port, *gpsd, std::chrono::seconds(10));
  }
  int out_pipe[2];
  if (pipe(out_pipe) != 0) return run;
  Child gpspipe({"gpspipe", "-w", "-x", "40", "127.0.0.1:" + std::to_string(gpsd_port)},
                out_pipe[1]);
  close(out_pipe[1]);
  bool lost = false;
  read_lines(out_pipe[0], 40, [&](const std::string& line) {
    const json report = json::parse(line, nullptr, false);
    if (report.is_discarded() || !report.contains("class")) return false;
    if (report["class"] == "TPV" && report.contains("time")) {
      run.tpvs.push_back(report);
      lost = lost || report.value("mode", 0) == 1;
      return lost && report.value("mode", 0) == 3;  // the fix back after the outage
    }
    if (report["class"] == "SKY" && report.contains("satellites") && !lost &&
        report.contains("xdop") && !run.tpvs.empty()) {
      run.sky = report;
      run.sky_time = run.tpvs.back()["time"];
    }
    return false;
  });
  close(out_pipe[0]);
  close(err_pipe[0]);
  unlink(socket_file.c_str());
  return run;
}

std::string utc_text(std::time_t t) {
  std::tm tm;
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

double seconds_of(const std::string& time) {
  std::tm tm = {};
  const char* rest = strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  return static_cast<double>(timegm(&tm)) + (rest && *rest == '.' ? std::strtod(rest, nullptr) : 0);
}

class GpsdReadsTheSimulator : public testing::TestWithParam<std::string> {};

TEST_P(GpsdReadsTheSimulator, RouteOutageSkyAndDops) {
  if (!nmea_test::on_path("gpsd") || !nmea_test::on_path("gpspipe")) {
    if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) FAIL() << "gpsd or gpspipe is missing";
    GTEST_SKIP() << "no gpsd here (Debian's gpsd and gpsd-clients)";
  }
  const std::time_t start = std::time(nullptr);  // gpsd wants a recent date
  const GpsdRun run = run_through(GetParam(), utc_text(start));
  ASSERT_FALSE(run.tpvs.empty()) << "no TPV from gpsd";
  ASSERT_FALSE(run.sky.is_null()) << "no SKY from gpsd";

  // The same route and receiver as the simulator's.
  std::vector<nmea_sim::Waypoint> points;
  for (const std::string& w : kWaypoints) points.push_back(nmea_sim::parse_waypoint(w));
  const nmea_sim::Route route = nmea_sim::Route::through(points, kSpeed, 3.0, false);
  nmea_sim::ReceiverSettings settings;
  settings.systems = (1u << NMEA_SYSTEM_GPS) | (1u << NMEA_SYSTEM_GLONASS) |
                     (1u << NMEA_SYSTEM_GALILEO) | (1u << NMEA_SYSTEM_BEIDOU);
  settings.outages = {{5, 3}};
  const nmea_sim::Receiver receiver(route, settings);

  bool fixed_before = false, lost = false, fixed_after = false;
  for (const json& tpv : run.tpvs) {
    const double t = seconds_of(tpv["time"]) - static_cast<double>(start);
    const int mode = tpv.value("mode", 0);
    if (t >= 5 && t < 8) {
      EXPECT_EQ(mode, 1) << "in the outage, at " << t << " s";
      lost = lost || mode == 1;
      continue;
    }
    if (mode != 3) continue;
    (lost ? fixed_after : fixed_before) = true;
    const nmea_sim::Fix f = route.at(t);
    double off = 0;
    GeographicLib::Geodesic::WGS84().Inverse(tpv["lat"], tpv["lon"], f.latitude, f.longitude, off);
    EXPECT_LT(off, 0.2) << "metres from the route at " << t << " s";
  }
  EXPECT_TRUE(fixed_before && lost && fixed_after) << "a fix, the outage, a fix again";

  // The sky of the SKY's epoch, satellite by satellite.
  const double t = seconds_of(run.sky_time) - static_cast<double>(start);
  auto sent = std::make_unique<nmea_gnss>();
  receiver.state(sent.get(), static_cast<long long>(start) * 1000, t, 0, nmea_sim::Noise(0, 60, 1));
  std::map<nmea_test::GpsdId, const nmea_gnss_satellite*> expected;
  for (int i = 0; i < sent->satellite_count; ++i)
    expected[nmea_test::gpsd_id(sent->satellites[i])] = &sent->satellites[i];
  for (const json& s : run.sky["satellites"]) {
    const nmea_test::GpsdId id{s["gnssid"], s["svid"], s.value("sigid", 0)};
    const auto found = expected.find(id);
    if (found == expected.end()) {
      ADD_FAILURE() << "gpsd lists " << id.gnssid << ":" << id.svid << ", not simulated at " << t
                    << " s";
      continue;
    }
    // Within a degree: gpsd stamps a SKY with the time of the latest sentence, which under load
    // may be the next epoch's, and a satellite moves up to a degree of its rounding in one.
    EXPECT_NEAR(s.value("el", -1.0), found->second->elevation, 1.0);
    EXPECT_NEAR(s.value("az", -1.0), found->second->azimuth, 1.0);
    EXPECT_EQ(s.value("used", false), (found->second->flags & NMEA_SAT_USED) != 0);
    expected.erase(found);
  }
  EXPECT_TRUE(expected.empty()) << expected.size() << " simulated satellites gpsd does not list";

  // gpsd's own dilutions from the satellites' geometry against the simulator's.
  const double xdop = run.sky["xdop"];
  const double ydop = run.sky["ydop"];
  const double gdop = run.sky["gdop"];
  const double tdop = run.sky["tdop"];
  const double hdop = run.sky["hdop"];
  const double pdop = run.sky["pdop"];
  EXPECT_NEAR(std::hypot(xdop, ydop) / hdop, 1.0, 0.05);
  EXPECT_NEAR(std::sqrt(gdop * gdop - tdop * tdop) / pdop, 1.0, 0.05);
  std::printf("%s: gpsd's HDOP from the geometry %.3f, the simulator's %.2f; PDOP %.3f and %.2f\n",
              GetParam().c_str(), std::hypot(xdop, ydop), hdop,
              std::sqrt(gdop * gdop - tdop * tdop), pdop);
}

INSTANTIATE_TEST_SUITE_P(Outputs, GpsdReadsTheSimulator, testing::Values("tcp", "udp", "pty"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
