// The boat's instruments: heading (with variation and deviation), a true wind with gusts and
// the apparent wind that the boat's motion makes of it, depth over a sea bed (or a constant)
// below a transducer, water speed through a current and its log, water temperature, heel and
// pitch; and the autopilot's view of the route's active leg (cross-track error, bearings,
// range, arrival). Each value has its own seeded noise. Written through the library's
// instrument writers.
#ifndef NMEA_SIM_INSTRUMENTS_H
#define NMEA_SIM_INSTRUMENTS_H

#include <nmea/vessel.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "route.h"

namespace nmea_sim {

struct InstrumentSettings {
  bool enabled = false;
  double variation = 0;           // degrees, east positive
  double deviation = 0;           // degrees, east positive
  double wind_direction = 225;    // true, degrees the wind blows from
  double wind_speed = 12;         // knots
  double gusts = 0;               // knots, the gusts' amplitude over the wind's speed
  double depth = 20;              // metres below the surface (the sea bed's mean with `seabed`)
  bool seabed = false;            // the depth rises and falls along the way, by a quarter
  double transducer_depth = 0.5;  // metres below the water line
  double current_direction = 0;   // degrees true, where the current flows to
  double current_speed = 0;       // knots
  double water_temperature = 15;  // degrees Celsius
  double arrival_radius = 185.2;  // metres: the arrival circle at each waypoint
  double noise = 1;               // times each value's own sigma (0 for none)
  std::uint32_t seed = 1;
};

// What the instruments measure, in the units of nmea_vessel.
struct Reading {
  double heading_true, heading_magnetic, heading_sensor;  // degrees
  double apparent_angle, apparent_speed;                  // degrees off the bow, m/s
  double true_angle, true_speed;                          // degrees off the bow, m/s
  double wind_direction, wind_speed;                      // true, degrees from; m/s
  double depth_below_transducer, depth_below_surface;     // metres
  double speed_through_water;                             // m/s
  double log_trip;                                        // metres
  double water_temperature;                               // degrees Celsius
  double heel, pitch;                                     // degrees, heel positive to starboard
};

class Instruments {
 public:
  // `waypoints`: the route's, for the autopilot's leg; none off a route of waypoints.
  Instruments(const InstrumentSettings& settings, std::vector<Waypoint> waypoints);
  // The readings at `seconds`, the boat at `f`, `dt` seconds after the last (for the log).
  Reading read(const Fix& f, double seconds, double dt);
  // The vessel's state of `r`, and of the active leg with the boat at `f`.
  void state(nmea_vessel* v, const Reading& r, const Fix& f) const;
  // The sentences of the state, in `version`, at UTC `utc_ms`: heading, depth, water, wind,
  // attitude and, on a route of waypoints, the autopilot's (its waypoints every 10 s); CR LF
  // ended.
  std::string sentences(const nmea_vessel& v, const Reading& r, long long utc_ms,
                        int version) const;

 private:
  double noise(double sigma);

  InstrumentSettings settings_;
  std::vector<Waypoint> waypoints_;
  std::mt19937_64 random_;
  double log_ = 0, travelled_ = 0;
};

}  // namespace nmea_sim

#endif  // NMEA_SIM_INSTRUMENTS_H
