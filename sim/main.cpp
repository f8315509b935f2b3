// nmea-sim: a simulated GNSS receiver on the WGS84 ellipsoid (along a geodesic, or a route of
// waypoints or a GPX track) under the nominal GPS, GLONASS, Galileo and BeiDou constellations,
// writing conformant NMEA 0183 at its update rate to files, TCP clients, UDP and
// pseudo-terminals at once; or replaying a recorded log at the pace of its own timestamps.
#include <nmea/lines.h>
#include <nmea/units.h>
#include <nmea/write.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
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

#include "instruments.h"
#include "options.h"
#include "output.h"
#include "receiver.h"
#include "replay.h"
#include "route.h"
#include "traffic.h"

namespace {

// The signal handler only sets this flag. The update loop, the replay loop and wait_until() poll
// it, so a stop takes effect between writes and not in the middle of one.
std::atomic<bool> stop_requested{false};

void request_stop(int) { stop_requested = true; }

using nmea_sim::Settings;

// ---- Running ----

struct Outputs {
  // Runs parallel to `streams`: entry i of one belongs to entry i of the other. Append through
  // add() alone, or outputs get another's streams.
  std::vector<std::unique_ptr<nmea_sim::Output>> all;
  std::vector<unsigned> streams;  // what each carries: nmea_sim::kGnss and the others

  void add(std::unique_ptr<nmea_sim::Output> o, unsigned stream_bits) {
    all.push_back(std::move(o));
    streams.push_back(stream_bits);
  }
  // `stream` is a bit mask: an output gets the text when it shares at least one bit. The default
  // reaches each output that carries any stream, which is how replay() sends its epochs.
  void write(std::string_view sentences, unsigned stream = nmea_sim::kAllStreams) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (streams[i] & stream) all[i]->write(sentences);
    }
  }
  // Waits until monotonic `deadline`, taking new TCP clients meanwhile; false once asked to stop.
  bool wait_until(const timespec& deadline) {
    // Each turn measures the time left afresh, because poll() may return early for a new client or
    // a signal. Neither shortens the wait, except where the signal asked to stop.
    for (;;) {
      if (stop_requested) return false;
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      // Seconds and nanoseconds are subtracted apart, so a large clock value costs no precision.
      // The second term may be negative: from 9.9 s to a deadline of 10.1 s it is 1 - 0.8 = 0.2 s.
      const double left = static_cast<double>(deadline.tv_sec - now.tv_sec) +
                          static_cast<double>(deadline.tv_nsec - now.tv_nsec) / 1e9;
      if (left <= 0) return true;
      std::vector<pollfd> watched;
      for (auto& o : all) {
        if (o->watched() >= 0) watched.push_back({o->watched(), POLLIN, 0});
      }
      // Rounded up, since a remainder of 0.4 ms cut to 0 would make poll() return at once and the
      // loop spin until the deadline.
      const int ms = static_cast<int>(std::ceil(left * 1000));
      // With no descriptor to watch, one sleep to the absolute deadline does. A signal ends it
      // early, hence the second look at the flag.
      if (watched.empty()) {
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        return !stop_requested;
      }
      // A timeout (0) or an interruption (-1) falls through to the top of the loop, which decides
      // between stopping, returning and waiting again.
      if (poll(watched.data(), watched.size(), ms) > 0) {
        for (auto& o : all) o->serve();
      }
    }
  }
  // The largest count among the outputs. It stays negative when no output reports a count, which
  // wait_for_client() takes as nothing to wait for; 0 means that clients are possible but none has
  // come.
  int clients() const {
    int n = -1;
    for (const auto& o : all) n = std::max(n, o->clients());
    return n;
  }
};

Outputs open_outputs(const Settings& s) {
  Outputs outputs;
  std::string why;
  for (const std::string& f : s.files) {
    const nmea_sim::Destination d = nmea_sim::destination_of(f, false, &why);
    outputs.add(nmea_sim::open_file(d.address), d.streams);
  }
  for (const std::string& t : s.tcp) {
    const nmea_sim::Destination d = nmea_sim::destination_of(t, false, &why);
    outputs.add(nmea_sim::open_tcp_server(d.address), d.streams);
  }
  for (const std::string& u : s.udp) {
    const nmea_sim::Destination d = nmea_sim::destination_of(u, true, &why);
    outputs.add(nmea_sim::open_udp(d.address, d.iec450), d.streams);
  }
  // A pseudo-terminal has no destination text that could choose streams, so it carries them all.
  for (int i = 0; i < s.ptys; ++i) outputs.add(nmea_sim::open_pty(), nmea_sim::kAllStreams);
  // The fallback comes last, once every kind of output has had its turn, so it applies only when
  // none was asked for.
  if (outputs.all.empty()) outputs.add(nmea_sim::open_file("-"), nmea_sim::kAllStreams);
  return outputs;
}

// The time `seconds` after `first`. The fraction is below 1 s, so the nanoseconds stay under two
// seconds and a single carry is enough: 5.7 s plus 1.5 s gives 6 s and 1200000000 ns, which
// becomes 7 s and 200000000 ns.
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
  // wait_until() takes clients in but returns only at its deadline, so short slices of 0.2 s let
  // this loop notice a connection soon after it is made.
  while (outputs.clients() == 0) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!outputs.wait_until(monotonic_after(now, 0.2))) return false;
  }
  return true;
}

// The route of the options, and in `*track_start` the UTC seconds of a timed GPX track's first
// point (negative for none); throws RouteError where it is none.
nmea_sim::Route route_of(const Settings& s, double* track_start,
                         std::vector<nmea_sim::Waypoint>* waypoints) {
  *track_start = -1;
  // Factor from the unit of the speed options to m/s: 36 km/h gives 10 m/s. Anything but "kmh"
  // counts as knots.
  const double unit = s.speed_unit == "kmh" ? 1 / NMEA_KMH_PER_MPS : NMEA_MPS_PER_KNOT;
  // On this path `*waypoints` is left empty, so the instruments have no active leg for the
  // autopilot.
  if (s.route.empty() && s.waypoints.empty()) {
    return nmea_sim::Route::geodesic(s.latitude, s.longitude, s.course, s.speed * unit, s.altitude);
  }
  std::vector<nmea_sim::Waypoint> points;
  if (!s.route.empty()) {
    points = nmea_sim::read_gpx(s.route);
    // A negative time marks an untimed point. `*track_start` then stays at -1 and simulate() uses
    // the start option instead.
    if (points.front().time >= 0) *track_start = points.front().time;
  } else {
    for (const std::string& w : s.waypoints) {
      nmea_sim::Waypoint p = nmea_sim::parse_waypoint(w);
      // The speed comes in m/s as if it had been typed in knots, so the division recovers the
      // typed number and `unit` converts it properly: 36 typed as km/h arrives as 18.52, goes back
      // to 36 and ends as 10 m/s. A negative speed means none was given and must stay negative.
      if (p.speed >= 0) p.speed = p.speed / NMEA_MPS_PER_KNOT * unit;
      // Waypoints from the command line share the one altitude option, while GPX points are used
      // as read.
      p.altitude = s.altitude;
      points.push_back(p);
    }
  }
  *waypoints = points;
  const bool car = s.vehicle == "car";
  // Zero or less means not set, so the vehicle picks the value: a car turns and speeds up faster
  // than anything else.
  const double turn_rate = s.turn_rate > 0 ? s.turn_rate : car ? 15 : 3;
  const double acceleration = s.acceleration > 0 ? s.acceleration : car ? 2.5 : 0.2;
  return nmea_sim::Route::through(points, s.speed * unit, turn_rate, s.loop, acceleration);
}

// The receiver of the options.
nmea_sim::ReceiverSettings receiver_of(const Settings& s) {
  // Works on a copy, so the windows are appended for this run without changing the options.
  nmea_sim::ReceiverSettings receiver = s.receiver;
  receiver.systems = nmea_sim::systems_of(s);
  receiver.second_signals = s.signals;
  for (const std::string& w : s.outages) receiver.outages.push_back(nmea_sim::window_of(w));
  for (const std::string& w : s.degraded) receiver.degraded.push_back(nmea_sim::window_of(w));
  return receiver;
}

// Writes `total` updates (none: until stopped) of `model` from UTC `start` ms on; 2 where a
// value makes a sentence too long.
int run(const Settings& s, const nmea_sim::Receiver& model, long long start, long long total,
        Outputs& outputs, nmea_sim::Traffic* traffic, const nmea_sim::Route& route,
        nmea_sim::Instruments* instruments) {
  // make_unique also zeroes the structure, so no field starts undefined before state() first fills
  // it.
  auto vessel = std::make_unique<nmea_vessel>();
  const nmea_write_options options = {nmea_sim::version_of(s), 4};
  const int mask = nmea_sim::kinds_of(s);
  const nmea_sim::ReceiverSettings& receiver = model.settings();
  // One object for the whole run: each step builds on the state the last one left, and the seed
  // makes a run repeatable.
  nmea_sim::Noise noise(receiver.noise, receiver.noise_time, receiver.seed);
  timespec first;
  clock_gettime(CLOCK_MONOTONIC, &first);
  auto g = std::make_unique<nmea_gnss>();
  char batch[8192];
  bool said_baud = false;
  const bool gbs = std::find(s.sentences.begin(), s.sentences.end(), "GBS") != s.sentences.end();
  // A run that starts now starts on the next whole UTC second, as a receiver reports.
  if (!s.no_wait && !s.start_given && s.start == "now") {
    const long long now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (start > now_ms) {
      timespec pause = {static_cast<time_t>((start - now_ms) / 1000),
                        static_cast<long>((start - now_ms) % 1000) * 1000000};
      nanosleep(&pause, nullptr);
    }
    // Time zero is taken again after the pause. With the earlier value the first deadlines would
    // already have passed and those updates would go out in a burst.
    clock_gettime(CLOCK_MONOTONIC, &first);
  }
  for (long long k = 0; !stop_requested && (total < 0 || k < total); ++k) {
    // Computed from k and not summed up, so rounding errors don't grow: at 10 Hz, update 30 is at
    // 3 s.
    const double seconds = static_cast<double>(k) / s.rate;
    if (k > 0) noise.step(1 / s.rate);
    if (const int unplaced = model.state(g.get(), start, seconds, k, noise)) {
      std::fprintf(stderr,
                   "nmea-sim: %d signals in view at %.3f s find no room among the state's %d "
                   "entries; track fewer constellations or signals\n",
                   unplaced, seconds, NMEA_GNSS_MAX_SATELLITES);
      return 2;
    }
    // The datum (WGS 84), and a text at the first update, for DTM and TXT.
    std::memcpy(g->datum, "W84", 4);
    std::memcpy(g->reference_datum, "W84", 4);
    // Set again on every update, because model.state() has just filled the same structure.
    g->present |= NMEA_HAS_DATUM | NMEA_HAS_DATUM_OFFSETS | NMEA_HAS_REFERENCE_DATUM;
    if (k == 0) {
      const int length = std::snprintf(g->text, sizeof g->text, "nmea-sim %s", NMEAKIT_VERSION);
      g->text_length = length;
      g->text_identifier = 2;  // a notice
      g->present |= NMEA_HAS_TEXT;
    }
    nmea_write_report report;
    const int n = nmea_write(batch, sizeof batch, g.get(), mask, &options, &report);
    // A serial byte takes ten bits with its start and stop bits: 600 bytes at 4800 baud need 1.25
    // s, too long at one update a second. This only warns, once, and doesn't slow the output.
    if (s.baud > 0 && !said_baud && n * 10.0 / static_cast<double>(s.baud) > 1 / s.rate) {
      std::fprintf(stderr,
                   "nmea-sim: an update of %d bytes takes %.2f s at %lld baud, longer than the "
                   "%.2f s between updates: the link falls behind\n",
                   n, n * 10.0 / static_cast<double>(s.baud), s.baud, 1 / s.rate);
      said_baud = true;
    }
    // Checked before the write, so nothing of a batch with a refused sentence goes out.
    if (report.refused != 0) {
      std::fprintf(stderr, "nmea-sim: a value of the update at %.3f s makes a sentence too long\n",
                   seconds);
      return 2;
    }
    outputs.write({batch, static_cast<std::size_t>(n)}, nmea_sim::kGnss);
    // GBS is built here from the fix, apart from the batch, and needs a position: during an outage
    // there are no errors to report.
    if (gbs && (g->present & NMEA_HAS_POSITION)) {
      // RAIM's view of the fix: its expected errors, the position noise's sigmas (no
      // satellite fails).
      nmea_sentence r = {};
      r.kind = NMEA_KIND_GBS;
      std::memcpy(r.talker, "GN", 3);
      r.as.gbs.time = g->time;
      r.as.gbs.error_latitude = g->sigma_latitude;
      r.as.gbs.error_longitude = g->sigma_longitude;
      r.as.gbs.error_altitude = g->sigma_altitude;
      r.as.gbs.present = NMEA_GBS_TIME | NMEA_GBS_ERRORS;
      char line[NMEA_READ_MAX + 3];
      const int written = nmea_write_sentence(line, sizeof line, &r);
      if (written > 0) outputs.write({line, static_cast<std::size_t>(written)}, nmea_sim::kGnss);
    }
    if (instruments != nullptr) {
      // The instruments follow the route itself and not the receiver's noisy fix, so they keep
      // reading when the receiver has no position.
      const nmea_sim::Fix f = route.at(seconds);
      // The first update passes 0 for the elapsed time, so the log starts without a distance. The
      // order matters: read() makes the values, state() puts them into the vessel, and sentences()
      // writes from both.
      const nmea_sim::Reading r = instruments->read(f, seconds, k > 0 ? 1 / s.rate : 0);
      instruments->state(vessel.get(), r, f);
      const long long utc = start + std::llround(seconds * 1000);
      outputs.write(instruments->sentences(*vessel, r, utc, options.version),
                    nmea_sim::kInstruments);
    }
    if (traffic != nullptr) {
      // Own ship is reported where the receiver believes it is, noise included. Without a fix a
      // null pointer is passed instead of a stale position.
      const nmea_sim::Fix own = {g->latitude, g->longitude, g->altitude, g->course, g->speed};
      const bool fixed = (g->present & NMEA_HAS_POSITION) != 0;
      const long long utc = start + std::llround(seconds * 1000);
      outputs.write(traffic->due(seconds, utc, fixed ? &own : nullptr, s.own_mmsi), nmea_sim::kAis);
    }
    // Deadlines count from `first`, so a late update doesn't delay those after it: waits whose
    // deadline has passed return at once until the run has caught up.
    if (!s.no_wait &&
        !outputs.wait_until(monotonic_after(first, static_cast<double>(k + 1) / s.rate)))
      break;
  }
  return 0;
}

// Start, route and traffic are all parsed before any wait for a client, so a bad option fails at
// once with 2. A duration of 2 s at 5 Hz makes 11 updates, both ends included; a small tolerance
// keeps a product such as 0.29 * 100, which falls just under 29, from losing one.
int simulate(const Settings& s, Outputs& outputs) {
  std::string why;
  const std::optional<long long> start = nmea_sim::parse_start(s.start, &why);
  if (!start) {
    std::fprintf(stderr, "nmea-sim: %s\n", why.c_str());
    return 2;
  }
  std::optional<nmea_sim::Route> route;
  double track_start = -1;
  std::vector<nmea_sim::Waypoint> waypoints;
  try {
    route = route_of(s, &track_start, &waypoints);
  } catch (const nmea_sim::RouteError& e) {
    std::fprintf(stderr, "nmea-sim: %s\n", e.what());
    return 2;
  }
  // A timed track runs on its own times, unless --start moves it.
  const long long begin =
      !s.start_given && track_start >= 0 ? std::llround(track_start * 1000) : *start;
  const nmea_sim::Receiver model(*route, receiver_of(s));
  // --duration D: the updates at 0, 1/rate, ... up to D itself.
  const long long total = s.duration >= 0
                              ? static_cast<long long>(std::floor(s.duration * s.rate + 1e-9)) + 1
                              : s.count;
  std::optional<nmea_sim::Traffic> traffic;
  try {
    std::vector<nmea_sim::Target> targets;
    if (!s.scenario.empty())
      targets = nmea_sim::read_scenario(s.scenario, s.turn_rate > 0 ? s.turn_rate : 3);
    for (const std::string& t : s.ais_targets) targets.push_back(nmea_sim::parse_target(t));
    // An own MMSI alone is enough to need the traffic object, even without other targets.
    if (!targets.empty() || s.own_mmsi != 0) traffic.emplace(std::move(targets), s.ais_tags);
  } catch (const nmea_sim::TrafficError& e) {
    std::fprintf(stderr, "nmea-sim: %s\n", e.what());
    return 2;
  }
  if (s.wait_for_client && !wait_for_client(outputs)) return 0;
  std::optional<nmea_sim::Instruments> instruments;
  if (s.instruments.enabled) {
    nmea_sim::InstrumentSettings settings = s.instruments;
    // The receiver's seed serves the instruments too, so one number repeats the whole run.
    settings.seed = s.receiver.seed;
    // Splits at commas: "225,12,5" gives 225, 12 and 5. A part that is not a number becomes 0, as
    // strtod returns it.
    const auto numbers = [](const std::string& text) {
      std::vector<double> v;
      std::stringstream in(text);
      for (std::string part; std::getline(in, part, ',');)
        v.push_back(std::strtod(part.c_str(), nullptr));
      return v;
    };
    if (!s.wind.empty()) {
      // Direction and speed must both be present, as they are indexed unchecked; the gusts are
      // optional and otherwise keep their setting.
      const std::vector<double> w = numbers(s.wind);
      settings.wind_direction = w[0], settings.wind_speed = w[1];
      if (w.size() > 2) settings.gusts = w[2];
    }
    if (!s.current.empty()) {
      const std::vector<double> c = numbers(s.current);
      settings.current_direction = c[0], settings.current_speed = c[1];
    }
    instruments.emplace(settings, waypoints);
  }
  return run(s, model, begin, total, outputs, traffic ? &*traffic : nullptr, *route,
             instruments ? &*instruments : nullptr);
}

int replay(const Settings& s, Outputs& outputs) {
  std::ifstream in(s.log, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "nmea-sim: %s: %s\n", s.log.c_str(), std::strerror(errno));
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<nmea_sim::Epoch> epochs = nmea_sim::epochs_of(text.str(), s.faithful);
  if (epochs.empty()) {
    std::fprintf(stderr, "nmea-sim: %s: no sentences to replay\n", s.log.c_str());
    return 2;
  }
  if (s.wait_for_client && !wait_for_client(outputs)) return 0;
  // A round at a time: its times, from the gaps of the log (cut to --max-gap).
  const std::vector<double> times = nmea_sim::schedule(epochs, s.speed_factor, s.max_gap, 2);
  // The schedule covers two rounds, so entry epochs.size() is the second round's first epoch. The
  // difference therefore includes the gap between the last epoch and the restart: with times 0, 1,
  // 2, 3 for three epochs a round lasts 3 s, and epoch 1 of pass 2 falls at 7 s.
  const double round = times[epochs.size()] - times[0];
  timespec first;
  clock_gettime(CLOCK_MONOTONIC, &first);
  for (long long pass = 0; !stop_requested; ++pass) {
    for (std::size_t i = 0; i < epochs.size(); ++i) {
      const double at = static_cast<double>(pass) * round + times[i];
      if (!s.no_wait && !outputs.wait_until(monotonic_after(first, at))) return 0;
      outputs.write(epochs[i].sentences);
    }
    if (!s.loop) break;
  }
  return 0;
}

}  // namespace

// Exit codes: 0 when finished or stopped by a signal, 1 when an output or the log can't be opened,
// 2 for bad options or data.
int main(int argc, char** argv) {
  CLI::App app{
      "nmea-sim: a simulated GNSS receiver (GPS, GLONASS, Galileo, BeiDou) moving on the WGS84 "
      "ellipsoid, writing NMEA 0183 at its update rate; or, as nmea-sim replay LOG, a recorded "
      "log at the pace of its timestamps"};
  app.set_version_flag("--version", std::string("nmea-sim (nmeakit) ") + NMEAKIT_VERSION);
  Settings settings;
  nmea_sim::add_options(app, settings);
  // Both commands fill the same Settings, so a field can serve twice: `loop` restarts the log
  // here, but goes to the route in a simulation.
  CLI::App* replay_command =
      app.add_subcommand("replay", "Replay a recorded log by its own timestamps");
  replay_command->add_option("log", settings.log, "The log, NMEA 0183 sentences one per line")
      ->required()
      ->check(CLI::ExistingFile);
  replay_command->add_option("--speed-factor", settings.speed_factor, "Faster (above 1) or slower")
      ->check(nmea_sim::number_in(0.01, 1000, "times"))
      ->capture_default_str();
  replay_command->add_flag("--loop", settings.loop, "Start again at the end");
  replay_command
      ->add_option("--max-gap", settings.max_gap,
                   "Wait at most this long between epochs, seconds of the log (default: the "
                   "log's own gaps, however long)")
      ->check(nmea_sim::number_in(0.001, 86400, "seconds"));
  replay_command->add_flag("--faithful", settings.faithful,
                           "Send the log's own bytes: its comments and line ends as they are");
  replay_command->add_flag("--no-wait", settings.no_wait, "As fast as possible");
  nmea_sim::add_output_options(*replay_command, settings);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help and --version as well, with exit code 0, and app.exit() prints their
    // text. Real errors return 2 in place of the library's own codes.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::fprintf(stderr, "nmea-sim: %s\nRun with --help for the options.\n", e.what());
    return 2;
  }
  // Tells a typed value from the default: an explicit "--start now" overrides the times of a GPX
  // track and skips the pause to the next whole second.
  settings.start_given = app.get_option("--start")->count() > 0;
  struct sigaction action = {};
  // The flags stay zero, without SA_RESTART, so a signal breaks a blocking call and the loops get
  // to see the stop flag.
  action.sa_handler = request_stop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Otherwise a write to a client or pipe that has gone would end the process; now it returns an
  // error to the caller.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    Outputs outputs = open_outputs(settings);
    return replay_command->parsed() ? replay(settings, outputs) : simulate(settings, outputs);
  } catch (const nmea_sim::OutputError& e) {
    std::fprintf(stderr, "nmea-sim: %s\n", e.what());
    return 1;
  }
}
