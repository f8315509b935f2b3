#include "route.h"

#include <nmea/units.h>
#include <GeographicLib/Geodesic.hpp>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace nmea_sim {
namespace {

double normalised(double degrees) {
  const double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// A number of the whole of `text`, finite; false where it is not one.
bool number_of(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(*value);
}

// ISO 8601 "2026-12-20T12:00:00Z", with a fraction of a second or not, in UTC (Z or none) or
// with its offset (+02:00, -0530): seconds since 1970 UTC, or negative where it is none, or
// names no real time (30 February, second 61).
double utc_of(const char* text) {
  std::tm tm = {};
  const char* rest = strptime(text, "%Y-%m-%dT%H:%M:%S", &tm);
  if (rest == nullptr) return -1;
  const std::tm asked = tm;
  double fraction = 0;
  if (*rest == '.') {
    char* end = nullptr;
    fraction = std::strtod(rest, &end);
    if (end == rest + 1) return -1;
    rest = end;
  }
  long offset = 0;
  if (*rest == '+' || *rest == '-') {
    const int sign = *rest == '-' ? -1 : 1;
    int hours = 0, minutes = 0, n = 0;
    if (std::sscanf(rest + 1, "%2d:%2d%n", &hours, &minutes, &n) != 2 &&
        std::sscanf(rest + 1, "%2d%2d%n", &hours, &minutes, &n) != 2) {
      return -1;
    }
    if (hours > 14 || minutes > 59) return -1;
    offset = sign * (hours * 3600L + minutes * 60L);
    rest += 1 + n;
  } else if (*rest == 'Z') {
    ++rest;
  }
  if (*rest != '\0') return -1;
  const std::time_t seconds = timegm(&tm);
  std::tm back = {};
  gmtime_r(&seconds, &back);
  if (back.tm_mday != asked.tm_mday || back.tm_mon != asked.tm_mon || back.tm_sec != asked.tm_sec ||
      back.tm_min != asked.tm_min || back.tm_hour != asked.tm_hour) {
    return -1;  // normalised: no such time
  }
  return static_cast<double>(seconds - offset) + fraction;
}

// The fastest a timed track may move: the simulator's highest speed, 2000 knots.
constexpr double kFastest = 2000 * 1852.0 / 3600;

}  // namespace

Route Route::geodesic(double latitude, double longitude, double course, double speed,
                      double altitude) {
  Route r;
  const GeographicLib::GeodesicLine line =
      GeographicLib::Geodesic::WGS84().Line(latitude, longitude, course);
  r.legs_.push_back({line, 0, speed, 0, 0, 0, altitude, altitude});
  r.open_ended_ = true;
  return r;
}

Route Route::through(const std::vector<Waypoint>& given, double speed, double turn_rate,
                     bool loop) {
  if (given.size() < 2) throw RouteError("a route needs two points at least");
  std::vector<Waypoint> points = given;
  if (loop) points.push_back(given.front());
  const bool timed =
      std::all_of(given.begin(), given.end(), [](const Waypoint& w) { return w.time >= 0; });
  const bool some_timed =
      std::any_of(given.begin(), given.end(), [](const Waypoint& w) { return w.time >= 0; });
  if (some_timed && !timed) throw RouteError("some points of the track have times and some not");
  Route r;
  r.turn_rate_ = turn_rate;
  const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
  double clock = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Waypoint& a = points[i];
    const Waypoint& b = points[i + 1];
    const GeographicLib::GeodesicLine line =
        earth.InverseLine(a.latitude, a.longitude, b.latitude, b.longitude);
    const double length = line.Distance();
    const double start = clock;
    double depart = start + a.wait;
    double leg_speed = a.speed >= 0 ? a.speed : speed;
    double end = 0;
    if (timed && !(loop && i + 2 == points.size())) {
      const double took = b.time - a.time;
      if (took < 0)
        throw RouteError("the track's times go backwards at point " + std::to_string(i + 2));
      if (took == 0 && length > 0) {
        throw RouteError("points " + std::to_string(i + 1) + " and " + std::to_string(i + 2) +
                         " have the same time but are " + std::to_string(std::lround(length)) +
                         " m apart");
      }
      if (took > 0 && length / took > kFastest) {
        throw RouteError("the track moves from point " + std::to_string(i + 1) + " to " +
                         std::to_string(i + 2) + " at " +
                         std::to_string(std::lround(length / took * 3600 / 1852)) +
                         " kn, faster than 2000 kn");
      }
      // A stop in the track: the time it stood still, then the leg at its speed.
      depart = start;
      end = start + took;
      leg_speed = took > 0 ? length / took : 0;
    } else {
      if (!(leg_speed > 0) && length > 0) throw RouteError("a leg of the route has no speed");
      end = depart + (length > 0 ? length / leg_speed : 0);
    }
    r.legs_.push_back({line, length, leg_speed, start, depart, end, a.altitude, b.altitude});
    clock = end;
  }
  if (loop) r.period_ = clock;
  return r;
}

double Route::course_at(std::size_t leg, double t, double geodesic_course, bool first_round) const {
  if (turn_rate_ <= 0) return geodesic_course;
  // Near a waypoint the course turns from the incoming leg's to the outgoing leg's at the turn
  // rate, the turn centred on the waypoint and no longer than half of either leg.
  const auto turn = [&](std::size_t in, std::size_t out, double at_point) -> double {
    double lat = 0, lon = 0, azi_in = 0, azi_out = 0;
    legs_[in].line.Position(legs_[in].length, lat, lon, azi_in);
    legs_[out].line.Position(0, lat, lon, azi_out);
    const double change = std::remainder(azi_out - azi_in, 360.0);
    const double half =
        std::min({std::fabs(change) / turn_rate_ / 2, (legs_[in].end - legs_[in].depart) / 2,
                  (legs_[out].end - legs_[out].depart) / 2});
    const double wait = legs_[out].depart - legs_[out].start;
    const double from = at_point - half, to = at_point + wait + half;
    if (half <= 0 || t < from || t > to) return NAN;
    return normalised(azi_in + change * (t - from) / (to - from));
  };
  const Leg& l = legs_[leg];
  const bool first = leg == 0, last = leg + 1 == legs_.size();
  if ((!first || (period_ > 0 && !first_round)) && t <= (l.depart + l.end) / 2) {
    const std::size_t before = first ? legs_.size() - 1 : leg - 1;
    const double c = turn(before, leg, l.start);
    if (!std::isnan(c)) return c;
  }
  if ((!last || period_ > 0) && t > (l.depart + l.end) / 2) {
    const std::size_t after = last ? 0 : leg + 1;
    const double c = turn(leg, after, l.end);
    if (!std::isnan(c)) return c;
  }
  return geodesic_course;
}

Fix Route::at(double seconds) const {
  Fix f = {};
  if (open_ended_) {
    const Leg& l = legs_.front();
    l.line.Position(l.speed * seconds, f.latitude, f.longitude, f.course);
    f.course = normalised(f.course);
    f.altitude = l.altitude_from;
    f.speed = l.speed;
    return f;
  }
  double t = seconds;
  const bool first_round = period_ <= 0 || seconds < period_;  // it did not come from the end
  if (period_ > 0) t = std::fmod(std::max(t, 0.0), period_);
  std::size_t i = 0;
  while (i + 1 < legs_.size() && t >= legs_[i].end) ++i;
  const Leg& l = legs_[i];
  const double moving = std::clamp(t - l.depart, 0.0, l.end - l.depart);
  const double s = l.end > l.depart ? l.length * moving / (l.end - l.depart) : 0;
  double azimuth = 0;
  l.line.Position(s, f.latitude, f.longitude, azimuth);
  const double share = l.length > 0 ? s / l.length : 1;
  f.altitude = l.altitude_from + (l.altitude_to - l.altitude_from) * share;
  const bool underway = t >= l.depart && t < l.end && (period_ > 0 || t < legs_.back().end);
  f.speed = underway ? l.speed : 0;
  f.course = course_at(i, std::min(t, l.end), normalised(azimuth), first_round);
  return f;
}

std::vector<Waypoint> read_gpx(const std::string& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed) throw RouteError(path + ": " + parsed.description());
  const pugi::xml_node gpx = document.child("gpx");
  if (!gpx) throw RouteError(path + ": not a GPX file (no <gpx> element)");
  std::vector<Waypoint> points;
  const auto take = [&](const pugi::xml_node& p) {
    Waypoint w;
    if (!number_of(p.attribute("lat").value(), &w.latitude) ||
        !number_of(p.attribute("lon").value(), &w.longitude) || std::fabs(w.latitude) > 90 ||
        std::fabs(w.longitude) > 180) {
      throw RouteError(path + ": point " + std::to_string(points.size() + 1) +
                       " has no latitude and longitude within range");
    }
    number_of(p.child_value("ele"), &w.altitude);
    if (p.child("time")) {
      w.time = utc_of(p.child_value("time"));
      if (w.time < 0) {
        throw RouteError(path + ": point " + std::to_string(points.size() + 1) + ": the time " +
                         p.child_value("time") + " is not an ISO 8601 time such as " +
                         "2026-12-20T12:00:00Z or 2026-12-20T14:00:00+02:00");
      }
    }
    points.push_back(w);
  };
  for (const pugi::xml_node& track : gpx.children("trk")) {
    for (const pugi::xml_node& segment : track.children("trkseg")) {
      for (const pugi::xml_node& p : segment.children("trkpt")) take(p);
    }
  }
  if (points.empty()) {
    for (const pugi::xml_node& route : gpx.children("rte")) {
      for (const pugi::xml_node& p : route.children("rtept")) take(p);
    }
  }
  if (points.empty()) {
    for (const pugi::xml_node& p : gpx.children("wpt")) take(p);
  }
  if (points.size() < 2) throw RouteError(path + ": fewer than two points");
  return points;
}

Waypoint parse_waypoint(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  Waypoint w;
  if (parts.size() < 2 || parts.size() > 4 || !number_of(parts[0], &w.latitude) ||
      !number_of(parts[1], &w.longitude)) {
    throw RouteError("expected LAT,LON[,SPEED[,WAIT]] in degrees, knots and seconds: " + text);
  }
  if (std::fabs(w.latitude) > 90) throw RouteError("latitude " + parts[0] + " is not in -90 to 90");
  if (std::fabs(w.longitude) > 180) {
    throw RouteError("longitude " + parts[1] + " is not in -180 to 180");
  }
  double knots = 0;
  if (parts.size() >= 3 && !parts[2].empty()) {  // LAT,LON,,WAIT: the route's speed
    if (!number_of(parts[2], &knots) || knots < 0 || knots > 2000) {
      throw RouteError("speed " + parts[2] + " is not in 0 to 2000 knots");
    }
    w.speed = knots * NMEA_MPS_PER_KNOT;
  }
  if (parts.size() == 4 && (!number_of(parts[3], &w.wait) || w.wait < 0 || w.wait > 86400)) {
    throw RouteError("wait " + parts[3] + " is not in 0 to 86400 seconds");
  }
  return w;
}

}  // namespace nmea_sim
