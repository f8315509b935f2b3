/*
 * Computes a receiver's navigation state for a moment given in seconds after the start. Positions
 * come from one geodesic and satellites from linear drifts in elevation and azimuth. state_at()
 * asks the track and the sky for the same moment, then converts the results to the forms nmea_info
 * holds. Random numbers are drawn only in the sky's constructor, so moments can be asked for in
 * any order and repeat exactly.
 */
#include "track.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>
#include <random>

namespace nmea_sim {

namespace {

constexpr double kMetresPerNauticalMile = 1852.0;

// std::fmod keeps the sign of its dividend, so a negative course needs the extra turn: -30 becomes
// 330, while 725 becomes 5.
double normalised_course(double degrees) {
  const double course = std::fmod(degrees, 360.0);
  return course < 0 ? course + 360.0 : course;
}

}  // namespace

Track::Track(const Point& start, double speed_knots)
    : line_(GeographicLib::Geodesic::WGS84().Line(start.latitude, start.longitude, start.course)),
      metres_per_second_(speed_knots * kMetresPerNauticalMile / 3600.0) {}

Point Track::at(double seconds) const {
  Point p;
  line_.Position(metres_per_second_ * seconds, p.latitude, p.longitude, p.course);
  p.course = normalised_course(p.course);
  return p;
}

Sky::Sky(int satellites, std::uint32_t seed) {
  // The order of the draws decides the sky a seed gives: the shuffle first, then six values per
  // satellite, which the braces evaluate from left to right. Shuffling 1 to 32 keeps the PRNs
  // distinct and limits `satellites` to 32.
  std::mt19937 random(seed);
  std::vector<int> prns(32);
  std::iota(prns.begin(), prns.end(), 1);
  std::shuffle(prns.begin(), prns.end(), random);
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (int i = 0; i < satellites; ++i) {
    // Satellites cross the sky in hours: a few hundredths of a degree a second.
    orbits_.push_back({prns[static_cast<std::size_t>(i)], uniform(5, 85), uniform(-0.005, 0.005),
                       uniform(0, 360), uniform(-0.01, 0.01), uniform(25, 48), uniform(0, 6.28)});
  }
}

std::vector<nmea_satellite> Sky::at(double seconds) const {
  std::vector<nmea_satellite> sats;
  for (const Orbit& o : orbits_) {
    // A satellite that drifts to the horizon stays at 0 and remains in the list, so the number of
    // satellites is constant.
    const double elevation = std::clamp(o.elevation + o.elevation_rate * seconds, 0.0, 90.0);
    const double azimuth = normalised_course(o.azimuth + o.azimuth_rate * seconds);
    const double snr = o.snr + 2.0 * std::sin(seconds / 40.0 + o.snr_phase);
    const int whole_elevation = static_cast<int>(elevation);
    sats.push_back({o.prn, whole_elevation >= 10, whole_elevation, static_cast<int>(azimuth) % 360,
                    static_cast<int>(snr)});
  }
  return sats;
}

double to_sentence_form(double degrees) {
  const double magnitude = std::fabs(degrees);
  double whole = std::floor(magnitude);
  double minutes = std::round((magnitude - whole) * 60.0 * 1e4) / 1e4;
  // Rounding can carry the minutes to 60: 12.9999999 degrees has 59.999994 minutes, which round to
  // 60.0000, and the carry makes it 1300.0 instead of 1260.0.
  if (minutes >= 60.0) {
    whole += 1.0;
    minutes -= 60.0;
  }
  const double value = whole * 100.0 + minutes;
  return degrees < 0 ? -value : value;
}

nmea_time to_nmea_time(double unix_seconds) {
  const double whole = std::floor(unix_seconds);
  const std::time_t seconds = static_cast<std::time_t>(whole);
  std::tm utc;
  gmtime_r(&seconds, &utc);
  // Hundredths are cut off, not rounded; the limit of 99 holds where the small addend would lift a
  // fraction just below one to 100.
  const int hundredths = std::min(99, static_cast<int>((unix_seconds - whole) * 100.0 + 1e-6));
  return {utc.tm_year, utc.tm_mon, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, hundredths};
}

nmea_info state_at(const Track& track, const Sky& sky, const Receiver& receiver,
                   double start_unix_seconds, double seconds) {
  nmea_info info;
  nmea_zero_INFO(&info);
  const Point p = track.at(seconds);
  info.utc = to_nmea_time(start_unix_seconds + seconds);
  info.fix_quality = receiver.fix_quality;
  info.fix_dimension = receiver.fix_quality > 0 ? 3 : 1;
  info.pdop = receiver.pdop;
  info.hdop = receiver.hdop;
  info.vdop = receiver.vdop;
  info.latitude = to_sentence_form(p.latitude);
  info.longitude = to_sentence_form(p.longitude);
  info.altitude = receiver.altitude;
  info.speed_kmh = receiver.speed_knots * NMEA_KMH_PER_KNOT;
  info.course = p.course;
  const std::vector<nmea_satellite> sats = sky.at(seconds);
  info.sats_in_view = static_cast<int>(sats.size());
  for (std::size_t i = 0; i < sats.size() && i < NMEA_MAX_SATELLITES; ++i) {
    info.sats[i] = sats[i];
    info.sats_in_use += sats[i].used_in_fix;
  }
  return info;
}

}  // namespace nmea_sim
