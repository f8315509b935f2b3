// nmea-sim against gpsd, the daemon most Linux navigation software reads from: the simulator
// serves TCP on a free loopback port, gpsd reads it as tcp://, gpspipe prints gpsd's JSON
// reports, and the fix and sky in them must be what the simulator sent. Every wait is
// bounded, and every process started is ended by its id, on failure too.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "processes.h"
#include "track.h"

namespace {

using nmea_test::Child;
using nmea_test::Clock;
using nmea_test::free_port;
using nmea_test::on_path;
using nmea_test::wait_for_port;

// A number after "key": in a JSON line; NaN when it is not there.
double number(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return NAN;
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// The "time" of a JSON report as seconds since the epoch; NaN when absent.
double time_of(const std::string& json) {
  const std::size_t at = json.find("\"time\":\"");
  if (at == std::string::npos) return NAN;
  std::tm tm = {};
  const char* rest = strptime(json.c_str() + at + 8, "%Y-%m-%dT%H:%M:%S", &tm);
  if (rest == nullptr) return NAN;
  const double fraction = *rest == '.' ? std::strtod(rest, nullptr) : 0.0;
  return static_cast<double>(timegm(&tm)) + fraction;
}

std::set<int> prns_of(const std::string& json) {
  std::set<int> prns;
  for (std::size_t at = json.find("\"PRN\":"); at != std::string::npos;
       at = json.find("\"PRN\":", at + 1)) {
    prns.insert(std::atoi(json.c_str() + at + 6));
  }
  return prns;
}

TEST(Gpsd, DecodesTheSimulatorsFeed) {
  if (!on_path("gpsd") || !on_path("gpspipe")) {
    if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) FAIL() << "gpsd or gpspipe is missing";
    GTEST_SKIP() << "no gpsd here (Debian's gpsd and gpsd-clients)";
  }
  constexpr double kLatitude = 50.1, kLongitude = 36.2, kCourse = 45.0, kKnots = 20.0, kRate = 2.0;
  constexpr int kSatellites = 9, kSeed = 7;
  const double start = static_cast<double>(std::time(nullptr));  // gpsd wants a recent date
  const int sim_port = free_port(), gpsd_port = free_port();
  const std::string socket_file = "/tmp/nmeakit-gpsd-" + std::to_string(getpid()) + ".sock";

  std::tm start_tm;
  const std::time_t start_seconds = static_cast<std::time_t>(start);
  gmtime_r(&start_seconds, &start_tm);
  char start_text[32];
  std::strftime(start_text, sizeof start_text, "%Y-%m-%dT%H:%M:%SZ", &start_tm);
  Child sim({NMEA_SIM_PATH,
             "--tcp",
             "127.0.0.1:" + std::to_string(sim_port),
             "--rate",
             "2",
             "--lat",
             "50.1",
             "--lon",
             "36.2",
             "--course",
             "45",
             "--speed",
             "20",
             "--start",
             start_text,
             "--satellites",
             std::to_string(kSatellites),
             "--seed",
             std::to_string(kSeed),
             "--duration",
             "60"});
  ASSERT_TRUE(sim.started());
  ASSERT_TRUE(wait_for_port(sim_port, sim, std::chrono::seconds(5))) << "nmea-sim listens";

  Child gpsd({"gpsd", "-N", "-n", "-b", "-S", std::to_string(gpsd_port), "-F", socket_file,
              "tcp://127.0.0.1:" + std::to_string(sim_port)});
  ASSERT_TRUE(gpsd.started());
  ASSERT_TRUE(wait_for_port(gpsd_port, gpsd, std::chrono::seconds(10))) << "gpsd listens";

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  Child gpspipe({"gpspipe", "-w", "-x", "30", "127.0.0.1:" + std::to_string(gpsd_port)},
                pipe_fds[1]);
  close(pipe_fds[1]);
  ASSERT_TRUE(gpspipe.started());

  // Reports until a 3D fix and a sky with all satellites, for 30 seconds at the most.
  std::string tpv, sky, pending;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while ((tpv.empty() || sky.empty()) && Clock::now() < end) {
    pollfd ready = {pipe_fds[0], POLLIN, 0};
    if (poll(&ready, 1, 500) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(pipe_fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      const std::string line = pending.substr(0, nl);
      if (line.find("\"class\":\"TPV\"") != std::string::npos && number(line, "mode") == 3 &&
          !std::isnan(number(line, "track"))) {
        tpv = line;
      }
      if (line.find("\"class\":\"SKY\"") != std::string::npos &&
          prns_of(line).size() == static_cast<std::size_t>(kSatellites)) {
        sky = line;
      }
    }
  }
  close(pipe_fds[0]);
  unlink(socket_file.c_str());
  ASSERT_FALSE(tpv.empty()) << "no 3D fix from gpsd";
  ASSERT_FALSE(sky.empty()) << "no sky view from gpsd";
  std::printf("gpsd reported: %s\n", tpv.c_str());

  // The update of that time, as the simulator computed it.
  const double time = time_of(tpv);
  const double update = std::round((time - start) * kRate);
  EXPECT_NEAR(time, start + update / kRate, 0.01) << "a time of one of the updates";
  const double seconds = update / kRate;
  const nmea_sim::Point sent =
      nmea_sim::Track({kLatitude, kLongitude, kCourse}, kKnots).at(seconds);
  constexpr double kMinutesDecimals = 0.0001 / 60 + 1e-9;  // ddmm.mmmm
  EXPECT_NEAR(number(tpv, "lat"), sent.latitude, kMinutesDecimals);
  EXPECT_NEAR(number(tpv, "lon"), sent.longitude, kMinutesDecimals);
  EXPECT_NEAR(number(tpv, "speed"), kKnots * 1852.0 / 3600.0, 0.05 * 1852.0 / 3600.0 + 1e-3)
      << "m/s, from a speed written with one decimal";
  EXPECT_NEAR(number(tpv, "track"), sent.course, 0.05 + 1e-6);

  std::set<int> simulated;
  for (const nmea_satellite& s : nmea_sim::Sky(kSatellites, kSeed).at(seconds))
    simulated.insert(s.prn);
  EXPECT_EQ(prns_of(sky), simulated);
}

}  // namespace
