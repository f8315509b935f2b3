// nmea-sim: a simulated GNSS receiver on the WGS84 ellipsoid (along a geodesic, or a route of
// waypoints or a GPX track) under the nominal GPS, GLONASS, Galileo and BeiDou constellations,
// writing conformant NMEA 0183 at its update rate to files, TCP clients, UDP and
// pseudo-terminals at once; or replaying a recorded log at the pace of its own timestamps.
#include <nmea/write.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "output.h"
#include "receiver.h"
#include "replay.h"
#include "route.h"

namespace {

std::atomic<bool> stop_requested{false};

void request_stop(int) { stop_requested = true; }

constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;

// ---- Checking the options: the value and its range, in plain numbers ----

// A check that the whole text is a finite number from `low` to `high` `unit`.
CLI::Validator number_in(double low, double high, const std::string& unit) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(value)) {
          return "not a number: " + text;
        }
        if (value < low || value > high) {
          std::ostringstream range;
          range << text << " is not in " << low << " to " << high << (unit.empty() ? "" : " ")
                << unit;
          return range.str();
        }
        return "";
      },
      "", "");
}

// A check that the whole text is a whole number from 0 to `high`.
CLI::Validator whole_in(long long high, const std::string& unit) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        if (text.empty() || text.size() > 18 ||
            text.find_first_not_of("0123456789") != std::string::npos) {
          return "not a whole number from 0 to " + std::to_string(high) + ": " + text;
        }
        if (std::stoll(text) > high) {
          return text + " is not in 0 to " + std::to_string(high) + " " + unit;
        }
        return "";
      },
      "", "");
}

// START+DURATION in seconds from the start of the run.
CLI::Validator window_check() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::size_t plus = text.find('+');
        double start = 0, duration = 0;
        char* end = nullptr;
        bool ok = plus != std::string::npos;
        if (ok) {
          const std::string first = text.substr(0, plus);
          start = std::strtod(first.c_str(), &end);
          ok = *end == '\0' && plus > 0 && std::isfinite(start) && start >= 0;
        }
        if (ok) {
          duration = std::strtod(text.c_str() + plus + 1, &end);
          ok = *end == '\0' && text.size() > plus + 1 && std::isfinite(duration) && duration > 0;
        }
        return ok ? "" : "expected START+DURATION, seconds from the start, such as 60+30: " + text;
      },
      "", "");
}

nmea_sim::Window window_of(const std::string& text) {
  const std::size_t plus = text.find('+');
  return {std::strtod(text.substr(0, plus).c_str(), nullptr),
          std::strtod(text.c_str() + plus + 1, nullptr)};
}

constexpr long long kFirstMs = 946684800000LL;  // 2000-01-01T00:00:00Z
constexpr long long kEndMs = 4102444800000LL;   // 2100-01-01T00:00:00Z

// "now", or ISO 8601 UTC to the millisecond within 2000 to 2099 (the years RMC can date).
std::optional<long long> parse_start(const std::string& text, std::string* why) {
  if (text == "now") {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  }
  *why =
      "--start: expected now or YYYY-MM-DDTHH:MM:SS[.sss]Z, such as 2026-12-20T12:00:00Z: " + text;
  std::tm tm = {};
  const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  if (rest == nullptr) return std::nullopt;
  int ms = 0;
  if (*rest == '.') {
    int digits = 0;
    for (++rest; *rest >= '0' && *rest <= '9'; ++rest, ++digits) {
      if (digits < 3) ms = ms * 10 + (*rest - '0');
    }
    if (digits == 0) return std::nullopt;
    for (int d = digits; d < 3; ++d) ms *= 10;
  }
  if (*rest == 'Z') ++rest;
  if (*rest != '\0') return std::nullopt;
  const long long at = static_cast<long long>(timegm(&tm)) * 1000 + ms;
  if (at < kFirstMs || at >= kEndMs) {
    *why = "--start: " + text + " is not in 2000-01-01T00:00:00Z to 2099-12-31T23:59:59.999Z";
    return std::nullopt;
  }
  return at;
}

// ---- The options ----

struct Settings {
  double latitude = 50.0, longitude = 36.0, course = 0.0, speed = 10.0, altitude = 50.0;
  std::string speed_unit = "knots";
  std::vector<std::string> waypoints;
  std::string route;
  double turn_rate = 3.0;
  bool loop = false;
  double rate = 1.0;
  long long count = -1;
  double duration = -1;
  std::string start = "now";
  bool no_wait = false;
  std::vector<std::string> constellations = {"gps", "glonass", "galileo", "beidou"};
  bool signals = false;
  nmea_sim::ReceiverSettings receiver;
  std::vector<std::string> outages, degraded;
  std::string version = "4.11";
  std::vector<std::string> sentences = {"RMC", "GGA", "GSA", "GSV", "VTG"};
  std::vector<std::string> files;
  std::vector<std::string> tcp, udp;
  int ptys = 0;
  bool wait_for_client = false;
  // replay
  std::string log;
  double speed_factor = 1.0;
};

const struct {
  const char* name;
  int kind;
} kKinds[] = {{"GGA", NMEA_KIND_GGA}, {"GSA", NMEA_KIND_GSA}, {"GSV", NMEA_KIND_GSV},
              {"RMC", NMEA_KIND_RMC}, {"VTG", NMEA_KIND_VTG}, {"GNS", NMEA_KIND_GNS},
              {"GLL", NMEA_KIND_GLL}, {"ZDA", NMEA_KIND_ZDA}, {"GST", NMEA_KIND_GST}};

const struct {
  const char* name;
  int system;
} kSystems[] = {{"gps", NMEA_SYSTEM_GPS},
                {"glonass", NMEA_SYSTEM_GLONASS},
                {"galileo", NMEA_SYSTEM_GALILEO},
                {"beidou", NMEA_SYSTEM_BEIDOU}};

void add_output_options(CLI::App& app, Settings& s) {
  app.add_option("--output", s.files, "File to write, - for standard output (repeatable)");
  app.add_option("--tcp", s.tcp,
                 "Serve TCP clients on [HOST:]PORT, HOST 127.0.0.1 when left out, PORT 0 for any "
                 "free one (repeatable)");
  app.add_option("--udp", s.udp, "Send a UDP datagram a update to HOST:PORT (repeatable)");
  app.add_flag("--pty", s.ptys, "Write to a pseudo-terminal and say its path (repeatable)");
  app.add_flag("--wait-for-client", s.wait_for_client, "Start once a TCP client has connected");
}

void add_options(CLI::App& app, Settings& s) {
  app.add_option("--lat", s.latitude, "Start latitude, decimal degrees, north positive")
      ->check(number_in(-90, 90, "degrees"))
      ->capture_default_str();
  app.add_option("--lon", s.longitude, "Start longitude, decimal degrees, east positive")
      ->check(number_in(-180, 180, "degrees"))
      ->capture_default_str();
  app.add_option("--course", s.course, "Course over ground at the start, degrees true")
      ->check(number_in(0, 360, "degrees"))
      ->capture_default_str();
  app.add_option("--speed", s.speed, "Speed over ground, in the unit of --speed-unit")
      ->check(number_in(0, 2000, "(knots, or km/h with --speed-unit kmh)"))
      ->capture_default_str();
  app.add_option("--speed-unit", s.speed_unit,
                 "Unit of --speed and of waypoints' speeds: knots or kmh")
      ->check(CLI::IsMember({"knots", "kmh"}))
      ->capture_default_str();
  app.add_option("--altitude", s.altitude, "Antenna altitude above mean sea level, metres")
      ->check(number_in(-1000, 100000, "metres"))
      ->capture_default_str();
  auto* waypoint =
      app.add_option("--waypoint", s.waypoints,
                     "A point of the route, LAT,LON[,SPEED[,WAIT]]: degrees, the speed "
                     "of the leg that leaves it, seconds stopped there (repeatable)");
  auto* route =
      app.add_option("--route", s.route, "A GPX file of the route; with times, its timing")
          ->check(CLI::ExistingFile);
  waypoint->excludes(route);
  app.add_option("--turn-rate", s.turn_rate, "Turn rate at waypoints, degrees per second")
      ->check(number_in(0.1, 180, "degrees per second"))
      ->capture_default_str();
  app.add_flag("--loop", s.loop, "Back to the route's first point, and round again");
  app.add_option("--rate", s.rate, "Updates per second, Hz")
      ->check(number_in(0.01, 100, "Hz"))
      ->capture_default_str();
  auto* count = app.add_option("--count", s.count, "Updates to write (default: until interrupted)")
                    ->check(whole_in(1000000000, "updates"));
  app.add_option("--duration", s.duration, "Seconds to cover, 0 to D inclusive, instead of --count")
      ->check(number_in(0, 1e8, "seconds"))
      ->excludes(count);
  app.add_option("--start", s.start,
                 "UTC time of the first update: now, or ISO 8601 such as 2026-12-20T12:00:00Z")
      ->capture_default_str();
  app.add_flag("--no-wait", s.no_wait, "Write as fast as possible instead of in real time");
  app.add_option("--constellations", s.constellations, "Constellations tracked")
      ->delimiter(',')
      ->check(CLI::IsMember({"gps", "glonass", "galileo", "beidou"}))
      ->capture_default_str();
  app.add_flag("--signals", s.signals, "Second frequencies too: GPS L5, Galileo E5a, BeiDou B2a");
  app.add_option("--mask", s.receiver.mask,
                 "Elevation mask, degrees: satellites below are not used")
      ->check(number_in(0, 89, "degrees"))
      ->capture_default_str();
  app.add_option("--fix-quality", s.receiver.fix_quality,
                 "GGA quality of a fix: 1 GPS, 2 differential, 4 RTK fixed, 5 RTK float; 0 none")
      ->check(CLI::Range(0, 8))
      ->capture_default_str();
  app.add_option("--noise", s.receiver.noise, "Sigma of the position noise, metres (Gauss-Markov)")
      ->check(number_in(0, 1000, "metres"))
      ->capture_default_str();
  app.add_option("--noise-time", s.receiver.noise_time, "Correlation time of the noise, seconds")
      ->check(number_in(1, 86400, "seconds"))
      ->capture_default_str();
  app.add_option("--seed", s.receiver.seed, "Seed of the noise and the signal levels")
      ->capture_default_str();
  app.add_option("--outage", s.outages,
                 "No fix from START for DURATION seconds, START+DURATION (repeatable)")
      ->check(window_check());
  app.add_option("--degraded", s.degraded,
                 "A street canyon from START for DURATION seconds: fewer satellites, higher DOP "
                 "(repeatable)")
      ->check(window_check());
  app.add_option("--nmea", s.version, "NMEA 0183 version: 4.11, 4.10 or 2.3")
      ->check(CLI::IsMember({"4.11", "4.10", "2.3"}))
      ->capture_default_str();
  app.add_option("--sentences", s.sentences, "Sentence kinds to write")
      ->delimiter(',')
      ->check(CLI::IsMember({"GGA", "GSA", "GSV", "RMC", "VTG", "GNS", "GLL", "ZDA", "GST"},
                            CLI::ignore_case))
      ->capture_default_str();
  add_output_options(app, s);
}

// ---- Running ----

struct Outputs {
  std::vector<std::unique_ptr<nmea_sim::Output>> all;

  void write(std::string_view sentences) {
    for (auto& o : all) o->write(sentences);
  }
  // Waits until monotonic `deadline`, taking new TCP clients meanwhile; false once asked to stop.
  bool wait_until(const timespec& deadline) {
    for (;;) {
      if (stop_requested) return false;
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const double left = static_cast<double>(deadline.tv_sec - now.tv_sec) +
                          static_cast<double>(deadline.tv_nsec - now.tv_nsec) / 1e9;
      if (left <= 0) return true;
      std::vector<pollfd> watched;
      for (auto& o : all) {
        if (o->watched() >= 0) watched.push_back({o->watched(), POLLIN, 0});
      }
      const int ms = static_cast<int>(std::ceil(left * 1000));
      if (watched.empty()) {
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        return !stop_requested;
      }
      if (poll(watched.data(), watched.size(), ms) > 0) {
        for (auto& o : all) o->serve();
      }
    }
  }
  int clients() const {
    int n = -1;
    for (const auto& o : all) n = std::max(n, o->clients());
    return n;
  }
};

Outputs open_outputs(const Settings& s) {
  Outputs outputs;
  for (const std::string& f : s.files) outputs.all.push_back(nmea_sim::open_file(f));
  for (const std::string& t : s.tcp) outputs.all.push_back(nmea_sim::open_tcp_server(t));
  for (const std::string& u : s.udp) outputs.all.push_back(nmea_sim::open_udp(u));
  for (int i = 0; i < s.ptys; ++i) outputs.all.push_back(nmea_sim::open_pty());
  if (outputs.all.empty()) outputs.all.push_back(nmea_sim::open_file("-"));
  return outputs;
}

timespec monotonic_after(const timespec& first, double seconds) {
  timespec t = first;
  const double whole = std::floor(seconds);
  t.tv_sec += static_cast<time_t>(whole);
  t.tv_nsec += static_cast<long>((seconds - whole) * 1e9);
  if (t.tv_nsec >= 1000000000) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000;
  }
  return t;
}

// Waits for the first TCP client where asked; false where stopped first.
bool wait_for_client(Outputs& outputs) {
  if (outputs.clients() < 0) return true;
  std::fprintf(stderr, "nmea-sim: waiting for a TCP client\n");
  while (outputs.clients() == 0) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!outputs.wait_until(monotonic_after(now, 0.2))) return false;
  }
  return true;
}

int simulate(const Settings& s, Outputs& outputs) {
  std::string why;
  const std::optional<long long> start = parse_start(s.start, &why);
  if (!start) {
    std::fprintf(stderr, "nmea-sim: %s\n", why.c_str());
    return 2;
  }
  const double unit = s.speed_unit == "kmh" ? 1000.0 / 3600.0 : kMetresPerSecondPerKnot;
  std::optional<nmea_sim::Route> route;
  try {
    if (!s.route.empty() || !s.waypoints.empty()) {
      std::vector<nmea_sim::Waypoint> points;
      if (!s.route.empty()) {
        points = nmea_sim::read_gpx(s.route);
      } else {
        for (const std::string& w : s.waypoints) {
          nmea_sim::Waypoint p = nmea_sim::parse_waypoint(w);
          if (p.speed >= 0) p.speed = p.speed / kMetresPerSecondPerKnot * unit;
          p.altitude = s.altitude;
          points.push_back(p);
        }
      }
      route = nmea_sim::Route::through(points, s.speed * unit, s.turn_rate, s.loop);
    } else {
      route =
          nmea_sim::Route::geodesic(s.latitude, s.longitude, s.course, s.speed * unit, s.altitude);
    }
  } catch (const nmea_sim::RouteError& e) {
    std::fprintf(stderr, "nmea-sim: %s\n", e.what());
    return 2;
  }
  nmea_sim::ReceiverSettings receiver = s.receiver;
  for (const std::string& c : s.constellations) {
    for (const auto& known : kSystems) {
      if (c == known.name) receiver.systems |= 1u << known.system;
    }
  }
  receiver.second_signals = s.signals;
  for (const std::string& w : s.outages) receiver.outages.push_back(window_of(w));
  for (const std::string& w : s.degraded) receiver.degraded.push_back(window_of(w));
  const nmea_sim::Receiver model(*route, receiver);
  nmea_sim::Noise noise(receiver.noise, receiver.noise_time, receiver.seed);

  nmea_write_options options = {s.version == "2.3"    ? NMEA_VERSION_2_3
                                : s.version == "4.10" ? NMEA_VERSION_4_10
                                                      : NMEA_VERSION_4_11,
                                4};
  int mask = 0;
  for (const std::string& k : s.sentences) {
    for (const auto& known : kKinds) {
      if (strcasecmp(k.c_str(), known.name) == 0) mask |= NMEA_WRITE_KIND(known.kind);
    }
  }
  // --duration D: the updates at 0, 1/rate, ... up to D itself.
  const long long total = s.duration >= 0
                              ? static_cast<long long>(std::floor(s.duration * s.rate + 1e-9)) + 1
                              : s.count;
  if (s.wait_for_client && !wait_for_client(outputs)) return 0;

  timespec first;
  clock_gettime(CLOCK_MONOTONIC, &first);
  auto g = std::make_unique<nmea_gnss>();
  char batch[8192];
  for (long long k = 0; !stop_requested && (total < 0 || k < total); ++k) {
    const double seconds = static_cast<double>(k) / s.rate;
    if (k > 0) noise.step(1 / s.rate);
    model.state(g.get(), *start, seconds, k, noise);
    nmea_write_report report;
    const int n = nmea_write(batch, sizeof batch, g.get(), mask, &options, &report);
    if (report.refused != 0) {
      std::fprintf(stderr, "nmea-sim: a value of the update at %.3f s makes a sentence too long\n",
                   seconds);
      return 2;
    }
    outputs.write({batch, static_cast<std::size_t>(n)});
    if (!s.no_wait &&
        !outputs.wait_until(monotonic_after(first, static_cast<double>(k + 1) / s.rate)))
      break;
  }
  return 0;
}

int replay(const Settings& s, Outputs& outputs) {
  std::ifstream in(s.log, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "nmea-sim: %s: %s\n", s.log.c_str(), std::strerror(errno));
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<nmea_sim::Epoch> epochs = nmea_sim::epochs_of(text.str());
  if (epochs.empty()) {
    std::fprintf(stderr, "nmea-sim: %s: no sentences\n", s.log.c_str());
    return 1;
  }
  if (s.wait_for_client && !wait_for_client(outputs)) return 0;
  // One round lasts the log, and one epoch's step more, so that a loop keeps its pace.
  const double round =
      epochs.back().offset +
      (epochs.size() > 1 ? epochs.back().offset / static_cast<double>(epochs.size() - 1) : 1);
  timespec first;
  clock_gettime(CLOCK_MONOTONIC, &first);
  for (long long pass = 0; !stop_requested; ++pass) {
    for (const nmea_sim::Epoch& e : epochs) {
      const double at = (static_cast<double>(pass) * round + e.offset) / s.speed_factor;
      if (!s.no_wait && !outputs.wait_until(monotonic_after(first, at))) return 0;
      outputs.write(e.sentences);
    }
    if (!s.loop) break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "nmea-sim: a simulated GNSS receiver (GPS, GLONASS, Galileo, BeiDou) moving on the WGS84 "
      "ellipsoid, writing NMEA 0183 at its update rate; or, as nmea-sim replay LOG, a recorded "
      "log at the pace of its timestamps"};
  app.set_version_flag("--version", std::string("nmea-sim (nmeakit) ") + NMEAKIT_VERSION);
  Settings settings;
  add_options(app, settings);
  CLI::App* replay_command =
      app.add_subcommand("replay", "Replay a recorded log by its own timestamps");
  replay_command->add_option("log", settings.log, "The log, NMEA 0183 sentences one per line")
      ->required()
      ->check(CLI::ExistingFile);
  replay_command->add_option("--speed-factor", settings.speed_factor, "Faster (above 1) or slower")
      ->check(number_in(0.01, 1000, "times"))
      ->capture_default_str();
  replay_command->add_flag("--loop", settings.loop, "Start again at the end");
  replay_command->add_flag("--no-wait", settings.no_wait, "As fast as possible");
  add_output_options(*replay_command, settings);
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
  try {
    Outputs outputs = open_outputs(settings);
    return replay_command->parsed() ? replay(settings, outputs) : simulate(settings, outputs);
  } catch (const nmea_sim::OutputError& e) {
    std::fprintf(stderr, "nmea-sim: %s\n", e.what());
    return 1;
  }
}
