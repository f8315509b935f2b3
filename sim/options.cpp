/*
 * Declares the command-line options of a simulated run to CLI11, checks each checked value's text
 * during the parse, and turns the text kept in Settings into what a run uses. add_options goes
 * through the groups one by one, and each group binds its options straight to fields of the
 * Settings it is given, so that object has to outlive the parse. The checks follow CLI11's
 * convention: an empty string accepts, other text is the reason for refusing. Windows, the start
 * time and the sentence names stay text until window_of, parse_start and kinds_of convert them.
 * window_of doesn't check again, so window_check must have passed first.
 */
#include "options.h"

#include <netdb.h>
#include <sys/socket.h>

#include <nmea/sentences.h>
#include <nmea/write.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "output.h"

namespace nmea_sim {
namespace {

// A check that the whole text is a whole number from 0 to `high`.
CLI::Validator whole_in(long long high, const std::string& unit) {
  // The lambda captures by copy because CLI11 runs it during the parse, long after `high` and
  // `unit` have gone out of scope here.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        // Only digits pass, so "-1", "+5" and "1.5" are refused. The limit of 18 digits keeps
        // std::stoll from throwing: the largest such text, 999999999999999999, still fits in a
        // long long.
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
        // Each later step runs only while `ok` holds, so a text without a plus, such as "60", is
        // never cut at npos.
        bool ok = plus != std::string::npos;
        if (ok) {
          const std::string first = text.substr(0, plus);
          // `end` points into `first` here, so it may only be read inside this block.
          start = std::strtod(first.c_str(), &end);
          // An empty START would read as 0 with `end` at the terminator; `plus > 0` is what
          // refuses "+30".
          ok = *end == '\0' && plus > 0 && std::isfinite(start) && start >= 0;
        }
        if (ok) {
          duration = std::strtod(text.c_str() + plus + 1, &end);
          // In the same way the size test refuses "60+". A start of 0 is fine, but a duration of 0
          // is not: "0+30" passes and "30+0" doesn't.
          ok = *end == '\0' && text.size() > plus + 1 && std::isfinite(duration) && duration > 0;
        }
        return ok ? "" : "expected START+DURATION, seconds from the start, such as 60+30: " + text;
      },
      "", "");
}

// A check that each name is a kind of sentence that the receiver's writer (nmea_write) writes:
// the instruments' kinds come from --instruments, AIS from the traffic options.
CLI::Validator kind_check() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // A name that isn't three characters long becomes 0, meaning no kind, without being looked
        // up.
        const int kind = text.size() == 3 ? nmea_kind_of(text.c_str()) : 0;
        if ((kind >= NMEA_KIND_GGA && kind <= NMEA_KIND_DTM) || kind == NMEA_KIND_GBS) return "";
        std::string known;
        // The list in the message is built from the same range that the test above uses, so the
        // two can't drift apart; GBS lies outside the range and is added by hand.
        for (int k = NMEA_KIND_GGA; k <= NMEA_KIND_DTM; ++k) {
          known += std::string(known.empty() ? "" : ", ") + nmea_kind_name(k);
        }
        known += ", GBS";
        return "not a kind of the receiver's sentences: " + text + " (known: " + known +
               "; the instruments' come from --instruments)";
      },
      "", "");
}

// The constellations the simulator has orbits for.
const struct {
  // systems_of compares with this spelling exactly. The check of --constellations repeats the
  // names, so a new constellation has to go into both.
  const char* name;
  // A bit position for systems_of, not a mask.
  int system;
} kSystems[] = {{"gps", NMEA_SYSTEM_GPS},
                {"glonass", NMEA_SYSTEM_GLONASS},
                {"galileo", NMEA_SYSTEM_GALILEO},
                {"beidou", NMEA_SYSTEM_BEIDOU}};

// Where it starts and how it moves.
void add_motion_options(CLI::App& app, Settings& s) {
  // capture_default_str puts the field's present value into the help text, so the defaults shown
  // come from the initializers in Settings and need no second copy here.
  app.add_option("--lat", s.latitude, "Start latitude, decimal degrees, north positive")
      ->check(number_in(-90, 90, "degrees"))
      ->capture_default_str();
  app.add_option("--lon", s.longitude, "Start longitude, decimal degrees, east positive")
      ->check(number_in(-180, 180, "degrees"))
      ->capture_default_str();
  app.add_option("--course", s.course, "Course over ground at the start, degrees true")
      ->check(number_in(0, 360, "degrees"))
      ->capture_default_str();
  // The check sees only the typed number, so the limit of 2000 applies in whichever unit
  // --speed-unit names.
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
  // CLI11 makes the exclusion mutual: giving both options is an error whichever comes first.
  waypoint->excludes(route);
  // No default is captured here or for --acceleration, because the field's 0 stands for the
  // vehicle's own limit and would mislead in the help. The ranges start above 0, so a typed value
  // can't be mistaken for that.
  app.add_option("--turn-rate", s.turn_rate,
                 "The fastest turn on a route, degrees per second (default: the vehicle's)")
      ->check(number_in(0.1, 180, "degrees per second"));
  app.add_option("--acceleration", s.acceleration,
                 "The fastest change of speed on a route, m/s^2 (default: the vehicle's)")
      ->check(number_in(0.01, 20, "m/s^2"));
  app.add_option("--vehicle", s.vehicle,
                 "Whose limits a route keeps: ship (3 degrees/s, 0.2 m/s^2) or car (15 degrees/s, "
                 "2.5 m/s^2)")
      ->check(CLI::IsMember({"ship", "car"}))
      ->capture_default_str();
  app.add_flag("--loop", s.loop, "Back to the route's first point, and round again");
}

// How often and how long it runs.
void add_run_options(CLI::App& app, Settings& s) {
  app.add_option("--rate", s.rate, "Updates per second, Hz")
      ->check(number_in(0.01, 100, "Hz"))
      ->capture_default_str();
  // The field starts at -1, which whole_in can't let through, so a typed 0 stays distinct from no
  // count at all. The pointer is kept for --duration to exclude.
  auto* count = app.add_option("--count", s.count, "Updates to write (default: until interrupted)")
                    ->check(whole_in(1000000000, "updates"));
  app.add_option("--duration", s.duration, "Seconds to cover, 0 to D inclusive, instead of --count")
      ->check(number_in(0, 1e8, "seconds"))
      ->excludes(count);
  // Stored as typed; parse_start judges it and supplies the reason when it can't be read.
  app.add_option("--start", s.start,
                 "UTC time of the first update: now, or ISO 8601 such as 2026-12-20T12:00:00Z")
      ->capture_default_str();
  app.add_flag("--no-wait", s.no_wait, "Write as fast as possible instead of in real time");
}

// A check of "A,B" or "A,B,C" (`most` numbers): the first in 0 to 360, the others in 0 to
// `high`.
CLI::Validator pair_check(int most, double high, const std::string& form) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::vector<double> v;
        std::stringstream in(text);
        for (std::string part; std::getline(in, part, ',');) {
          char* end = nullptr;
          const double x = std::strtod(part.c_str(), &end);
          // The test for an empty part is needed because strtod gives 0 for it without complaint:
          // "270,,3" would otherwise pass as 270, 0, 3.
          if (part.empty() || *end != '\0' || !std::isfinite(x))
            return "expected " + form + ": " + text;
          v.push_back(x);
        }
        // With `most` 3, both "270,12" and "270,12,18" pass and "270" fails; with `most` 2, three
        // numbers fail as well.
        if (v.size() < 2 || static_cast<int>(v.size()) > most)
          return "expected " + form + ": " + text;
        if (v[0] < 0 || v[0] > 360)
          return "the direction " + std::to_string(v[0]) + " is not in 0 to 360 degrees";
        // Speed and gusts share one limit; gusts are not compared with the mean speed.
        for (std::size_t i = 1; i < v.size(); ++i) {
          if (v[i] < 0 || v[i] > high)
            return text + ": a speed is not in 0 to " + std::to_string(static_cast<int>(high)) +
                   " knots";
        }
        return "";
      },
      "", "");
}

// The instruments and the autopilot.
void add_instrument_options(CLI::App& app, Settings& s) {
  // A reference, so the options below write into the caller's Settings and not into a copy.
  InstrumentSettings& i = s.instruments;
  app.add_flag("--instruments", i.enabled,
               "Write the boat's instruments (heading, wind, depth, water, attitude) and, on a "
               "route of waypoints, the autopilot's sentences");
  app.add_option("--variation", i.variation, "Magnetic variation, degrees, east positive")
      ->check(number_in(-180, 180, "degrees"))
      ->capture_default_str();
  app.add_option("--deviation", i.deviation, "The compass's deviation, degrees, east positive")
      ->check(number_in(-90, 90, "degrees"))
      ->capture_default_str();
  // Checked here but kept as text in Settings, as --current is; the direction is where the wind
  // comes from, while the current's is where it flows to.
  app.add_option("--wind", s.wind, "The true wind: DIRECTION,SPEED[,GUSTS], degrees from, knots")
      ->check(pair_check(3, 200, "DIRECTION,SPEED[,GUSTS]"));
  app.add_option("--depth", i.depth, "Depth below the surface, metres (the mean with --seabed)")
      ->check(number_in(0.5, 11000, "metres"))
      ->capture_default_str();
  app.add_flag("--seabed", i.seabed, "A sea bed that rises and falls by a quarter along the way");
  app.add_option("--transducer-depth", i.transducer_depth,
                 "The depth sounder's transducer below the water line, metres")
      ->check(number_in(0, 20, "metres"))
      ->capture_default_str();
  app.add_option("--current", s.current, "The current: DIRECTION,SPEED, degrees to, knots")
      ->check(pair_check(2, 20, "DIRECTION,SPEED"));
  app.add_option("--water-temperature", i.water_temperature, "Degrees Celsius")
      ->check(number_in(-5, 45, "degrees Celsius"))
      ->capture_default_str();
  app.add_option("--arrival-radius", i.arrival_radius,
                 "The arrival circle at each waypoint, metres")
      ->check(number_in(1, 10000, "metres"))
      ->capture_default_str();
  app.add_option("--instrument-noise", i.noise, "Times each instrument's own noise, 0 for none")
      ->check(number_in(0, 100, "times"))
      ->capture_default_str();
}

// The traffic around.
void add_traffic_options(CLI::App& app, Settings& s) {
  app.add_option("--ais-scenario", s.scenario, "A JSON file of the AIS targets around")
      ->check(CLI::ExistingFile);
  app.add_option("--ais-target", s.ais_targets,
                 "An AIS target MMSI,LAT,LON,COURSE,SPEED[,NAME[,CLASS]]: degrees, knots, class "
                 "A or B (repeatable)");
  // The limit is the largest nine-digit number, which also fits the unsigned field.
  app.add_option("--own-mmsi", s.own_mmsi, "The own ship's MMSI: its reports go out as VDO")
      ->check(whole_in(999999999, ""));
  app.add_flag("--ais-tags", s.ais_tags,
               "Each AIS line after a TAG block: its source (s:SI0001) and time (c:)");
}

// What the receiver sees and does.
void add_receiver_options(CLI::App& app, Settings& s) {
  // The delimiter splits "gps,galileo" into two entries before the check, so each name is checked
  // by itself. A list that is given replaces the default one instead of adding to it.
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
  app.add_option("--noise", s.receiver.noise,
                 "Sigma of the position noise each way at a DOP of 1, metres (Gauss-Markov; it "
                 "grows with the HDOP and VDOP)")
      ->check(number_in(0, 1000, "metres"))
      ->capture_default_str();
  app.add_option("--noise-time", s.receiver.noise_time, "Correlation time of the noise, seconds")
      ->check(number_in(1, 86400, "seconds"))
      ->capture_default_str();
  app.add_option("--first-fix", s.receiver.first_fix,
                 "Seconds from the start until the first fix (none before)")
      ->check(number_in(0, 3600, "seconds"))
      ->capture_default_str();
  app.add_option("--reacquisition", s.receiver.reacquisition,
                 "Seconds after an outage until the fix is back")
      ->check(number_in(0, 3600, "seconds"))
      ->capture_default_str();
  // A typed 0 passes and means the same as leaving the option out: no link to fit.
  app.add_option("--baud", s.baud,
                 "The rate of the serial link the output stands for: nmea-sim says when an "
                 "update takes longer to send than the time between updates")
      ->check(whole_in(4000000, "baud"));
  // The limit is the largest unsigned 32-bit value; the LL suffix matches the parameter's type.
  app.add_option("--seed", s.receiver.seed, "Seed of the noise and the signal levels")
      ->check(whole_in(4294967295LL, ""))
      ->capture_default_str();
  // Each use adds one string, and window_of later turns each into a Window. --degraded works the
  // same way.
  app.add_option("--outage", s.outages,
                 "No fix from START for DURATION seconds, START+DURATION (repeatable)")
      ->check(window_check());
  app.add_option("--degraded", s.degraded,
                 "A street canyon from START for DURATION seconds: fewer satellites, higher DOP "
                 "(repeatable)")
      ->check(window_check());
}

// What it writes.
void add_sentence_options(CLI::App& app, Settings& s) {
  app.add_option("--nmea", s.version, "NMEA 0183 version: 4.11, 4.10 or 2.3")
      ->check(CLI::IsMember({"4.11", "4.10", "2.3"}))
      ->capture_default_str();
  // GBS passes this check although it gets no bit in kinds_of.
  app.add_option("--sentences", s.sentences, "Sentence kinds to write")
      ->delimiter(',')
      ->check(kind_check())
      ->capture_default_str();
}

}  // namespace

// A check that the whole text is a finite number from `low` to `high` `unit`.
CLI::Validator number_in(double low, double high, const std::string& unit) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod leaves `end` at the terminator for an empty text, so that case needs its own
        // test. isfinite refuses "inf" and overflow such as 1e999, and also "nan", which would
        // slip through the range test below because every comparison with it is false.
        if (text.empty() || *end != '\0' || !std::isfinite(value)) {
          return "not a number: " + text;
        }
        // Both ends belong to the range: with 0 to 360, a course of 360 passes.
        if (value < low || value > high) {
          // A stream prints 0.1 as "0.1", where std::to_string would give "0.100000".
          std::ostringstream range;
          range << text << " is not in " << low << " to " << high << (unit.empty() ? "" : " ")
                << unit;
          return range.str();
        }
        return "";
      },
      "", "");
}

// The order of the calls is the order of the options in the help. Options that exclude each other
// are declared within one group, since the exclusion needs the other option's pointer.
void add_options(CLI::App& app, Settings& s) {
  add_motion_options(app, s);
  add_run_options(app, s);
  add_receiver_options(app, s);
  add_sentence_options(app, s);
  add_traffic_options(app, s);
  add_instrument_options(app, s);
  add_output_options(app, s);
}

// A check that the text is [HOST:]PORT (HOST:PORT where `host_needed`) with a port of `lowest`
// to 65535 and a host that resolves.
CLI::Validator address_check(bool host_needed, int lowest) {
  return CLI::Validator(
      [=](std::string& given) -> std::string {
        std::string why;
        // Cuts off the stream names first, so that only the address is checked below.
        // `host_needed` doubles as the UDP flag, which is what lets the token 450 through.
        const Destination d = destination_of(given, host_needed, &why);
        if (!why.empty()) return why;
        const std::string& text = d.address;
        const std::string form = host_needed ? "HOST:PORT" : "[HOST:]PORT";
        const int port = port_of(text);
        // The last colon separates the port, because an IPv6 host has colons of its own:
        // "[::1]:8080".
        const std::size_t colon = text.rfind(':');
        // port_of returns -1 for a bad port, which is below either `lowest` in use: 0 for TCP,
        // where it asks for a free port, and 1 for UDP.
        if (port < lowest || (host_needed && (colon == std::string::npos || colon == 0))) {
          return "expected " + form + " with a port of " + std::to_string(lowest) +
                 " to 65535: " + text;
        }
        if (colon == std::string::npos) return "";
        std::string host = text.substr(0, colon);
        // getaddrinfo takes an IPv6 address without brackets, so "[::1]" becomes "::1".
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
          host = host.substr(1, host.size() - 2);
        }
        // Reached by ":8080" where the host is optional, and by "[]:8080" in both forms.
        if (host.empty()) return "expected " + form + " with a host before the colon: " + text;
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        addrinfo* found = nullptr;
        // Looks up the host alone; only the error code matters, so the list is freed at once.
        // Opening the output resolves the address again.
        const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (found != nullptr) freeaddrinfo(found);
        return error == 0 ? ""
                          : "the host " + host + " of " + text + " is none: " + gai_strerror(error);
      },
      "", "");
}

void add_output_options(CLI::App& app, Settings& s) {
  app.add_option("--output", s.files,
                 "File to write, - for standard output (repeatable); each output may end in the "
                 "streams it carries, ,gnss ,ais ,instruments (all where none is named)")
      ->check(CLI::Validator(
          [](std::string& text) {
            // Only the reason is used; the split itself is discarded here. Since `udp` is false, a
            // file can't ask for 450.
            std::string why;
            destination_of(text, false, &why);
            return why;
          },
          "", ""));
  app.add_option("--tcp", s.tcp,
                 "Serve TCP clients on [HOST:]PORT[,STREAM...], HOST 127.0.0.1 when left out, "
                 "PORT 0 for any free one (repeatable)")
      ->check(address_check(false, 0));
  app.add_option("--udp", s.udp,
                 "Send a UDP datagram a update to HOST:PORT[,STREAM...][,450]; 450: IEC "
                 "61162-450 datagrams (repeatable)")
      ->check(address_check(true, 1));
  // Bound to an int, so CLI11 counts the uses: --pty --pty gives 2.
  app.add_flag("--pty", s.ptys, "Write to a pseudo-terminal and say its path (repeatable)");
  app.add_flag("--wait-for-client", s.wait_for_client, "Start once a TCP client has connected");
}

// "60+30" gives {60, 30}. The position of the plus is used without a test, so the text must have
// passed window_check.
Window window_of(const std::string& text) {
  const std::size_t plus = text.find('+');
  return {std::strtod(text.substr(0, plus).c_str(), nullptr),
          std::strtod(text.c_str() + plus + 1, nullptr)};
}

constexpr long long kFirstMs = 946684800000LL;  // 2000-01-01T00:00:00Z
// The first millisecond that is out of range, so the test against it is >=.
constexpr long long kEndMs = 4102444800000LL;   // 2100-01-01T00:00:00Z

// "now", or ISO 8601 UTC to the millisecond within 2000 to 2099 (the years RMC can date).
std::optional<long long> parse_start(const std::string& text, std::string* why) {
  if (text == "now") {
    // The next whole second, as receivers report on it.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Always moves on to a later second, even from an exact one: both 5000 and 5250 ms give 6000.
    return (ms / 1000 + 1) * 1000;
  }
  *why =
      "--start: expected now or YYYY-MM-DDTHH:MM:SS[.sss]Z, such as 2026-12-20T12:00:00Z: " + text;
  // `why` was filled before any parsing, so the plain returns below already carry the general
  // reason; the more exact ones overwrite it.
  std::tm tm = {};
  // Returns the first character it didn't read, or null where the text doesn't fit the format.
  const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  if (rest == nullptr) return std::nullopt;
  int ms = 0;
  if (*rest == '.') {
    int digits = 0;
    for (++rest; *rest >= '0' && *rest <= '9'; ++rest, ++digits) {
      // Digits after the third are read but dropped: ".1239" gives 123.
      if (digits < 3) ms = ms * 10 + (*rest - '0');
    }
    if (digits == 0) return std::nullopt;
    // Scales a short fraction up to milliseconds: ".5" is read as 5 and becomes 500.
    for (int d = digits; d < 3; ++d) ms *= 10;
  }
  if (*rest == 'Z') ++rest;
  // Whatever is left over is refused, such as an offset of "+02:00".
  if (*rest != '\0') return std::nullopt;
  // timegm normalizes its argument in place, so the fields as asked have to be saved before the
  // call.
  const std::tm asked = tm;
  const std::time_t seconds = timegm(&tm);
  std::tm back = {};
  gmtime_r(&seconds, &back);
  // A date that doesn't exist comes back changed: 30 February 2026 returns as 2 March. The year
  // needs no comparison, since a carry into it changes the month too. A second of 60 is refused in
  // the same way, as it rolls into the next minute.
  if (back.tm_mday != asked.tm_mday || back.tm_mon != asked.tm_mon ||
      back.tm_hour != asked.tm_hour || back.tm_min != asked.tm_min || back.tm_sec != asked.tm_sec) {
    *why = "--start: " + text + " is no time of the calendar";
    return std::nullopt;
  }
  const long long at = static_cast<long long>(seconds) * 1000 + ms;
  if (at < kFirstMs || at >= kEndMs) {
    *why = "--start: " + text + " is not in 2000-01-01T00:00:00Z to 2099-12-31T23:59:59.999Z";
    return std::nullopt;
  }
  // `why` still holds the general text at this point, so a caller has to go by the returned
  // optional and not by whether `why` is empty.
  return at;
}

// Anything but the two older versions gives 4.11; the check of --nmea limits what can arrive here.
int version_of(const Settings& s) {
  return s.version == "2.3"    ? NMEA_VERSION_2_3
         : s.version == "4.10" ? NMEA_VERSION_4_10
                               : NMEA_VERSION_4_11;
}

int kinds_of(const Settings& s) {
  int mask = 0;
  for (const std::string& k : s.sentences) {
    const int kind = nmea_kind_of(k.c_str());
    // The names become bits, so their order and repeats in --sentences make no difference.
    if (kind <= NMEA_KIND_DTM) mask |= NMEA_WRITE_KIND(kind);  // GBS the simulator writes itself
  }
  // Clears the bit of kind 0, which kind_check uses for no kind, so that an unknown name asks for
  // nothing.
  return mask & ~NMEA_WRITE_KIND(0);
}

// Sets one bit per constellation, at the position of its system number. A repeated name changes
// nothing, and an empty list gives 0.
unsigned systems_of(const Settings& s) {
  unsigned systems = 0;
  for (const std::string& c : s.constellations) {
    for (const auto& known : kSystems) {
      if (c == known.name) systems |= 1u << known.system;
    }
  }
  return systems;
}

}  // namespace nmea_sim
