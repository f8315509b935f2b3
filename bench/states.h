// The navigation states the benchmarks write.
#ifndef NMEA_BENCH_STATES_H
#define NMEA_BENCH_STATES_H

#include <nmea/nmea.h>

#include "demo_state.h"  // the tests' own

namespace nmea_bench {

constexpr int kAllKinds =
    NMEA_MASK_GPGGA | NMEA_MASK_GPGSA | NMEA_MASK_GPGSV | NMEA_MASK_GPRMC | NMEA_MASK_GPVTG;

// The demonstration program's state.
inline nmea_info demo_state() { return nmea_test::demo_state_now(); }

// Twelve satellites in view (three GSV pages), dilutions, course and variation, south and
// west.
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

}  // namespace nmea_bench

#endif  // NMEA_BENCH_STATES_H
