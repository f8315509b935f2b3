// The navigation states that the tests and the benchmarks write and read.
#ifndef NMEAKIT_TESTS_STATES_H
#define NMEAKIT_TESTS_STATES_H

#include <nmea/nmea.h>

#include "demo_state.h"

namespace nmea_test {

// 2013-05-06 12:34:56 UTC.
inline constexpr nmea_time kReferenceTime = {113, 4, 6, 12, 34, 56, 0};

// A reset state at the reference time.
inline nmea_info reset_state() {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.utc = kReferenceTime;
  return info;
}

// The demonstration program's state at the reference time.
inline nmea_info demo_state() {
  nmea_info info;
  nmea_demo::set_up_state(&info);
  info.utc = kReferenceTime;
  return info;
}

// Every field set, south and west, twelve satellites in view (three GSV pages) of which the
// first nine are used.
inline nmea_info rich_state() {
  nmea_info info = demo_state();
  info.fix_quality = 2;
  info.pdop = 1.84;
  info.hdop = 0.92;
  info.vdop = 1.59;
  info.latitude = -3352.1287;
  info.longitude = -15112.4406;
  info.altitude = 42.37;
  info.speed_kmh = 23.65;
  info.course = 127.38;
  info.magnetic_variation = 12.6;
  info.sats_in_use = 9;
  info.sats_in_view = 12;
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) {
    info.sats[i] = {2 * i + 3, i < 9, 10 + 6 * i, 25 * i + 7, 20 + 2 * i};
  }
  return info;
}

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_STATES_H
