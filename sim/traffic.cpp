/*
 * Turns simulated vessels, aids and base stations into AIS sentences as simulated time moves on.
 * Targets come from one line of text or from a JSON scenario, and each vessel gets a Route that
 * tells its position, course and speed. Traffic::due() compares the time with two schedules per
 * target, fills a message for each report that has fallen due, and has write() encode it and
 * append it to the text. Schedules, channel turn and sequence number carry over between calls, so
 * time must not run backwards from one call to the next.
 */
#include "traffic.h"

#include <nmea/tag.h>
#include <nmea/units.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace nmea_sim {
namespace {

constexpr double kKnot = NMEA_MPS_PER_KNOT;

// 1/10 000 minute of a position in degrees.
int ais_position(double degrees) { return static_cast<int>(std::lround(degrees * 600000)); }

// Cuts the text to `room` - 1 bytes and ends it with a null; `room` must be at least 1, since the
// subtraction is unsigned.
void copy_text(char* to, std::size_t room, const std::string& text) {
  const std::size_t n = std::min(room - 1, text.size());
  text.copy(to, n);
  to[n] = '\0';
}

// The AIS rate of turn of `degrees_per_minute`: 4.733 * sqrt(rate), signed, within +-126.
int ais_turn(double degrees_per_minute) {
  // 10 degrees a minute gives 4.733 * 3.162 = 14.97, so 15; the limit of 126 is reached at about
  // 709 degrees a minute.
  const double value = 4.733 * std::sqrt(std::fabs(degrees_per_minute));
  const int turn = static_cast<int>(std::lround(std::min(value, 126.0)));
  return degrees_per_minute < 0 ? -turn : turn;
}

double course_change(const Route& route, double seconds) {
  // Degrees a minute, from the course a second either side.
  double d = route.at(seconds + 1).course - route.at(std::max(0.0, seconds - 1)).course;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  // The loops above take the short way across north: from 359 to 1 the difference is -358, which
  // becomes 2, and over two seconds that is 60 degrees a minute. At time 0 there is no earlier
  // second, so the difference spans one second only.
  return d / (seconds >= 1 ? 2 : 1) * 60;
}

unsigned mmsi_of(const nlohmann::json& t, std::size_t i) {
  // The range is checked on the 64-bit value before it is narrowed, so a number too large for
  // `unsigned` cannot wrap into the range. Negative numbers, fractions and strings already fail
  // the type check.
  if (!t.contains("mmsi") || !t["mmsi"].is_number_unsigned() ||
      t["mmsi"].get<unsigned long long>() > 999999999ULL ||
      t["mmsi"].get<unsigned long long>() == 0) {
    throw TrafficError("target " + std::to_string(i + 1) + ": an mmsi of 1 to 999999999 is needed");
  }
  return t["mmsi"].get<unsigned>();
}

}  // namespace

// Seconds until a vessel's next position report. The order of the tests matters: class B ignores
// status and turning, and an anchored or moored vessel that moves faster than 3 knots falls
// through to the speed steps. The limits are exclusive, so exactly 14 knots gives 10 seconds, and
// 20 knots gives 6, or 2 while turning.
double report_interval(char kind, double knots, bool turning, int status) {
  if (kind == 'B') return knots > 2 ? 30 : 180;
  if ((status == 1 || status == 5) && knots <= 3) return 180;  // at anchor, moored
  if (knots > 23) return 2;
  if (knots > 14) return turning ? 2 : 6;
  return turning ? 10.0 / 3 : 10;
}

Target parse_target(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  // An empty part between commas is kept, so a class can follow an empty name, but a comma at the
  // very end adds no part.
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  // The whole part must be one finite number within the limits, which are inclusive. It indexes
  // `parts` unchecked, so it may be called only after the count of parts has been tested.
  const auto number = [&](std::size_t i, double low, double high, const char* what) {
    char* end = nullptr;
    const double v = std::strtod(parts[i].c_str(), &end);
    if (parts[i].empty() || *end != '\0' || !std::isfinite(v) || v < low || v > high) {
      std::ostringstream why;
      why << what << " " << parts[i] << " is not in " << low << " to " << high;
      throw TrafficError(why.str());
    }
    return v;
  };
  if (parts.size() < 5 || parts.size() > 7) {
    throw TrafficError("expected MMSI,LAT,LON,COURSE,SPEED[,NAME[,CLASS]]: " + text);
  }
  Target t;
  t.mmsi = static_cast<unsigned>(number(0, 1, 999999999, "MMSI"));
  // std::strtod also takes forms such as 1e5 or 12.5, which pass the range test; only plain digits
  // are let through here.
  if (parts[0].find_first_not_of("0123456789") != std::string::npos) {
    throw TrafficError("MMSI " + parts[0] + " is not a whole number");
  }
  const double lat = number(1, -90, 90, "latitude"), lon = number(2, -180, 180, "longitude");
  // 102.2 knots is 1022 in the tenths that position reports carry, the same limit that due()
  // applies.
  const double course = number(3, 0, 360, "course"), speed = number(4, 0, 102.2, "speed (knots)");
  if (parts.size() > 5) t.name = parts[5];
  if (parts.size() > 6) {
    if (parts[6] != "A" && parts[6] != "B")
      throw TrafficError("class " + parts[6] + " is not A or B");
    t.kind = parts[6][0];
  }
  t.route = std::make_shared<Route>(Route::geodesic(lat, lon, course, speed * kKnot, 0));
  t.latitude = lat, t.longitude = lon;
  return t;
}

std::vector<Target> read_scenario(const std::string& path, double turn_rate) {
  std::ifstream in(path);
  if (!in) throw TrafficError(path + ": cannot be read");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw TrafficError(path + ": " + e.what());
  }
  if (!doc.is_object() || !doc.contains("targets") || !doc["targets"].is_array()) {
    throw TrafficError(path + ": expected {\"targets\": [...]}");
  }
  std::vector<Target> out;
  // Values of the wrong type, a missing position and routes that Route refuses surface here as
  // exceptions of other types; the handlers below turn them into TrafficError with the path, so
  // callers have one type to catch.
  try {
    for (std::size_t i = 0; i < doc["targets"].size(); ++i) {
      const nlohmann::json& j = doc["targets"][i];
      const std::string where = path + ": target " + std::to_string(i + 1);
      Target t;
      t.mmsi = mmsi_of(j, i);
      const std::string cls = j.value("class", "A");
      if (cls == "A" || cls == "B") {
        t.kind = cls[0];
      } else if (cls == "aid") {
        // The letters N and S exist only inside the program: due() sends type 21 for N and type 4
        // for S, both from the fixed latitude and longitude.
        t.kind = 'N';
      } else if (cls == "base") {
        t.kind = 'S';
      } else {
        throw TrafficError(where + ": class " + cls + " is not A, B, aid or base");
      }
      t.name = j.value("name", "");
      t.callsign = j.value("callsign", "");
      t.destination = j.value("destination", "");
      t.shiptype = j.value("type", 0);
      t.draught = j.value("draught", 0.0);
      t.status = j.value("status", 0);
      if (j.contains("dimensions")) {
        const auto d = j["dimensions"].get<std::vector<int>>();
        if (d.size() != 4)
          throw TrafficError(where + ": dimensions are [bow, stern, port, starboard]");
        t.to_bow = d[0], t.to_stern = d[1], t.to_port = d[2], t.to_starboard = d[3];
      }
      if (j.contains("route")) {
        std::vector<Waypoint> points;
        for (const auto& p : j["route"]) {
          const auto v = p.get<std::vector<double>>();
          if (v.size() < 2 || v.size() > 3)
            throw TrafficError(where + ": a route point is [lat, lon(, knots)]");
          Waypoint w{v[0], v[1]};
          // Without a third number the speed stays at -1, which makes the leg take the route's
          // speed.
          if (v.size() == 3) w.speed = v[2] * kKnot;
          points.push_back(w);
        }
        const double speed = j.value("speed", 10.0) * kKnot;
        t.route = std::make_shared<Route>(
            Route::through(points, speed, turn_rate, j.value("loop", false)));
        t.latitude = points.front().latitude, t.longitude = points.front().longitude;
      } else {
        const auto p = j.at("position").get<std::vector<double>>();
        if (p.size() != 2 || std::fabs(p[0]) > 90 || std::fabs(p[1]) > 180) {
          throw TrafficError(where + ": position is [lat, lon] in degrees");
        }
        t.latitude = p[0], t.longitude = p[1];
        const double speed = j.value("speed", 0.0);
        // Every A or B target must leave this function with a route, since due() follows the
        // pointer for these kinds without testing it.
        if (t.kind == 'A' || t.kind == 'B') {
          t.route = std::make_shared<Route>(
              Route::geodesic(p[0], p[1], j.value("course", 0.0), speed * kKnot, 0));
        }
      }
      out.push_back(std::move(t));
    }
  } catch (const nlohmann::json::exception& e) {
    throw TrafficError(path + ": " + e.what());
  } catch (const RouteError& e) {
    throw TrafficError(path + ": " + e.what());
  }
  return out;
}

// The size of `next_` is read from `targets_` because the parameter has been moved from by then;
// this needs `targets_` to be declared before `next_` in the class.
Traffic::Traffic(std::vector<Target> targets, bool tags, std::string source)
    : targets_(std::move(targets)),
      next_(targets_.size()),
      tags_(tags),
      source_(std::move(source)) {}

void Traffic::write(const nmea_ais& m, bool own, std::string* out) {
  nmea_ais_write_options options = {};
  options.own = own ? 1 : 0;
  // A and B in turn; a type 24's part B on its part A's channel, where receivers join them.
  const bool part_b = m.type == 24 && m.as.static_data.partno == 1;
  // Stepping back reuses the channel of the message written just before, so part B must directly
  // follow its part A. With the counter at 4, part A goes out on A and leaves 5; part B returns to
  // 4, goes out on A too, and leaves 5 again.
  if (part_b) --channel_;
  options.channel = channel_++ % 2 == 0 ? 'A' : 'B';
  options.sequence = sequence_;
  char area[1024];
  const int n = nmea_ais_write(area, sizeof area, &m, &options);
  if (n <= 0)
    throw TrafficError("an AIS message of " + std::to_string(m.mmsi) + " cannot be written");
  // Only a message split over several sentences uses up a sequence number, which runs from 0 to 9
  // and round again.
  if (std::count(area, area + n, '\n') > 1) sequence_ = (sequence_ + 1) % 10;
  out->append(area, static_cast<std::size_t>(n));
}

// Each schedule yields at most one report per target and call, so after a long gap the backlog
// goes out one report per call. `seconds` drives the schedules and routes, while `utc_ms` only
// supplies the times written into messages and tags.
std::string Traffic::due(double seconds, long long utc_ms, const Fix* own, unsigned own_mmsi) {
  std::string out;
  const int second = static_cast<int>((utc_ms / 1000) % 60);
  const auto report = [&](unsigned mmsi, int type, const Fix& f, double turn, int status,
                          bool vdo) {
    nmea_ais m = {};
    m.type = type;
    m.mmsi = mmsi;
    const int speed = static_cast<int>(std::lround(f.speed / kKnot * 10));
    // The remainder follows the rounding because rounding can reach a full circle: 359.97 degrees
    // becomes 3600 tenths and must be sent as 0. The heading has the same case from 359.5 up.
    const int course = static_cast<int>(std::lround(f.course * 10)) % 3600;
    const int heading = static_cast<int>(std::lround(f.course)) % 360;
    if (type == 1) {
      nmea_ais_position& p = m.as.position;
      p.status = status;
      p.turn = ais_turn(turn);
      p.speed = std::min(speed, 1022);
      p.lon = ais_position(f.longitude), p.lat = ais_position(f.latitude);
      p.course = course, p.heading = heading, p.second = second;
    } else {
      nmea_ais_class_b& b = m.as.class_b;
      b.speed = std::min(speed, 1022);
      b.lon = ais_position(f.longitude), b.lat = ais_position(f.latitude);
      b.course = course, b.heading = heading, b.second = second;
      b.cs = 1, b.band = 1, b.msg22 = 1;
    }
    write(m, vdo, &out);
  };
  // The own vessel has no schedule: it is reported on each call, so the caller sets its rate.
  if (own != nullptr && own_mmsi != 0) report(own_mmsi, 1, *own, 0, 0, true);
  const auto tagged = [&](std::string& text) {
    if (!tags_ || text.empty()) return;
    nmea_tag tag = {};
    tag.present = NMEA_TAG_HAS_SOURCE | NMEA_TAG_HAS_TIME;
    std::snprintf(tag.source, sizeof tag.source, "%s", source_.c_str());
    tag.time = utc_ms / 1000;
    // The buffer allows for twice the text and 1024 bytes more. If the tagged lines do not cover
    // the whole text, it stays as it was, without tags, so that no sentence is lost.
    std::string framed(text.size() * 2 + 64 * 16, '\0');
    int taken = 0;
    const int n = nmea_tag_lines(framed.data(), static_cast<int>(framed.size()), &tag, text.data(),
                                 static_cast<int>(text.size()), &taken);
    if (n > 0 && taken == static_cast<int>(text.size()))
      text.assign(framed.data(), static_cast<std::size_t>(n));
  };
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const Target& t = targets_[i];
    Next& next = next_[i];
    // The tolerance absorbs rounding in the summed intervals, such as repeated thirds of a second.
    // The next time is counted from the scheduled one, not from the call: a report due at 10 and
    // sent at 10.4 with an interval of 10 is next due at 20, so lateness does not add up.
    if (seconds + 1e-9 >= next.position) {
      if (t.kind == 'A' || t.kind == 'B') {
        const Fix f = t.route->at(seconds);
        const double turn = course_change(*t.route, seconds);
        report(t.mmsi, t.kind == 'A' ? 1 : 18, f, turn, t.status, false);
        // The interval follows from speed and turn at this report, so a turn begun later shortens
        // only the intervals after the next report. More than half a degree a minute counts as
        // turning.
        next.position += report_interval(t.kind, f.speed / kKnot, std::fabs(turn) > 0.5, t.status);
      } else if (t.kind == 'N') {
        nmea_ais m = {};
        m.type = 21;
        m.mmsi = t.mmsi;
        nmea_ais_aid& a = m.as.aid;
        a.aid_type = t.shiptype;
        copy_text(a.name, sizeof a.name, t.name);
        a.lon = ais_position(t.longitude), a.lat = ais_position(t.latitude);
        a.to_bow = t.to_bow, a.to_stern = t.to_stern, a.to_port = t.to_port,
        a.to_starboard = t.to_starboard;
        a.epfd = 7, a.second = second;
        write(m, false, &out);
        next.position += 180;
      } else {
        nmea_ais m = {};
        m.type = 4;
        m.mmsi = t.mmsi;
        nmea_ais_base_station& b = m.as.base_station;
        const std::time_t whole = static_cast<std::time_t>(utc_ms / 1000);
        std::tm utc = {};
        gmtime_r(&whole, &utc);
        // std::tm counts years from 1900 and months from 0, whereas the message takes the full
        // year and months from 1.
        b.year = utc.tm_year + 1900, b.month = utc.tm_mon + 1, b.day = utc.tm_mday;
        b.hour = utc.tm_hour, b.minute = utc.tm_min, b.second = utc.tm_sec;
        b.accuracy = 1;
        b.lon = ais_position(t.longitude), b.lat = ais_position(t.latitude);
        b.epfd = 7;
        write(m, false, &out);
        next.position += 10;
      }
    }
    // Names and dimensions run on their own schedule of 360 seconds, apart from positions, and for
    // vessels only.
    if ((t.kind == 'A' || t.kind == 'B') && seconds + 1e-9 >= next.statics) {
      nmea_ais m = {};
      m.mmsi = t.mmsi;
      if (t.kind == 'A') {
        m.type = 5;
        nmea_ais_voyage& v = m.as.voyage;
        copy_text(v.callsign, sizeof v.callsign, t.callsign);
        copy_text(v.shipname, sizeof v.shipname, t.name);
        copy_text(v.destination, sizeof v.destination, t.destination);
        v.shiptype = t.shiptype;
        v.to_bow = t.to_bow, v.to_stern = t.to_stern, v.to_port = t.to_port,
        v.to_starboard = t.to_starboard;
        v.epfd = 1;
        v.hour = 24, v.minute = 60;  // no ETA
        // Sent in tenths, so 6.3 becomes 63.
        v.draught = static_cast<int>(std::lround(t.draught * 10));
        write(m, false, &out);
      } else {
        m.type = 24;
        nmea_ais_static_data& a = m.as.static_data;
        a.partno = 0;
        a.parts = NMEA_AIS_PART_A;
        copy_text(a.shipname, sizeof a.shipname, t.name);
        // Class B static data takes two messages; nothing may be written between them, because
        // write() puts part B on the channel of the message before it.
        write(m, false, &out);
        nmea_ais b = {};
        b.type = 24;
        b.mmsi = t.mmsi;
        nmea_ais_static_data& s = b.as.static_data;
        s.partno = 1;
        s.parts = NMEA_AIS_PART_B;
        s.shiptype = t.shiptype;
        copy_text(s.vendorid, sizeof s.vendorid, "NMK");
        copy_text(s.callsign, sizeof s.callsign, t.callsign);
        s.to_bow = t.to_bow, s.to_stern = t.to_stern, s.to_port = t.to_port,
        s.to_starboard = t.to_starboard;
        write(b, false, &out);
      }
      next.statics += 360;
    }
  }
  // Tagging comes last, over the finished text, so all sentences of one call share the same source
  // and time.
  tagged(out);
  return out;
}

}  // namespace nmea_sim
