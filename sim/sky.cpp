#include "sky.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include <cmath>
#include <random>

namespace nmea_sim {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// UTC seconds since 1970 of 1 July 1993 00:00, the epoch of GPS's reference slots, and the
// Greenwich hour angle of the vernal equinox then, 18 h 36 min 14.4 s (SPS Performance
// Standard, 2001).
constexpr double kGpsEpoch = 741484800;
constexpr double kGpsGreenwichAngle = (18 + 36 / 60.0 + 14.4 / 3600) * 15;

// GPS's 24 reference slots: right ascension of the ascending node of each plane, and the
// argument of latitude of each of its four slots, degrees, at kGpsEpoch.
constexpr double kGpsPlanes[6] = {272.847, 332.847, 32.847, 92.847, 152.847, 212.847};
constexpr double kGpsSlots[6][4] = {
    {268.126, 161.786, 11.676, 41.806},  {80.956, 173.336, 309.976, 204.376},
    {111.876, 11.796, 339.666, 241.556}, {135.226, 265.446, 35.156, 167.356},
    {197.046, 302.596, 66.066, 333.686}, {238.886, 345.226, 105.206, 135.346},
};

// The epoch of the Walker constellations: 2000-01-01 12:00 UTC (J2000), with their first
// plane's node on the Greenwich meridian.
constexpr double kWalkerEpoch = 946728000;

// Walker 24/3/1: three planes 120 degrees apart, eight satellites 45 degrees apart in each, 15
// degrees on from one plane to the next.
void add_walker(std::vector<Orbit>* orbits, int system, double axis, double inclination,
                double first_node) {
  for (int plane = 0; plane < 3; ++plane) {
    for (int slot = 0; slot < 8; ++slot) {
      orbits->push_back({system, 8 * plane + slot + 1, axis, inclination,
                         first_node + 120.0 * plane, 45.0 * slot + 15.0 * plane, kWalkerEpoch});
    }
  }
}

}  // namespace

std::vector<Orbit> nominal_constellations(unsigned systems) {
  std::vector<Orbit> orbits;
  if (systems & (1u << NMEA_SYSTEM_GPS)) {
    for (int plane = 0; plane < 6; ++plane) {
      for (int slot = 0; slot < 4; ++slot) {
        // The node's longitude from Greenwich: right ascension less the hour angle then.
        orbits.push_back({NMEA_SYSTEM_GPS, 4 * plane + slot + 1, 26559.7e3, 55.0,
                          kGpsPlanes[plane] - kGpsGreenwichAngle, kGpsSlots[plane][slot],
                          kGpsEpoch});
      }
    }
  }
  if (systems & (1u << NMEA_SYSTEM_GLONASS)) {
    add_walker(&orbits, NMEA_SYSTEM_GLONASS, 25510e3, 64.8, 0);
  }
  if (systems & (1u << NMEA_SYSTEM_GALILEO)) {
    add_walker(&orbits, NMEA_SYSTEM_GALILEO, 29600.318e3, 56.0, 40);
  }
  if (systems & (1u << NMEA_SYSTEM_BEIDOU)) {
    add_walker(&orbits, NMEA_SYSTEM_BEIDOU, 27906e3, 55.0, 80);
  }
  return orbits;
}

std::array<double, 3> position_ecef(const Orbit& o, double time) {
  const double t = time - o.epoch;
  const double motion =
      std::sqrt(kEarthGm / (o.semi_major_axis * o.semi_major_axis * o.semi_major_axis));  // rad/s
  const double u = o.argument_of_latitude * kDegree + motion * t;
  // The node, fixed in inertial space, drifts west in the Earth-fixed frame.
  const double node = o.node_longitude * kDegree - kEarthRotation * t;
  const double i = o.inclination * kDegree;
  const double a = o.semi_major_axis;
  return {a * (std::cos(u) * std::cos(node) - std::sin(u) * std::cos(i) * std::sin(node)),
          a * (std::cos(u) * std::sin(node) + std::sin(u) * std::cos(i) * std::cos(node)),
          a * std::sin(u) * std::sin(i)};
}

std::vector<Seen> visible(const std::vector<Orbit>& orbits, double latitude, double longitude,
                          double height, double time) {
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  const GeographicLib::LocalCartesian local(latitude, longitude, height, earth);
  std::vector<Seen> seen;
  for (const Orbit& o : orbits) {
    const std::array<double, 3> p = position_ecef(o, time);
    double lat = 0, lon = 0, h = 0, east = 0, north = 0, up = 0;
    earth.Reverse(p[0], p[1], p[2], lat, lon, h);
    local.Forward(lat, lon, h, east, north, up);
    const double elevation = std::atan2(up, std::hypot(east, north)) / kDegree;
    if (elevation <= 0) continue;
    double azimuth = std::atan2(east, north) / kDegree;
    if (azimuth < 0) azimuth += 360;
    seen.push_back({o.system, o.number, elevation, azimuth});
  }
  return seen;
}

Dops dops_of(const std::vector<Seen>& used) {
  Dops d;
  if (used.size() < 4) return d;
  // The normal matrix G'G of the rows (-cos e sin a, -cos e cos a, -sin e, 1), east, north,
  // up and clock; its inverse by Gauss-Jordan elimination.
  double n[4][8] = {};
  for (const Seen& s : used) {
    const double e = s.elevation * kDegree, a = s.azimuth * kDegree;
    const double row[4] = {-std::cos(e) * std::sin(a), -std::cos(e) * std::cos(a), -std::sin(e), 1};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) n[r][c] += row[r] * row[c];
    }
  }
  for (int r = 0; r < 4; ++r) n[r][4 + r] = 1;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(n[r][col]) > std::fabs(n[pivot][col])) pivot = r;
    }
    if (std::fabs(n[pivot][col]) < 1e-12) return d;  // singular: the satellites in one plane
    for (int c = 0; c < 8; ++c) std::swap(n[col][c], n[pivot][c]);
    const double scale = n[col][col];
    for (int c = 0; c < 8; ++c) n[col][c] /= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = n[r][col];
      for (int c = 0; c < 8; ++c) n[r][c] -= f * n[col][c];
    }
  }
  const double ee = n[0][4], nn = n[1][5], uu = n[2][6];
  if (ee < 0 || nn < 0 || uu < 0) return d;
  d.hdop = std::sqrt(ee + nn);
  d.vdop = std::sqrt(uu);
  d.pdop = std::sqrt(ee + nn + uu);
  d.valid = true;
  return d;
}

int snr_of(double elevation, int system, int number, int signal, long long update,
           std::uint32_t seed) {
  // A generator seeded by what the value depends on, so that it does not depend on how many
  // values were drawn before it.
  std::seed_seq seeds{seed,
                      static_cast<std::uint32_t>(system),
                      static_cast<std::uint32_t>(number),
                      static_cast<std::uint32_t>(signal),
                      static_cast<std::uint32_t>(update),
                      static_cast<std::uint32_t>(update >> 32)};
  std::mt19937 random(seeds);
  const double noise = std::normal_distribution<double>(0, 1.5)(random);
  const double level = 30 + 18 * std::sin(elevation * kDegree) + noise;
  return static_cast<int>(std::lround(std::fmin(std::fmax(level, 0), 99)));
}

}  // namespace nmea_sim
