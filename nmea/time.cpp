#include <nmea/time.h>

#include <ctime>

void nmea_time_now(nmea_time* t) {
  const std::time_t now = std::time(nullptr);
  std::tm utc;
  // gmtime_r rather than gmtime: nothing shared is left behind for another caller.
  if (now == static_cast<std::time_t>(-1) || gmtime_r(&now, &utc) == nullptr) {
    *t = nmea_time{};
    return;
  }
  *t = nmea_time{utc.tm_year, utc.tm_mon, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0};
}
