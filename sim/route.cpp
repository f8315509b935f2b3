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

constexpr double kDegree = M_PI / 180;
constexpr double kSampleTime = 0.1;  // seconds between a driven route's samples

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

Route Route::through(const std::vector<Waypoint>& given, double speed, double turn_rate, bool loop,
                     double acceleration) {
  if (given.size() < 2) throw RouteError("a route needs two points at least");
  std::vector<Waypoint> points = given;
  if (loop) points.push_back(given.front());
  const bool timed =
      std::all_of(given.begin(), given.end(), [](const Waypoint& w) { return w.time >= 0; });
  const bool some_timed =
      std::any_of(given.begin(), given.end(), [](const Waypoint& w) { return w.time >= 0; });
  if (some_timed && !timed) throw RouteError("some points of the track have times and some not");
  Route r;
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
  if (!timed) {
    // A vehicle's drive, sampled: the legs above checked the speeds and give the waits.
    r.legs_.clear();
    Sample end = {};
    r.drive(given, speed, turn_rate, acceleration, loop, nullptr, &end);
    r.first_round_samples_ = r.samples_.size();
    if (loop) {
      // The loop's later rounds start moving where the first ended: one more round from there.
      const Sample start = end;
      r.drive(given, speed, turn_rate, acceleration, loop, &start, &end);
      r.period_ = static_cast<double>(r.samples_.size() - r.first_round_samples_) * kSampleTime;
    }
  }
  return r;
}

void Route::drive(const std::vector<Waypoint>& points, double speed, double turn_rate,
                  double acceleration, bool loop, const Sample* from, Sample* end) {
  const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
  constexpr double kStep = 0.05;   // seconds of each integration step
  constexpr int kPerSample = 2;    // steps between samples: ten a second (400 bytes a second)
  const double omega = turn_rate;  // degrees a second
  const std::size_t n = points.size();
  Sample s = {};
  std::size_t target = 1;
  if (from != nullptr) {
    s = *from;
  } else {
    s = {points[0].latitude, points[0].longitude, points[0].altitude, 0, 0};
    double distance = 0, azimuth = 0, back = 0;
    earth.Inverse(points[0].latitude, points[0].longitude, points[1].latitude, points[1].longitude,
                  distance, azimuth, back);
    s.course = normalised(azimuth);
  }
  double waiting = from == nullptr ? points[0].wait : 0;
  // Where a round ends: the last point, or with a loop the first again.
  const auto point = [&](std::size_t i) -> const Waypoint& { return points[i % n]; };
  const std::size_t last = loop ? n : n - 1;
  // A bound on the steps, for a route that the limits make impossible to follow.
  double length = 0;
  for (std::size_t i = 0; i < last; ++i) {
    double d = 0;
    earth.Inverse(point(i).latitude, point(i).longitude, point(i + 1).latitude,
                  point(i + 1).longitude, d);
    length += d;
  }
  double slowest = speed;
  for (const Waypoint& w : points) {
    if (w.speed > 0) slowest = std::min(slowest, w.speed);
  }
  double waits = 0;
  for (const Waypoint& w : points) waits += w.wait;
  const long long most = static_cast<long long>((3 * length / slowest + waits + 600) / kStep) +
                         static_cast<long long>(1e5);
  for (long long step = 0;; ++step) {
    if (step % kPerSample == 0) samples_.push_back(s);
    if (step > most)
      throw RouteError("the route cannot be driven at this turn rate and acceleration");
    if (target > last) break;
    const Waypoint& t = point(target);
    const Waypoint& previous = point(target - 1);
    const double leg_speed = previous.speed >= 0 ? previous.speed : speed;
    double distance = 0, bearing = 0, back = 0;
    earth.Inverse(s.latitude, s.longitude, t.latitude, t.longitude, distance, bearing, back);
    const bool stop = t.wait > 0 || (!loop && target == last);
    if (waiting > 0) {
      s.speed = 0;
      waiting -= kStep;
      continue;
    }
    if (stop && (distance <= s.speed * kStep || distance < 0.01)) {
      // Arrived: there, the last of its speed (at most 2 a dt, as the braking curve leaves it)
      // shed at the acceleration; then it stands for its wait, turning no more.
      s.latitude = t.latitude, s.longitude = t.longitude;
      s.speed = std::max(0.0, s.speed - acceleration * kStep);
      if (s.speed > 0) continue;
      waiting = t.wait;
      ++target;
      continue;
    }
    if (!stop) {
      // A point passed by: the turn for the next leg starts where its arc meets this leg.
      const Waypoint& next = point(target + 1);
      double d = 0, out = 0, b2 = 0;
      earth.Inverse(t.latitude, t.longitude, next.latitude, next.longitude, d, out, b2);
      // The turn from the way it comes in (towards the point) to the next leg, no longer than
      // half of either leg.
      const double change = std::fabs(std::remainder(out - bearing, 360.0));
      const double radius = s.speed / (omega * kDegree);
      double in = 0;
      earth.Inverse(previous.latitude, previous.longitude, t.latitude, t.longitude, in);
      // Turns sharper than a right angle fly over the point (turning after it): their arc
      // would start too far before it. A point left abeam or behind counts as passed.
      const double lead =
          change <= 90 ? std::min({radius * std::tan(change * kDegree / 2), d / 2, in / 2}) : 0;
      const bool behind =
          std::fabs(std::remainder(bearing - s.course, 360.0)) > 90 && distance < 2 * radius + 1;
      if (distance <= std::max({lead, s.speed * kStep, 0.5}) || behind) {
        ++target;  // a loop's round ends here at its first point: the next round steers on
        continue;
      }
    }
    // Speed: the leg's, or what stops it in time at a point where it waits.
    double wanted = leg_speed;
    if (stop) wanted = std::min(wanted, std::sqrt(2 * acceleration * distance));
    s.speed += std::clamp(wanted - s.speed, -acceleration * kStep, acceleration * kStep);
    // Course: towards the point, at the turn rate, and only while it moves.
    if (s.speed > 0.01) {
      const double error = std::remainder(bearing - s.course, 360.0);
      s.course = normalised(s.course + std::clamp(error, -omega * kStep, omega * kStep));
    }
    double azimuth = 0;
    earth.Direct(s.latitude, s.longitude, s.course, s.speed * kStep, s.latitude, s.longitude,
                 azimuth);
    double leg = 0, from_start = 0;
    earth.Inverse(previous.latitude, previous.longitude, t.latitude, t.longitude, leg);
    from_start = std::clamp(leg > 0 ? 1 - distance / leg : 1, 0.0, 1.0);
    s.altitude = previous.altitude + (t.altitude - previous.altitude) * from_start;
  }
  *end = s;
  // The end as a sample of its own, a step later where the last was not one: at rest where it
  // stops, or where a loop's round hands over.
  const Sample& kept = samples_.back();
  if (kept.latitude != s.latitude || kept.longitude != s.longitude || kept.speed != s.speed ||
      kept.course != s.course) {
    samples_.push_back(s);
  }
}

Fix Route::sampled(double seconds) const {
  // In samples from the start.
  double t = std::max(seconds, 0.0) / kSampleTime;
  const double first = static_cast<double>(first_round_samples_ - 1);
  std::size_t base = 0;
  if (t > first && period_ > 0) {
    t = std::fmod(t - first, period_ / kSampleTime);
    base = first_round_samples_ - 1;
    // The loop's rounds: the first round's last sample is where they begin.
  } else if (t > first) {
    t = first;  // after the last point: there, still
  }
  const std::size_t i = base + static_cast<std::size_t>(std::floor(t));
  const std::size_t j = std::min(i + 1, samples_.size() - 1);
  const double share = t - std::floor(t);
  const Sample& a = samples_[std::min(i, samples_.size() - 1)];
  const Sample& b = samples_[j];
  Fix f;
  f.latitude = a.latitude + (b.latitude - a.latitude) * share;
  f.longitude = a.longitude + std::remainder(b.longitude - a.longitude, 360.0) * share;
  f.altitude = a.altitude + (b.altitude - a.altitude) * share;
  f.course = normalised(a.course + std::remainder(b.course - a.course, 360.0) * share);
  f.speed = a.speed + (b.speed - a.speed) * share;
  return f;
}

Fix Route::at(double seconds) const {
  if (!samples_.empty()) return sampled(seconds);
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
  // A timed track's positions are its own: the course is its leg's, and standing still it
  // keeps the course it came with.
  static_cast<void>(first_round);
  f.course = normalised(azimuth);
  if (!underway || l.length == 0) {
    for (std::size_t k = i + 1; k-- > 0;) {
      if (legs_[k].length > 0 && (k < i || t >= l.end)) {
        double lat = 0, lon = 0, in = 0;
        legs_[k].line.Position(legs_[k].length, lat, lon, in);
        f.course = normalised(in);
        break;
      }
    }
  }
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
