#include <nmea/time.h>

#include <chrono>
#include <ctime>

// The calendar arithmetic of <chrono> rather than gmtime_r: it needs no time-zone data, so
// the first call does not load any (which takes heap memory in glibc).
void nmea_time_now(nmea_time* t) {
  using namespace std::chrono;
  const std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) {
    *t = nmea_time{};
    return;
  }
  const sys_seconds seconds_now{seconds{now}};
  const sys_days day = floor<days>(seconds_now);
  const year_month_day date{day};
  const hh_mm_ss clock{seconds_now - day};
  *t = nmea_time{static_cast<int>(date.year()) - 1900,
                 static_cast<int>(static_cast<unsigned>(date.month())) - 1,
                 static_cast<int>(static_cast<unsigned>(date.day())),
                 static_cast<int>(clock.hours().count()),
                 static_cast<int>(clock.minutes().count()),
                 static_cast<int>(clock.seconds().count()),
                 0};
}
