// The simulated sky: nominal constellations of GPS, GLONASS, Galileo and BeiDou (MEO) on
// circular Keplerian orbits, placed at the simulated time and seen from the receiver's place on
// the WGS84 ellipsoid; their signal levels; and the dilutions of precision of the satellites
// used.
#ifndef NMEA_SIM_SKY_H
#define NMEA_SIM_SKY_H

#include <nmea/gnss.h>

#include <array>
#include <cstdint>
#include <vector>

namespace nmea_sim {

// Earth's gravitational constant, m^3/s^2, and rotation rate, rad/s (WGS 84).
inline constexpr double kEarthGm = 3.986004418e14;
inline constexpr double kEarthRotation = 7.2921151467e-5;

// A circular orbit: its size, its plane and where the satellite is on it at an epoch.
struct Orbit {
  int system;                   // NMEA_SYSTEM_*
  int number;                   // within its system: GPS PRN, GLONASS slot, Galileo and BeiDou PRN
  double semi_major_axis;       // metres
  double inclination;           // degrees
  double node_longitude;        // degrees east: the ascending node, Greenwich-fixed, at the epoch
  double argument_of_latitude;  // degrees from the node at the epoch
  double epoch;                 // UTC seconds since 1970
};

// The satellites of the constellations whose NMEA_SYSTEM_ bits `systems` has: GPS's 24
// reference slots (6 planes), GLONASS's 24 (3 planes), Galileo's and BeiDou MEO's Walker 24/3/1.
std::vector<Orbit> nominal_constellations(unsigned systems);

// Where the satellite of `orbit` is at UTC `time`: Earth-centred, Earth-fixed, metres.
std::array<double, 3> position_ecef(const Orbit& orbit, double time);

// A satellite as the receiver sees it.
struct Seen {
  int system, number;
  double elevation, azimuth;  // degrees; azimuth true, 0 to 360
};

// The satellites of `orbits` above the horizon of a receiver at `latitude`, `longitude`
// (degrees) and `height` (metres above the ellipsoid) at UTC `time`.
std::vector<Seen> visible(const std::vector<Orbit>& orbits, double latitude, double longitude,
                          double height, double time);

// Dilutions of precision of satellites at `elevations` and `azimuths` (degrees), by least
// squares with one receiver clock; all zero where fewer than 4 or the geometry is singular.
struct Dops {
  double pdop = 0, hdop = 0, vdop = 0;
  bool valid = false;
};
Dops dops_of(const std::vector<Seen>& used);

// C/N0 in dB-Hz at `elevation` degrees: 30 at the horizon to 48 at the zenith, with seeded
// noise of 1.5 dB that depends only on the satellite, the signal and the update.
int snr_of(double elevation, int system, int number, int signal, long long update,
           std::uint32_t seed);

}  // namespace nmea_sim

#endif  // NMEA_SIM_SKY_H
