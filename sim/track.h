// The simulated receiver: where it is, which satellites it sees, and the navigation state
// that the library turns into sentences.
#ifndef NMEA_SIM_TRACK_H
#define NMEA_SIM_TRACK_H

#include <nmea/info.h>

#include <GeographicLib/GeodesicLine.hpp>

#include <cstdint>
#include <vector>

namespace nmea_sim {

// A point in decimal degrees; the course is degrees true, 0 to 360.
struct Point {
  double latitude;
  double longitude;
  double course;
};

// Constant speed along the geodesic that starts at `start` with its course, on the WGS84
// ellipsoid.
class Track {
 public:
  Track(const Point& start, double speed_knots);
  // Where the receiver is after `seconds`, and its course there.
  Point at(double seconds) const;

 private:
  GeographicLib::GeodesicLine line_;
  double metres_per_second_;
};

// Satellites in view whose elevation, azimuth and signal drift slowly with time, the same
// for the same seed.
class Sky {
 public:
  Sky(int satellites, std::uint32_t seed);
  // The satellites at `seconds`: used in the fix when 10 degrees or more above the horizon.
  std::vector<nmea_satellite> at(double seconds) const;

 private:
  struct Orbit {
    int prn;
    double elevation, elevation_rate;  // degrees, degrees per second
    double azimuth, azimuth_rate;
    double snr, snr_phase;
  };
  std::vector<Orbit> orbits_;
};

// What the receiver reports besides position and sky.
struct Receiver {
  int fix_quality = 1;
  double hdop = 0.9;
  double vdop = 1.2;
  double pdop = 1.5;
  double altitude = 50.0;  // metres
  double speed_knots = 0.0;
};

// Decimal degrees as sentences write them, ddmm.mmmm signed, with the minutes rounded to
// the four decimals written so that they never read 60.
double to_sentence_form(double degrees);

// UTC seconds since the epoch, with hundredths, as the library's time.
nmea_time to_nmea_time(double unix_seconds);

// The state of the receiver at `seconds` after a start at `start_unix_seconds`.
nmea_info state_at(const Track& track, const Sky& sky, const Receiver& receiver,
                   double start_unix_seconds, double seconds);

}  // namespace nmea_sim

#endif  // NMEA_SIM_TRACK_H
