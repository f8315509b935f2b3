// The demonstration state, which the tests and the benchmarks share.
#ifndef NMEA_TESTS_DEMO_STATE_H
#define NMEA_TESTS_DEMO_STATE_H

#include <nmea/nmea.h>

namespace nmea_test {

// The demonstration program's state, stamped with the current time.
inline nmea_info demo_state_now() {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.fix_quality = 3;
  info.fix_dimension = 3;
  info.latitude = 5000.0;
  info.longitude = 3600.0;
  info.speed_kmh = 7.704000000000001;
  info.altitude = 10.86;
  info.sats_in_use = 1;
  info.sats_in_view = 1;
  return info;
}

}  // namespace nmea_test

#endif  // NMEA_TESTS_DEMO_STATE_H
