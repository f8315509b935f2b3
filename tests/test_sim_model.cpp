// The simulator's model: routes on the ellipsoid, the sky against a second computation of the
// orbits, the dilutions of precision, the fix the satellites allow, and the epochs of a log.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "receiver.h"
#include "replay.h"
#include "route.h"
#include "sky.h"

namespace {

using nmea_sim::Fix;
using nmea_sim::Route;
using nmea_sim::Waypoint;

// Checks the simulator's model against answers reached by other means: GeographicLib's geodesics,
// an orbit computed by hand, dilutions with a closed form, and small tracks and logs whose result
// can be worked out on paper. A Route gives a Fix for a number of seconds since its start; the sky
// turns orbits, a place and a Unix time into satellites with elevation and azimuth; a Receiver
// joins both with its settings and fills an nmea_gnss. The tests share no state and may run in any
// order, though three of them write files to the temporary directory. Angles are in degrees,
// distances in metres and speeds in metres per second unless a line converts them.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr double kKnot = 1852.0 / 3600.0;

// Length of the shortest path on the WGS 84 ellipsoid, in metres. Inverse returns the arc in
// degrees as its own result, so the metres have to be taken from the output argument.
double metres_between(double lat1, double lon1, double lat2, double lon2) {
  double s12 = 0;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12);
  return s12;
}

TEST(Route, OneGeodesicIsTheDirectProblem) {
  const Route r = Route::geodesic(50.0, 36.0, 0.0, 10 * kKnot, 50);
  double latitude = 0, longitude = 0, azimuth = 0;
  GeographicLib::Geodesic::WGS84().Direct(50.0, 36.0, 0.0, 10 * 1852.0, latitude, longitude,
                                          azimuth);
  // An hour at 10 knots is 10 nautical miles, the 18,520 m handed to Direct above. The tolerance
  // of 1e-9 degrees of latitude is about 0.1 mm on the ground.
  const Fix f = r.at(3600);
  EXPECT_NEAR(f.latitude, latitude, 1e-9);
  EXPECT_NEAR(f.longitude, longitude, 1e-9);
  EXPECT_NEAR(f.speed, 10 * kKnot, 1e-12);
}

// A driven route keeps its limits wherever it is looked at: speed changes no faster than the
// acceleration, the course no faster than the turn rate and never at rest, the positions
// follow the course; it stops at a point where it waits and at the last, passes each other
// point within its turn's reach, and a loop's rounds repeat.
TEST(Route, ADrivenRouteKeepsItsLimits) {
  // The last of a waypoint's five values is its wait in seconds; a point given by two values has
  // no wait. The three cases differ in what strains the limits: a halt in mid-route, corners that
  // come round again, and a near reversal of course.
  const struct {
    const char* name;
    std::vector<Waypoint> points;
    double speed, turn_rate, acceleration;
    bool loop;
  } routes[] = {
      {"a ship's stop of 30 s",
       {{50.0, 36.0}, {50.01, 36.0, 0, -1, 30}, {50.01, 36.02}},
       20 * kKnot,
       3,
       0.2,
       false},
      {"a car's square, looped",
       {{50.0, 36.0}, {50.005, 36.0}, {50.005, 36.008}, {50.0, 36.008}},
       15,
       15,
       2.5,
       true},
      {"a hairpin", {{50.0, 36.0}, {50.01, 36.0}, {50.0, 36.0005}}, 8, 5, 0.5, false},
  };
  for (const auto& c : routes) {
    SCOPED_TRACE(c.name);
    // The loop flag comes before the acceleration here, but after it in the table above. Swapping
    // the two would still compile, as bool and double convert to each other silently.
    const Route r = Route::through(c.points, c.speed, c.turn_rate, c.loop, c.acceleration);
    constexpr double kDt = 0.1;
    // Long enough to see the whole route: the square is about 2.3 km round, some 150 s at its full
    // 15 m/s, and the two open routes need about 250 to 280 s at full speed, before slowing and
    // waiting are added.
    const double end = c.loop ? 1500 : 1200;
    std::vector<double> closest(c.points.size(), 1e300);
    Fix before = r.at(0);
    EXPECT_EQ(before.speed, 0) << "it starts from rest";
    for (double t = kDt; t <= end; t += kDt) {
      const Fix f = r.at(t);
      // The most that speed may change in one step, with a sliver for rounding: the car's 2.5 m/s²
      // allows 0.25 m/s in 0.1 s. ASSERT leaves the test at the first breach, which avoids
      // thousands of repeated failures from one bad route.
      ASSERT_LE(std::fabs(f.speed - before.speed), c.acceleration * kDt + 1e-9) << t;
      // The remainder brings the difference into -180 to 180, so a turn from 359.9 to 0.1 counts
      // as 0.2 degrees and not as 359.8.
      const double turned = std::fabs(std::remainder(f.course - before.course, 360.0));
      ASSERT_LE(turned, c.turn_rate * kDt + 1e-9) << t;
      // Both samples must be at rest: a step that begins or ends at speed 0 may contain some
      // movement, and with it a legitimate turn.
      if (f.speed == 0 && before.speed == 0) {
        ASSERT_EQ(turned, 0) << "turning at rest at " << t;
      }
      const double moved =
          metres_between(before.latitude, before.longitude, f.latitude, f.longitude);
      // Between points that nearly coincide the azimuth says little. Half a metre in 0.1 s means
      // that the direction is compared above about 5 m/s.
      if (moved > 0.5) {
        double distance = 0, azimuth = 0, back = 0;
        GeographicLib::Geodesic::WGS84().Inverse(before.latitude, before.longitude, f.latitude,
                                                 f.longitude, distance, azimuth, back);
        // The line between two positions on a curve points along the middle of the two courses.
        // Half of the wrapped difference is added, rather than averaging the courses, so that 359
        // and 1 give 360 and not 180. The car's margin is 15 * 0.1 + 0.5 = 2 degrees.
        ASSERT_LE(
            std::fabs(std::remainder(
                azimuth - (before.course + std::remainder(f.course - before.course, 360.0) / 2),
                360.0)),
            c.turn_rate * kDt + 0.5)
            << "the positions leave the course at " << t;
      }
      for (std::size_t i = 0; i < c.points.size(); ++i) {
        closest[i] = std::min(
            closest[i],
            metres_between(f.latitude, f.longitude, c.points[i].latitude, c.points[i].longitude));
      }
      before = f;
    }
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const bool stop = c.points[i].wait > 0 || (!c.loop && i + 1 == c.points.size());
      // A turn cuts the corner by no more than its radius, speed over turn rate in radians per
      // second: 57 m for the car at 15 m/s and 15 degrees/s, so it must pass within 62 m. Where
      // the route halts there is no corner to cut, and 1 m is the limit.
      const double reach = stop ? 1.0 : c.speed / (c.turn_rate * M_PI / 180) + 5;
      EXPECT_LE(closest[i], reach) << "point " << i + 1;
    }
    if (!c.loop) {
      // Far beyond the end of the open routes: asking for a later time must give the last point at
      // rest, not an error or a position further on.
      const Fix last = r.at(5000);
      EXPECT_EQ(last.speed, 0);
      EXPECT_LT(metres_between(last.latitude, last.longitude, c.points.back().latitude,
                               c.points.back().longitude),
                1);
    } else {
      const Fix a = r.at(700), b = r.at(700 + r.period());
      EXPECT_LT(metres_between(a.latitude, a.longitude, b.latitude, b.longitude), 1e-6)
          << "the rounds repeat";
    }
  }
  // The stop of 30 s: standing at the point, its course the one it came with.
  const Route stops = Route::through({{50.0, 36.0}, {50.01, 36.0, 0, -1, 30}, {50.01, 36.02}},
                                     20 * kKnot, 3, false, 0.2);
  // Counts whole seconds at rest. The distance is tested too, since the route also rests at its
  // start and its end. A wait of 30 s holds at least 30 whole seconds, so the bound of 29 leaves
  // one to spare.
  int still = 0;
  for (double t = 0; t < 600; t += 1) {
    const Fix f = stops.at(t);
    if (f.speed == 0 && metres_between(f.latitude, f.longitude, 50.01, 36.0) < 1) {
      ++still;
      EXPECT_NEAR(std::remainder(f.course, 360.0), 0, 1) << "it came north";
    }
  }
  EXPECT_GE(still, 29);
}

TEST(Route, GpxTrackWithItsTiming) {
  const std::string path = testing::TempDir() + "nmeakit-route.gpx";
  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // the file closed before read_gpx opens it.
  std::ofstream(path) << R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test"><trk><trkseg>
<trkpt lat="50.0" lon="36.0"><ele>100</ele><time>2026-12-20T12:00:00Z</time></trkpt>
<trkpt lat="50.001" lon="36.0"><ele>110</ele><time>2026-12-20T12:00:20Z</time></trkpt>
<trkpt lat="50.001" lon="36.001"><ele>110</ele><time>2026-12-20T12:00:50Z</time></trkpt>
</trkseg></trk></gpx>)";
  const std::vector<Waypoint> points = nmea_sim::read_gpx(path);
  ASSERT_EQ(points.size(), 3u);
  // The track's own times win over the speed of 5 m/s given here: the first leg is 111 m in 20 s,
  // about 5.6 m/s, and the second about 72 m in 30 s, 2.4 m/s. Position and altitude run evenly
  // between points, hence 105 m halfway from 100 to 110.
  const Route r = Route::through(points, 5.0, 10.0, false);
  const Fix at10 = r.at(10);
  EXPECT_NEAR(metres_between(at10.latitude, at10.longitude, 50.0, 36.0),
              metres_between(50.0, 36.0, 50.001, 36.0) / 2, 1e-6)
      << "half the leg in half its time";
  EXPECT_NEAR(at10.altitude, 105, 1e-9);
  EXPECT_NEAR(r.at(20).latitude, 50.001, 1e-9);
  EXPECT_NEAR(r.at(35).speed, metres_between(50.001, 36.0, 50.001, 36.001) / 30, 1e-9);

  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"<gpx></gpx>", "fewer than two points"},
      {"<nope/>", "not a GPX file"},
      {"<gpx><wpt lat='95' lon='0'/><wpt lat='0' lon='0'/></gpx>", "within range"},
      {"<gpx><wpt", "parsing"},
      {"<gpx><trk><trkseg><trkpt lat='50' lon='36'><time>junk</time></trkpt>"
       "<trkpt lat='50.01' lon='36'><time>2026-12-20T12:00:00Z</time></trkpt></trkseg></trk></gpx>",
       "point 1: the time junk is not an ISO 8601 time"},
      {"<gpx><trk><trkseg><trkpt lat='50' lon='36'><time>2026-02-30T12:00:00Z</time></trkpt>"
       "<trkpt lat='50.01' lon='36'><time>2026-12-20T12:00:00Z</time></trkpt></trkseg></trk></gpx>",
       "is not an ISO 8601 time"}};
  // Opening the stream truncates the file, so the same path serves for each text in turn. Reading
  // without an exception is the failure; the message is matched by a part of it, which leaves the
  // rest of the wording free.
  for (const auto& b : bad) {
    std::ofstream(path) << b.text;
    try {
      nmea_sim::read_gpx(path);
      ADD_FAILURE() << "read " << b.text;
    } catch (const nmea_sim::RouteError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

// Timed tracks that no vehicle drives are refused, each with its reason; a time with its
// offset is the same instant as in UTC.
TEST(Route, TimedTracksThatNoVehicleDrives) {
  const auto point = [](double lat, double lon, double t) {
    Waypoint w{lat, lon};
    w.time = t;
    return w;
  };
  // The distances behind the messages: 0.0064 degrees of latitude is 712 m, and the second pair
  // lies about 10,000 km apart with one second between. The last pair mixes a timed point with one
  // whose time keeps its default.
  const struct {
    std::vector<Waypoint> points;
    const char* says;
  } bad[] = {
      {{point(50, 36, 100), point(50.0064, 36, 100)},
       "points 1 and 2 have the same time but are 712 m apart"},
      {{point(50, 36, 100), point(-20, 100, 101)}, "faster than 2000 kn"},
      {{point(50, 36, 100), point(50.01, 36, 90)}, "the track's times go backwards at point 2"},
      {{point(50, 36, 100), Waypoint{50.01, 36}},
       "some points of the track have times and some not"},
  };
  for (const auto& b : bad) {
    try {
      Route::through(b.points, 5, 3, false);
      ADD_FAILURE() << b.says;
    } catch (const nmea_sim::RouteError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
  const std::string path = testing::TempDir() + "nmeakit-offset.gpx";
  std::ofstream(path) << "<gpx><trk><trkseg>"
                         "<trkpt lat='50' lon='36'><time>2026-12-20T14:00:00+02:00</time></trkpt>"
                         "<trkpt lat='50.01' lon='36'><time>2026-12-20T12:01:00.5Z</time></trkpt>"
                         "</trkseg></trk></gpx>";
  const std::vector<Waypoint> points = nmea_sim::read_gpx(path);
  // Exact comparison is sound here: a double holds whole and half seconds of this size without
  // rounding. 14:00 at +02:00 is 12:00 UTC, and the second point follows 60.5 s later.
  EXPECT_EQ(points[0].time, 1797768000.0);  // 2026-12-20T12:00:00Z
  EXPECT_EQ(points[1].time, 1797768060.5);
}

// The orbit a second way: rotation matrices applied to the satellite's position in its plane,
// Earth's rotation, and the receiver's frame, by hand.
struct Vector {
  // Metres from the Earth's centre, with z along its axis of rotation. Once look_angles has done
  // its rotations, x points to longitude 0 on the equator.
  double x, y, z;
};
// Turns the vector, not the axes, counterclockwise seen from positive z: (1, 0, 0) by 90 degrees
// becomes (0, 1, 0). Angles are in radians.
Vector rotate_z(Vector v, double angle) {
  return {std::cos(angle) * v.x - std::sin(angle) * v.y,
          std::sin(angle) * v.x + std::cos(angle) * v.y, v.z};
}
Vector rotate_x(Vector v, double angle) {
  return {v.x, std::cos(angle) * v.y - std::sin(angle) * v.z,
          std::sin(angle) * v.y + std::cos(angle) * v.z};
}

// Gives elevation from -90 to 90 and azimuth clockwise from north, both in degrees, also for
// satellites below the horizon. The receiver stands at height 0, so a comparison with visible must
// pass 0 there as well. The time and the orbit's epoch are seconds on the same scale.
void look_angles(const nmea_sim::Orbit& o, double time, double latitude, double longitude,
                 double* elevation, double* azimuth) {
  // Kepler's third law for a circular orbit, in radians per second. A semi-major axis of 26,560 km
  // gives about 1.46e-4, one revolution in just under 12 hours.
  const double n = std::sqrt(nmea_sim::kEarthGm / std::pow(o.semi_major_axis, 3));
  const double t = time - o.epoch;
  // Rotations do not commute, so the order below matters: along the orbit while it still lies in
  // the equator's plane, then the tilt about x, where the node is, then the node's longitude. A
  // satellite 90 degrees past its node at inclination 55 goes from (a, 0, 0) to (0, a, 0) to (0, a
  // cos 55, a sin 55).
  Vector p = {o.semi_major_axis, 0, 0};
  p = rotate_z(p, o.argument_of_latitude * kDegree + n * t);  // along the orbit
  p = rotate_x(p, o.inclination * kDegree);                   // its plane
  p = rotate_z(p, o.node_longitude * kDegree);                // its node, at the epoch
  // Negative because the Earth turns east beneath the orbit, which drifts west as seen from the
  // ground. The node's longitude is already fixed to the Earth at the epoch, so only the time
  // since then counts and no sidereal time is needed.
  p = rotate_z(p, -nmea_sim::kEarthRotation * t);             // the Earth turned since
  // The receiver on the ellipsoid (a, 1/f of WGS 84), and its east, north and up.
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  const double phi = latitude * kDegree, lambda = longitude * kDegree;
  // Radius of curvature across the meridian. The latitude is geodetic, so z takes the factor 1 -
  // e2; without it the receiver would be off by up to some 40 km near the poles.
  const double N = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
  const Vector r = {N * std::cos(phi) * std::cos(lambda), N * std::cos(phi) * std::sin(lambda),
                    N * (1 - e2) * std::sin(phi)};
  // From the receiver to the satellite, then projected on the local unit vectors. At latitude 0,
  // longitude 0 these reduce to east = y, north = z and up = x. East goes first in the azimuth's
  // atan2, so that angles run clockwise from north, and -90 becomes 270.
  const Vector d = {p.x - r.x, p.y - r.y, p.z - r.z};
  const double east = -std::sin(lambda) * d.x + std::cos(lambda) * d.y;
  const double north = -std::sin(phi) * std::cos(lambda) * d.x -
                       std::sin(phi) * std::sin(lambda) * d.y + std::cos(phi) * d.z;
  const double up = std::cos(phi) * std::cos(lambda) * d.x +
                    std::cos(phi) * std::sin(lambda) * d.y + std::sin(phi) * d.z;
  *elevation = std::atan2(up, std::hypot(east, north)) / kDegree;
  *azimuth = std::fmod(std::atan2(east, north) / kDegree + 360, 360);
}

TEST(Sky, AgreesWithASecondComputationAndSatellitesRiseAndSet) {
  const auto orbits =
      nmea_sim::nominal_constellations((1u << NMEA_SYSTEM_GPS) | (1u << NMEA_SYSTEM_GLONASS) |
                                       (1u << NMEA_SYSTEM_GALILEO) | (1u << NMEA_SYSTEM_BEIDOU));
  std::map<int, int> per_system;
  for (const auto& o : orbits) ++per_system[o.system];
  EXPECT_EQ(per_system[NMEA_SYSTEM_GPS], 24);
  EXPECT_EQ(per_system[NMEA_SYSTEM_GLONASS], 24);
  EXPECT_EQ(per_system[NMEA_SYSTEM_GALILEO], 24);
  EXPECT_EQ(per_system[NMEA_SYSTEM_BEIDOU], 24);

  const double start = 1797768000;  // 2026-12-20T12:00:00Z
  const struct {
    double latitude, longitude;
  } places[] = {{50.0, 36.0}, {-33.9, 18.4}, {89.99, 0.0}, {0.0, -120.0}};
  // Keeps the loops from passing with nothing compared: four places at three times make 12 skies,
  // so more than 300 matches means over 25 satellites in view on average.
  int compared = 0;
  for (const auto& place : places) {
    for (const double time : {start, start + 3 * 3600.0, start + 7.5 * 3600}) {
      for (const nmea_sim::Seen& s :
           nmea_sim::visible(orbits, place.latitude, place.longitude, 0, time)) {
        for (const auto& o : orbits) {
          if (o.system != s.system || o.number != s.number) continue;
          double elevation = 0, azimuth = 0;
          look_angles(o, time, place.latitude, place.longitude, &elevation, &azimuth);
          EXPECT_NEAR(s.elevation, elevation, 1e-6);
          EXPECT_NEAR(std::remainder(s.azimuth - azimuth, 360.0), 0, 1e-6);
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 300);
  // The sky depends on the place: not the same satellites at 50 N and at the pole.
  const auto here = nmea_sim::visible(orbits, 50.0, 36.0, 0, start);
  const auto pole = nmea_sim::visible(orbits, 89.99, 0.0, 0, start);
  // Packs the count and the first satellite's number into one value, 30 satellites led by number 5
  // giving 30005, so a difference in either is enough. Both lists must hold something, as front()
  // of an empty vector is undefined.
  EXPECT_NE(here.size() * 1000 + here.front().number, pole.size() * 1000 + pole.front().number);

  // Over 12 hours at 50 N, GPS satellites rise and set: some cross the horizon each way.
  std::map<int, double> last;
  int rises = 0, sets = 0;
  for (double t = start; t <= start + 12 * 3600; t += 60) {
    std::map<int, double> now;
    for (const auto& o : orbits) {
      if (o.system != NMEA_SYSTEM_GPS) continue;
      double elevation = 0, azimuth = 0;
      look_angles(o, t, 50.0, 36.0, &elevation, &azimuth);
      now[o.number] = elevation;
      // The first pass has no earlier elevation, and reading the map without this check would
      // insert a 0 and could count a false set. After that, -0.2 followed by 0.3 is a rise, and
      // exactly 0 counts as above the horizon.
      if (last.count(o.number)) {
        rises += last[o.number] < 0 && elevation >= 0;
        sets += last[o.number] >= 0 && elevation < 0;
      }
    }
    last = now;
  }
  EXPECT_GE(rises, 10);
  EXPECT_GE(sets, 10);
}

TEST(Sky, DilutionsOfAKnownGeometry) {
  // The zenith and four at the horizon, a quarter apart: HDOP 1, VDOP sqrt(5/4), PDOP 1.5.
  const std::vector<nmea_sim::Seen> cross = {
      {1, 1, 90, 0}, {1, 2, 0, 0}, {1, 3, 0, 90}, {1, 4, 0, 180}, {1, 5, 0, 270}};
  // By hand: the squares of the east parts add up to 2, as do those of the north, so each has
  // variance 1/2 and HDOP is 1. Up and clock give the matrix [1 1; 1 5], whose inverse has 5/4 for
  // up. PDOP is then sqrt(1 + 5/4) = 1.5.
  const nmea_sim::Dops d = nmea_sim::dops_of(cross);
  ASSERT_TRUE(d.valid);
  EXPECT_NEAR(d.hdop, 1.0, 1e-9);
  EXPECT_NEAR(d.vdop, std::sqrt(1.25), 1e-9);
  EXPECT_NEAR(d.pdop, 1.5, 1e-9);
  EXPECT_FALSE(nmea_sim::dops_of({{1, 1, 90, 0}, {1, 2, 0, 0}, {1, 3, 0, 90}}).valid) << "three";
  // At one elevation of 30 degrees the up part is 0.5 in each row, exactly half the clock's 1, so
  // the two columns are proportional and the matrix has no inverse, although there are four
  // satellites for four unknowns.
  EXPECT_FALSE(
      nmea_sim::dops_of({{1, 1, 30, 0}, {1, 2, 30, 90}, {1, 3, 30, 180}, {1, 4, 30, 270}}).valid)
      << "four on one cone leave height and clock apart";
}

// The fix that the satellites allow, outages and street canyons.
TEST(Receiver, FixFollowsTheSatellitesUsed) {
  const Route route = Route::geodesic(50.0, 36.0, 90.0, 10.0, 50);
  const long long start_ms = 1797768000000LL;
  // Builds a new receiver for each call, so no case inherits anything from another. The noise has
  // size 0, which leaves the satellites' geometry as the only thing that varies between the
  // results.
  const auto state_with = [&](unsigned systems, double mask, std::vector<nmea_sim::Window> outages,
                              std::vector<nmea_sim::Window> degraded, double at) {
    nmea_sim::ReceiverSettings s;
    s.systems = systems;
    s.mask = mask;
    s.outages = std::move(outages);
    s.degraded = std::move(degraded);
    const nmea_sim::Receiver r(route, s);
    auto g = std::make_unique<nmea_gnss>();
    r.state(g.get(), start_ms, at, 0, nmea_sim::Noise(0, 60, 1));
    return g;
  };
  const unsigned all = (1u << NMEA_SYSTEM_GPS) | (1u << NMEA_SYSTEM_GLONASS) |
                       (1u << NMEA_SYSTEM_GALILEO) | (1u << NMEA_SYSTEM_BEIDOU);
  const auto open_sky = state_with(all, 5, {}, {}, 10);
  EXPECT_EQ(open_sky->quality, 1);
  EXPECT_EQ(open_sky->fix_mode[NMEA_SYSTEM_GPS], 3);
  EXPECT_GE(open_sky->sats_used, 20);
  EXPECT_LT(open_sky->pdop, 1.5);
  EXPECT_EQ(open_sky->time.millisecond, 0);
  EXPECT_EQ(open_sky->time.second, 10);

  const auto canyon = state_with(all, 5, {}, {{0, 60}}, 10);
  EXPECT_LT(canyon->sats_used, open_sky->sats_used);
  EXPECT_GT(canyon->hdop, open_sky->hdop) << "fewer satellites, worse geometry";

  // The window {5, 10} covers second 10 and no longer covers second 15. During the outage
  // satellites stay listed but none is used, and the position's presence bit is cleared, so a
  // reader can tell that there is no position.
  const auto outage = state_with(all, 5, {{5, 10}}, {}, 10);
  EXPECT_EQ(outage->quality, 0);
  EXPECT_EQ(outage->status, 'V');
  EXPECT_EQ(outage->sats_used, 0);
  EXPECT_EQ(outage->present & NMEA_HAS_POSITION, 0u);
  EXPECT_GT(outage->satellite_count, 0) << "the sky is still there";
  EXPECT_EQ(state_with(all, 5, {{5, 10}}, {}, 15)->quality, 1) << "and the fix comes back after";

  const auto none = state_with(0, 5, {}, {}, 10);
  EXPECT_EQ(none->quality, 0) << "no constellation, no fix";
  // A constellation that is not simulated has mode 0, unlike the mode 1 that the next test expects
  // of simulated constellations without a fix.
  EXPECT_EQ(none->fix_mode[NMEA_SYSTEM_GPS], 0);
  const auto high_mask = state_with(1u << NMEA_SYSTEM_GPS, 70, {}, {}, 10);
  EXPECT_LT(high_mask->sats_used, 4);
  EXPECT_EQ(high_mask->present & NMEA_HAS_ALTITUDE, 0u) << "no 3D fix from fewer than four";
}

// Four constellations on two signals each fit the state: nothing dropped (BeiDou's nine in view
// at 13:41:10 on 1 June 2026, 34 satellites used), and no fix is no fix in every sentence.
TEST(Receiver, TheWholeSkyAndAConsistentNoFix) {
  const Route route = Route::geodesic(50.0, 36.0, 0.0, 0.0, 50);
  nmea_sim::ReceiverSettings s;
  s.systems = (1u << NMEA_SYSTEM_GPS) | (1u << NMEA_SYSTEM_GLONASS) | (1u << NMEA_SYSTEM_GALILEO) |
              (1u << NMEA_SYSTEM_BEIDOU);
  s.second_signals = true;
  const long long start_ms = 1780321270000LL;  // 2026-06-01T13:41:10Z
  auto g = std::make_unique<nmea_gnss>();
  EXPECT_EQ(nmea_sim::Receiver(route, s).state(g.get(), start_ms, 0, 0, nmea_sim::Noise(0, 60, 1)),
            0);
  int beidou = 0;
  for (int i = 0; i < g->satellite_count; ++i) {
    // With second signals on, a satellite has an entry for each signal, so counting signal 1 alone
    // counts it once. That is also why the list passes 64 entries while sats_used, which counts
    // satellites, is 34.
    beidou += g->satellites[i].system == NMEA_SYSTEM_BEIDOU && g->satellites[i].signal == 1;
  }
  EXPECT_EQ(beidou, 9);
  EXPECT_EQ(g->sats_used, 34);
  EXPECT_GT(g->satellite_count, 64);

  // Forces the absence of a fix under a sky that allows one. The same nmea_gnss is filled again,
  // so the checks below would also catch a quality, a count or a used flag left from the first
  // call.
  s.fix_quality = 0;
  nmea_sim::Receiver(route, s).state(g.get(), start_ms, 0, 0, nmea_sim::Noise(0, 60, 1));
  EXPECT_EQ(g->quality, 0);
  EXPECT_EQ(g->status, 'V');
  EXPECT_EQ(g->sats_used, 0);
  for (int system = NMEA_SYSTEM_GPS; system <= NMEA_SYSTEM_BEIDOU; ++system) {
    EXPECT_EQ(g->fix_mode[system], 1);
  }
  for (int i = 0; i < g->satellite_count; ++i) EXPECT_FALSE(g->satellites[i].flags & NMEA_SAT_USED);
}

// The position's noise grows with the HDOP: the same noise under a worse geometry (a street
// canyon) moves the position by as many times more.
TEST(Receiver, NoiseGrowsWithTheDilution) {
  const Route route = Route::geodesic(50.0, 36.0, 90.0, 5.0, 50);
  nmea_sim::ReceiverSettings s;
  s.systems = (1u << NMEA_SYSTEM_GPS) | (1u << NMEA_SYSTEM_GLONASS) | (1u << NMEA_SYSTEM_GALILEO) |
              (1u << NMEA_SYSTEM_BEIDOU);
  s.noise = 3;
  s.degraded = {{0, 100}};
  const long long start_ms = 1797768000000LL;
  // One noise object serves both receivers, so its north and east errors are the same and the
  // geometry alone can make the offsets differ.
  const nmea_sim::Noise noise(3, 60, 7);
  auto open_sky = std::make_unique<nmea_gnss>(), canyon = std::make_unique<nmea_gnss>();
  nmea_sim::ReceiverSettings open = s;
  open.degraded.clear();
  nmea_sim::Receiver(route, open).state(open_sky.get(), start_ms, 200, 0, noise);
  nmea_sim::Receiver(route, s).state(canyon.get(), start_ms, 50, 0, noise);
  // The true position is taken at the same second as the state: the route moves at 5 m/s, so
  // mixing up seconds 50 and 200 would add 750 m. With a base error of 4 m, an HDOP of 1.5 should
  // give an offset of 6 m.
  const auto offset = [&](const nmea_gnss& g, double at) {
    const Fix f = route.at(at);
    return metres_between(g.latitude, g.longitude, f.latitude, f.longitude);
  };
  const double base = std::hypot(noise.north(), noise.east());
  EXPECT_NEAR(offset(*open_sky, 200), open_sky->hdop * base, 1e-6);
  EXPECT_NEAR(offset(*canyon, 50), canyon->hdop * base, 1e-6);
  EXPECT_GT(canyon->hdop, open_sky->hdop);
  EXPECT_NEAR(canyon->sigma_latitude, canyon->hdop * 3, 1e-12) << "and GST says so";
}

TEST(Replay, EpochsOfALogByItsTimes) {
  // Adds the NMEA checksum, the XOR of the characters between $ and *. It starts at index 1 to
  // skip the $, so the body must begin with one and come without the *. The XOR of bytes stays
  // below 256, so two hex digits suffice and the tail fits its 8 bytes.
  const auto framed = [](const std::string& body) {
    unsigned crc = 0;
    for (std::size_t i = 1; i < body.size(); ++i) crc ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", crc);
    return body + tail;
  };
  const std::string log =
      "# a comment, not a sentence\n" + framed("$GPTXT,01,01,02,start") +
      framed("$GPGGA,235959.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
      framed("$GPGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5") +
      framed("$GPRMC,235959.50,A,4807.038,N,01131.000,E,1.0,90.0,201226,,,A") +
      framed("$GPGGA,000000.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
      framed("$GPGGA,000002.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  const auto epochs = nmea_sim::epochs_of(log);
  ASSERT_EQ(epochs.size(), 3u);
  EXPECT_EQ(epochs[0].offset, 0);
  // Four sentences: the TXT ahead of the first time, the GGA, the GSA, which has no time of its
  // own, and the RMC with the GGA's time. The comment line would make a fifth.
  EXPECT_EQ(std::count(epochs[0].sentences.begin(), epochs[0].sentences.end(), '\n'), 4);
  // The clock falls from 86399.5 s to 0.5 s, a difference of -86399; a day of 86400 added gives 1.
  // The epoch at 000002.00 follows 1.5 s later, at 2.5.
  EXPECT_NEAR(epochs[1].offset, 1.0, 1e-9) << "past midnight";
  EXPECT_NEAR(epochs[2].offset, 2.5, 1e-9);
}

}  // namespace
