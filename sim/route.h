// Where the simulated receiver goes: along one geodesic from a start and a course, or along a
// route of waypoints (given one by one or read from a GPX file), leg by leg on geodesics of the
// WGS84 ellipsoid, turning at a set rate, stopping where told, and looping if asked.
#ifndef NMEA_SIM_ROUTE_H
#define NMEA_SIM_ROUTE_H

#include <GeographicLib/GeodesicLine.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace nmea_sim {

// Where the receiver is at a moment, and how it moves.
struct Fix {
  double latitude, longitude;  // degrees, north and east positive
  double altitude;             // metres above mean sea level
  double course;               // degrees true, 0 to 360
  double speed;                // metres per second
};

// A point of a route. Speed is that of the leg that leaves it, metres per second (negative:
// the route's speed); `wait` seconds are spent there before leaving; `time` (UTC seconds,
// negative where none) is when a GPX track was there.
struct Waypoint {
  double latitude, longitude;
  double altitude = 0;
  double speed = -1;
  double wait = 0;
  double time = -1;
};

// A route or GPX file that cannot be used; the message says why.
class RouteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Route {
 public:
  // Constant `speed` (m/s) along the geodesic that leaves `start` on `course` (degrees).
  static Route geodesic(double latitude, double longitude, double course, double speed,
                        double altitude);
  // Along `points` at `speed` (m/s) where a point gives none, as a vehicle drives: it speeds
  // up and slows down at `acceleration` (m/s^2), turns at `turn_rate` degrees per second at
  // most and only while it moves, steers for each point and turns before it (stopping at one
  // where it waits, and at the last), its positions following its course; with `loop`, back
  // to the first point and round again. Where every point has a time, the legs take the times
  // between them, on their geodesics.
  static Route through(const std::vector<Waypoint>& points, double speed, double turn_rate,
                       bool loop, double acceleration = kShipAcceleration);

  // The default acceleration: a ship's (a car takes 2.5 m/s^2 or so).
  static constexpr double kShipAcceleration = 0.2;

  // Where the receiver is `seconds` after the start.
  Fix at(double seconds) const;
  // Seconds of a loop's round after the first (0 without loop).
  double period() const { return period_; }

 private:
  struct Leg {
    GeographicLib::GeodesicLine line;
    double length;         // metres
    double speed;          // m/s
    double start, depart;  // seconds: arrival at its first point, and leaving it after the wait
    double end;            // seconds: arrival at its last point
    double altitude_from, altitude_to;
  };
  // The driven route's state ten times a second.
  struct Sample {
    double latitude, longitude, altitude, course, speed;
  };
  Route() = default;
  Fix sampled(double seconds) const;
  // Drives `points` from `state` (or from rest at the first point) until the last is reached
  // or, with `loop`, until it passes the first again; the samples, and the state at the end.
  void drive(const std::vector<Waypoint>& points, double speed, double turn_rate,
             double acceleration, bool loop, const Sample* from, Sample* end);

  std::vector<Leg> legs_;
  std::vector<Sample> samples_;  // ten a second: the first round, then the loop's round
  std::size_t first_round_samples_ = 0;
  double period_ = 0;        // seconds of one round; 0 without loop
  bool open_ended_ = false;  // one geodesic without end
};

// The waypoints of a GPX file: its track points, else its route points, else its waypoints,
// with their elevations and times where it has them.
std::vector<Waypoint> read_gpx(const std::string& path);

// "LAT,LON[,SPEED[,WAIT]]" (degrees, knots, seconds; SPEED empty for the route's) as a
// waypoint; throws RouteError with the reason where it is not one.
Waypoint parse_waypoint(const std::string& text);

}  // namespace nmea_sim

#endif  // NMEA_SIM_ROUTE_H
