// nmea-sim: a receiver moving along a geodesic, as NMEA 0183 sentences on standard output, a
// file, a TCP server or UDP, paced in real time at its update rate.
#include <nmea/nmea.h>

#include <CLI/CLI.hpp>

#include <unistd.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "output.h"
#include "track.h"

namespace {

std::atomic<bool> stop_requested{false};

void request_stop(int) { stop_requested = true; }

struct Settings {
  double latitude = 50.0;
  double longitude = 36.0;
  double course = 0.0;
  double speed = 10.0;
  std::string speed_unit = "knots";
  double rate = 1.0;
  long long count = -1;  // -1: until interrupted
  double duration = -1;
  std::string start = "now";
  int satellites = 8;
  nmea_sim::Receiver receiver;
  unsigned seed = 1;
  std::string checksum_case = "upper";
  std::string file = "-";
  std::string tcp;
  std::string udp;
  bool no_wait = false;
};

// "now", or ISO 8601 UTC such as 2026-12-20T12:00:00Z or 2026-12-20T12:00:00.5Z.
std::optional<double> parse_start(const std::string& text) {
  if (text == "now") {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
  }
  std::tm tm = {};
  const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  if (rest == nullptr) return std::nullopt;
  double fraction = 0;
  if (*rest == '.') {
    char* end = nullptr;
    fraction = std::strtod(rest, &end);
    rest = end;
  }
  if (*rest == 'Z') ++rest;
  if (*rest != '\0') return std::nullopt;
  return static_cast<double>(timegm(&tm)) + fraction;
}

std::string above_zero(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return *end == '\0' && value > 0 ? "" : "must be above 0: " + text;
}

std::string port_check(const std::string& address) {
  return nmea_sim::port_of(address) < 0 ? "port must be 1 to 65535: " + address : "";
}

void add_options(CLI::App& app, Settings& s) {
  app.add_option("--lat", s.latitude, "Start latitude, decimal degrees, north positive")
      ->check(CLI::Range(-90.0, 90.0))
      ->capture_default_str();
  app.add_option("--lon", s.longitude, "Start longitude, decimal degrees, east positive")
      ->check(CLI::Range(-180.0, 180.0))
      ->capture_default_str();
  app.add_option("--course", s.course, "Course over ground at the start, degrees true")
      ->check(CLI::Range(0.0, 360.0))
      ->capture_default_str();
  app.add_option("--speed", s.speed, "Speed over ground, in the unit of --speed-unit")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--speed-unit", s.speed_unit, "Unit of --speed: knots or kmh")
      ->check(CLI::IsMember({"knots", "kmh"}))
      ->capture_default_str();
  app.add_option("--rate", s.rate, "Updates per second, Hz, above 0")
      ->check(above_zero)
      ->capture_default_str();
  auto* count = app.add_option("--count", s.count, "Updates to write (default: until interrupted)")
                    ->check(CLI::NonNegativeNumber);
  app.add_option("--duration", s.duration, "Seconds to run, instead of --count")
      ->check(CLI::NonNegativeNumber)
      ->excludes(count);
  app.add_option("--start", s.start,
                 "UTC time of the first update: now, or ISO 8601 such as 2026-12-20T12:00:00Z")
      ->capture_default_str();
  app.add_option("--satellites", s.satellites, "Satellites in view, 0 to 12")
      ->check(CLI::Range(0, 12))
      ->capture_default_str();
  app.add_option("--fix-quality", s.receiver.fix_quality, "GGA fix quality: 0 none, 1 GPS, 2 DGPS")
      ->check(CLI::Range(0, 8))
      ->capture_default_str();
  app.add_option("--hdop", s.receiver.hdop, "Horizontal dilution of precision")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--vdop", s.receiver.vdop, "Vertical dilution of precision")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--pdop", s.receiver.pdop, "Position dilution of precision")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--altitude", s.receiver.altitude, "Antenna altitude, metres")
      ->capture_default_str();
  app.add_option("--seed", s.seed, "Seed of the simulated sky")->capture_default_str();
  app.add_option("--checksum-case", s.checksum_case,
                 "Hex digits of the checksums: upper (what NMEA 0183 equipment expects) or lower")
      ->check(CLI::IsMember({"upper", "lower"}))
      ->capture_default_str();
  auto* file = app.add_option("--output", s.file, "File to write, - for standard output")
                   ->capture_default_str();
  auto* tcp = app.add_option("--tcp", s.tcp,
                             "Serve TCP clients on [ADDRESS:]PORT; ADDRESS 127.0.0.1 and PORT "
                             "10110 when left out")
                  ->expected(0, 1)
                  ->check(port_check);
  auto* udp = app.add_option("--udp", s.udp, "Send UDP datagrams to HOST:PORT")->check(port_check);
  file->excludes(tcp)->excludes(udp);
  tcp->excludes(udp);
  app.add_flag("--no-wait", s.no_wait, "Write as fast as possible instead of in real time");
}

std::unique_ptr<nmea_sim::Output> open_output(const CLI::App& app, const Settings& s) {
  if (app.count("--tcp") > 0) return nmea_sim::open_tcp_server(s.tcp.empty() ? "10110" : s.tcp);
  if (!s.udp.empty()) return nmea_sim::open_udp(s.udp);
  return nmea_sim::open_file(s.file);
}

// The library writes lower-case hex; NMEA 0183 equipment (gpsd 3.22 among it) expects upper.
void upper_case_checksums(char* text, int length) {
  for (int i = 0; i + 2 < length; ++i) {
    if (text[i] == '*') {
      text[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
      text[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2])));
    }
  }
}

// "written of total", on a terminal only, overwriting itself.
void show_progress(long long written, long long total) {
  std::fprintf(stderr, "\rnmea-sim: %lld of %lld updates", written, total);
  if (written == total) std::fputc('\n', stderr);
}

int run(const CLI::App& app, const Settings& s) {
  const std::optional<double> start = parse_start(s.start);
  if (!start) {
    std::fprintf(stderr, "nmea-sim: --start: not a time: %s\n", s.start.c_str());
    return 2;
  }
  std::unique_ptr<nmea_sim::Output> output;
  try {
    output = open_output(app, s);
  } catch (const nmea_sim::OutputError& e) {
    std::fprintf(stderr, "nmea-sim: %s\n", e.what());
    return 1;
  }
  nmea_sim::Receiver receiver = s.receiver;
  receiver.speed_knots = s.speed_unit == "kmh" ? s.speed / NMEA_KMH_PER_KNOT : s.speed;
  const nmea_sim::Track track({s.latitude, s.longitude, s.course}, receiver.speed_knots);
  const nmea_sim::Sky sky(s.satellites, s.seed);
  const long long total = s.duration >= 0 ? static_cast<long long>(s.duration * s.rate) : s.count;
  const bool progress = total > 0 && s.file != "-" && app.count("--tcp") == 0 && s.udp.empty() &&
                        isatty(STDERR_FILENO) != 0;

  timespec first;
  clock_gettime(CLOCK_MONOTONIC, &first);
  char batch[4096];
  for (long long k = 0; !stop_requested && (total < 0 || k < total); ++k) {
    const double seconds = static_cast<double>(k) / s.rate;
    const nmea_info info = nmea_sim::state_at(track, sky, receiver, *start, seconds);
    const int n = nmea_generate(batch, sizeof batch, &info, NMEA_MASK_ALL);
    if (s.checksum_case == "upper") upper_case_checksums(batch, n);
    output->write({batch, static_cast<std::size_t>(n)});
    if (progress) show_progress(k + 1, total);
    if (s.no_wait) continue;
    const double next = static_cast<double>(k + 1) / s.rate;
    timespec wake = first;
    wake.tv_sec += static_cast<time_t>(next);
    wake.tv_nsec +=
        static_cast<long>((next - static_cast<double>(static_cast<time_t>(next))) * 1e9);
    if (wake.tv_nsec >= 1000000000) {
      wake.tv_sec += 1;
      wake.tv_nsec -= 1000000000;
    }
    // A signal ends the sleep early; the loop then sees the request to stop.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "nmea-sim: a simulated GPS receiver on a geodesic of the WGS84 ellipsoid, "
      "writing GGA, GSA, GSV, RMC and VTG sentences at its update rate"};
  app.set_version_flag("--version", std::string("nmea-sim (nmeakit) ") + NMEAKIT_VERSION);
  Settings settings;
  add_options(app, settings);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::fprintf(stderr, "nmea-sim: %s\nRun with --help for the options.\n", e.what());
    return 2;
  }
  struct sigaction action = {};
  action.sa_handler = request_stop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return run(app, settings);
}
