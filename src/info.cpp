/*
 * Clears the whole record first, then sets the current time and a fix dimension of 1 over the
 * zeros.
 */
#include <nmea/info.h>

#include <cstring>

void nmea_zero_INFO(nmea_info* info) {
  std::memset(info, 0, sizeof *info);
  nmea_time_now(&info->utc);
  info->fix_quality = 0;
  info->fix_dimension = 1;
}
