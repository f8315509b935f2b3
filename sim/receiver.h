// The simulated receiver: its position on the route with seeded noise, the satellites it sees
// and uses, the fix they allow, and the state (nmea_gnss) that the library writes as sentences.
#ifndef NMEA_SIM_RECEIVER_H
#define NMEA_SIM_RECEIVER_H

#include <nmea/gnss.h>

#include <cstdint>
#include <random>
#include <vector>

#include "route.h"
#include "sky.h"

namespace nmea_sim {

// A span of the run, seconds from its start.
struct Window {
  double start, duration;
  bool holds(double t) const { return t >= start && t < start + duration; }
};

struct ReceiverSettings {
  unsigned systems = 0;         // bits 1 << NMEA_SYSTEM_ of the constellations tracked
  bool second_signals = false;  // L5, E5a and B2a besides L1, E1 and B1I
  double mask = 5;              // elevation mask, degrees: satellites below it are not used
  int fix_quality = 1;          // GGA's quality of a fix: 1 GPS, 2 differential, 4 RTK, ...
  double noise = 0;             // sigma of the position noise each way, metres, at a DOP of 1:
                                // it grows with the HDOP (the altitude's with the VDOP)
  double noise_time = 60;       // its correlation time, seconds
  double first_fix = 0;         // seconds from the start to the first fix
  double reacquisition = 0;     // seconds after an outage until the fix is back
  std::uint32_t seed = 1;
  std::vector<Window> outages;   // no fix
  std::vector<Window> degraded;  // a street canyon: fewer satellites, worse geometry
};

// Seeded Gauss-Markov noise in metres north, east and up, with sigma `sigma` (up 1.5 times
// that) and correlation time `tau`: each step depends on the one before.
class Noise {
 public:
  Noise(double sigma, double tau, std::uint32_t seed);
  // The noise after a step of `dt` seconds.
  void step(double dt);
  double north() const { return value_[0]; }
  double east() const { return value_[1]; }
  double up() const { return value_[2]; }
  // The velocity's noise, white: metres a second along and across the way.
  double along() const { return value_[3]; }
  double across() const { return value_[4]; }

 private:
  double sigma_, tau_;
  double value_[5] = {};
  std::mt19937_64 random_;
};

class Receiver {
 public:
  Receiver(const Route& route, const ReceiverSettings& settings);

  // The state at `seconds` after the start, UTC `start_ms` milliseconds since 1970 then; the
  // update's number `update` seeds its signal levels. `noise` is the current position noise.
  // Returns the signals in view that found no room in `g` (NMEA_GNSS_MAX_SATELLITES entries).
  int state(nmea_gnss* g, long long start_ms, double seconds, long long update,
            const Noise& noise) const;

  const ReceiverSettings& settings() const { return settings_; }

 private:
  // The satellites in view as entries of `g`, and those used; `*unplaced` counts the signals
  // that found no room.
  std::vector<Seen> sky(nmea_gnss* g, const Fix& f, long long start_ms, double seconds,
                        long long update, int* unplaced) const;
  // The fix the satellites used allow: its modes, quality and status; whether there is one.
  bool fix(nmea_gnss* g, const std::vector<Seen>& used, const Dops& dops) const;
  // The position with its noise, the altitude and DOPs of a 3D fix, and GST's sigmas.
  void position(nmea_gnss* g, const Fix& f, const Noise& noise, const Dops& dops) const;

  const Route& route_;
  ReceiverSettings settings_;
  std::vector<Orbit> orbits_;
};

// UTC milliseconds since 1970 as the state's clock and date.
void set_time(nmea_gnss* g, long long utc_ms);

}  // namespace nmea_sim

#endif  // NMEA_SIM_RECEIVER_H
