// The demonstration program's navigation state, which the tests and the benchmarks share.
#ifndef NMEAKIT_DEMO_STATE_H
#define NMEAKIT_DEMO_STATE_H

#include <nmea/nmea.h>

#include <bit>
#include <cstdint>

namespace nmea_demo {

// One unit in the last place above the double nearest to 7.704: it rounds to "7.7" km/h and
// "4.2" knots, and the following steps give the rounding a workout.
inline constexpr double kStartSpeedKmh = 7.704000000000001;
static_assert(std::bit_cast<std::uint64_t>(kStartSpeedKmh) == 0x401ED0E560418938);

// Resets `info` (which stamps the current time) and writes the demonstration's values.
inline void set_up_state(nmea_info* info) {
  nmea_zero_INFO(info);
  info->fix_quality = 3;
  info->fix_dimension = 3;
  info->latitude = 5000.0;   // 50 degrees 00.0000 minutes north
  info->longitude = 3600.0;  // 36 degrees 00.0000 minutes east
  info->speed_kmh = kStartSpeedKmh;
  info->altitude = 10.86;  // metres
  info->sats_in_use = 1;
  info->sats_in_view = 1;
}

}  // namespace nmea_demo

#endif  // NMEAKIT_DEMO_STATE_H
