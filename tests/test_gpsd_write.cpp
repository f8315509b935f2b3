// nmea_write against gpsd 3.22, once per version: the test serves a four-constellation state
// over TCP, an epoch each second of its time, gpsd reads it as tcp://, and gpsd's TPV and SKY
// must give the state back: time to the millisecond, position, altitude, speed, track, mode,
// and every satellite with its gnssid, svid, sigid, elevation, azimuth, SNR and used flag.
// gpsd's log, at its warning level, must say nothing of the input but what is allowed below.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nmea/write.h>
#include <poll.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gnss_states.h"
#include "gpsd_ids.h"
#include "processes.h"

namespace {

using nlohmann::json;
using nmea_test::Child;
using nmea_test::Clock;

// What gpsd 3.22 writes to its log that is allowed, with the reason. Anything else at its
// warning and error levels fails the test.
const struct {
  const char* text;
  const char* reason;
} kAllowedLog[] = {
    {"unable to connect to the DBUS", "this machine has no system bus"},
    {"received terminating signal", "the test ends gpsd"},
    {"exiting", "the test ends gpsd"},
    {"shmctl for IPC_RMID failed", "gpsd's shared memory, not the input"},
    {"xxGSV field 3 value of",
     "in the first cycle gpsd counts a talker's second-signal GSV set with its first one, "
     "before it knows that the receiver sends a set per signal; from the second cycle on it "
     "does not"},
};

// Serves epochs of `g` on a loopback port, one each 200 ms of real time and one second of the
// state's time, from `start` on.
class Feed {
 public:
  Feed(const nmea_gnss& g, int version, std::time_t start)
      : g_(g), version_(version), start_(start) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~Feed() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }

  // The state of epoch `k`.
  std::unique_ptr<nmea_gnss> epoch(int k) const {
    auto g = std::make_unique<nmea_gnss>(g_);
    const std::time_t t = start_ + k;
    std::tm tm;
    gmtime_r(&t, &tm);
    g->time = {tm.tm_hour, tm.tm_min, tm.tm_sec, 250, 2};
    g->date = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    return g;
  }

 private:
  void serve() {
    pollfd ready = {listener_, POLLIN, 0};
    while (!stop_ && poll(&ready, 1, 100) <= 0) {
    }
    if (stop_) return;
    const int fd = accept(listener_, nullptr, nullptr);
    const nmea_write_options options = {version_, 0};
    for (int k = 0; k < 60 && !stop_; ++k) {
      char area[8192];
      const int n =
          nmea_write(area, sizeof area, epoch(k).get(), NMEA_WRITE_ALL, &options, nullptr);
      if (send(fd, area, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    close(fd);
  }

  nmea_gnss g_;
  int version_;
  std::time_t start_;
  int listener_;
  int port_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The satellites of `g` as gpsd should list them: in 2.3, each satellite once, on its first
// signal, without a signal ID, and only GPS's, SBAS's and GLONASS's, which 2.3 numbers. The
// differences allowed, with their reason:
// - gpsd 3.22 reads GPS's signals 4, 7 and 8 (L2 P, L5) as its sigid 0, L1's, and keeps the last
//   GPGSV set of those: L1's, which nmea_write sends last of them, so that it is L1's that
//   gpsd keeps whole and those signals that it does not list.
std::map<nmea_test::GpsdId, const nmea_gnss_satellite*> expected_sky(const nmea_gnss& g, bool ids) {
  std::map<nmea_test::GpsdId, const nmea_gnss_satellite*> sky;
  for (int i = 0; i < g.satellite_count; ++i) {
    const nmea_gnss_satellite& s = g.satellites[i];
    const bool gps_as_l1 = s.system == NMEA_SYSTEM_GPS && (s.signal == 4 || s.signal >= 7);
    if (ids && gps_as_l1) continue;
    const bool in_23 = s.system == NMEA_SYSTEM_GPS || s.system == NMEA_SYSTEM_GLONASS ||
                       (s.system == NMEA_SYSTEM_SBAS && s.id <= 151);
    if (!ids && !in_23) continue;
    nmea_test::GpsdId id = nmea_test::gpsd_id(s);
    if (!ids) {
      id.sigid = 0;
      if (sky.count(id)) continue;
    }
    sky[id] = &g.satellites[i];
  }
  return sky;
}

class GpsdReads : public testing::TestWithParam<int> {};

TEST_P(GpsdReads, EveryValueOfAnEpoch) {
  if (!nmea_test::on_path("gpsd") || !nmea_test::on_path("gpspipe")) {
    if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) FAIL() << "gpsd or gpspipe is missing";
    GTEST_SKIP() << "no gpsd here (Debian's gpsd and gpsd-clients)";
  }
  const int version = GetParam();
  const bool ids = version != NMEA_VERSION_2_3;
  const auto state = nmea_test::four_constellations();
  // GPS L5 on four of the ten: a set that gpsd 3.22 would keep in the place of L1's, were it
  // sent after it.
  for (int i = 1; i <= 4; ++i) {
    nmea_test::add_satellite(state.get(), NMEA_SYSTEM_GPS, 3 * i, 7, 10 + 5 * i, 30 * i, 10 + i,
                             true);
  }
  const std::time_t start = std::time(nullptr);  // gpsd wants a recent date
  Feed feed(*state, version, start);

  const int gpsd_port = nmea_test::free_port();
  const std::string base =
      "/tmp/nmeakit-gpsd-write-" + std::to_string(getpid()) + "-" + std::to_string(version);
  const std::string log_path = base + ".log";
  const int log_fd = open(log_path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  ASSERT_GE(log_fd, 0);
  Child gpsd({"gpsd", "-N", "-n", "-b", "-D", "1", "-S", std::to_string(gpsd_port), "-F",
              base + ".sock", "tcp://127.0.0.1:" + std::to_string(feed.port())},
             -1, log_fd);
  close(log_fd);
  ASSERT_TRUE(gpsd.started());
  ASSERT_TRUE(nmea_test::wait_for_port(gpsd_port, gpsd, std::chrono::seconds(10)))
      << "gpsd listens";

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  Child gpspipe({"gpspipe", "-w", "-x", "30", "127.0.0.1:" + std::to_string(gpsd_port)},
                pipe_fds[1]);
  close(pipe_fds[1]);
  ASSERT_TRUE(gpspipe.started());

  // The reports of the fourth epoch gpsd gives, so that its first cycle is behind it.
  const std::size_t satellites = expected_sky(*state, ids).size();
  json tpv, sky;
  int epochs = 0;
  std::string pending, last_time;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while ((tpv.is_null() || sky.is_null()) && Clock::now() < end) {
    pollfd ready = {pipe_fds[0], POLLIN, 0};
    if (poll(&ready, 1, 500) <= 0) continue;
    char chunk[8192];
    const ssize_t n = read(pipe_fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      const json report = json::parse(pending.substr(0, nl), nullptr, false);
      if (report.is_discarded() || !report.contains("class")) continue;
      if (report["class"] == "TPV" && report.contains("time") && report["time"] != last_time) {
        last_time = report["time"];
        ++epochs;
      }
      if (epochs < 4) continue;
      if (report["class"] == "TPV" && tpv.is_null()) tpv = report;
      if (report["class"] == "SKY" && sky.is_null() && report.contains("satellites") &&
          report["satellites"].size() == satellites) {
        sky = report;
      }
    }
  }
  close(pipe_fds[0]);
  unlink((base + ".sock").c_str());
  ASSERT_FALSE(tpv.is_null()) << "no TPV from gpsd";
  ASSERT_FALSE(sky.is_null()) << "no SKY of " << satellites << " satellites from gpsd";

  // The epoch of that TPV, and the state it was written from.
  const std::string time = tpv["time"];
  std::tm tm = {};
  ASSERT_NE(strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr) << time;
  const long k = static_cast<long>(timegm(&tm) - start);
  ASSERT_GE(k, 0);
  ASSERT_LT(k, 60);
  EXPECT_EQ(time.substr(19), ".250Z") << "the milliseconds";
  const auto sent = feed.epoch(static_cast<int>(k));
  EXPECT_EQ(tpv.value("mode", 0), 3);
  const double minute = 0.0001 / 60;
  EXPECT_NEAR(tpv.value("lat", 0.0), sent->latitude, minute / 2 + 1e-9);
  EXPECT_NEAR(tpv.value("lon", 0.0), sent->longitude, minute / 2 + 1e-9);
  EXPECT_NEAR(tpv.value("altMSL", 0.0), sent->altitude, 0.05 + 1e-9);
  EXPECT_NEAR(tpv.value("speed", 0.0), sent->speed, 0.0005 * 1852 / 3600 + 1e-6);
  EXPECT_NEAR(tpv.value("track", 0.0), sent->course, 0.005 + 1e-9);

  EXPECT_NEAR(sky.value("pdop", 0.0), sent->pdop, 0.005 + 1e-9);
  EXPECT_NEAR(sky.value("hdop", 0.0), sent->hdop, 0.005 + 1e-9);
  EXPECT_NEAR(sky.value("vdop", 0.0), sent->vdop, 0.005 + 1e-9);
  auto expected = expected_sky(*sent, ids);
  for (const json& s : sky["satellites"]) {
    const nmea_test::GpsdId id{s["gnssid"], s["svid"], s.value("sigid", 0)};
    const std::string name = std::to_string(id.gnssid) + ":" + std::to_string(id.svid) +
                             " signal " + std::to_string(id.sigid);
    const auto found = expected.find(id);
    if (found == expected.end()) {
      ADD_FAILURE() << "gpsd lists " << name << ", which was not sent";
      continue;
    }
    const nmea_gnss_satellite& m = *found->second;
    EXPECT_EQ(s.value("el", -1.0), m.elevation) << name;
    EXPECT_EQ(s.value("az", -1.0), m.azimuth) << name;
    EXPECT_EQ(s.value("ss", -1.0), m.snr) << name;
    EXPECT_EQ(s.value("used", false), (m.flags & NMEA_SAT_USED) != 0) << name;
    expected.erase(found);
  }
  EXPECT_TRUE(expected.empty()) << expected.size() << " satellites sent that gpsd does not list";

  // Nothing in gpsd's log about the input.
  std::istringstream log(read_all(log_path));
  for (std::string line; std::getline(log, line);) {
    if (line.find(":WARN:") == std::string::npos && line.find(":ERROR:") == std::string::npos) {
      continue;
    }
    bool allowed = false;
    for (const auto& a : kAllowedLog) allowed = allowed || line.find(a.text) != std::string::npos;
    EXPECT_TRUE(allowed) << "gpsd: " << line;
  }
  unlink(log_path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Versions, GpsdReads,
                         testing::Values(NMEA_VERSION_4_11, NMEA_VERSION_4_10, NMEA_VERSION_2_3),
                         [](const testing::TestParamInfo<int>& info) {
                           return "v" + std::to_string(info.param);
                         });

}  // namespace
