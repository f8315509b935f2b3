// ZDA, time and date: UTC, the date with its four-digit year, and the local zone.
//   $GPZDA,160012.71,11,03,2004,-1,00*7D
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

int read_zda_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_zda& r = out->as.zda;
  r = {};
  FieldReader f(s);
  f.clock(NMEA_HAS_TIME, &r.time);
  constexpr std::uint64_t kDay = 1ULL << 61, kMonth = 1ULL << 62, kYear = 1ULL << 63;
  f.integer64(kDay, &r.date.day);
  f.integer64(kMonth, &r.date.month);
  f.integer64(kYear, &r.date.year);
  const std::uint64_t given = f.present64() & (kDay | kMonth | kYear);
  f.forget(kDay | kMonth | kYear);
  if (given == (kDay | kMonth | kYear)) {
    if (r.date.day < 1 || r.date.day > 31 || r.date.month < 1 || r.date.month > 12 ||
        r.date.year < 0 || r.date.year > 9999) {
      f.reject();
    }
    r.present |= NMEA_HAS_DATE;
  } else if (given != 0) {
    f.reject();  // part of a date
  }
  constexpr std::uint64_t kHours = 1ULL << 61, kMinutes = 1ULL << 62;
  f.integer64(kHours, &r.zone_hours);
  f.integer64(kMinutes, &r.zone_minutes);
  const std::uint64_t zone = f.present64() & (kHours | kMinutes);
  f.forget(kHours | kMinutes);
  if (zone != 0) {
    if (r.zone_hours < -13 || r.zone_hours > 13 || r.zone_minutes < -59 || r.zone_minutes > 59) {
      f.reject();
    }
    // The minutes go unsigned in the sentence, and take the sign of the hours: -03,30 is
    // three and a half hours west.
    if (r.zone_hours < 0 && r.zone_minutes > 0) r.zone_minutes = -r.zone_minutes;
    r.present |= NMEA_HAS_ZONE;
  }
  const unsigned long long dated = r.present;
  const int result = f.finish64(&r.present);
  r.present |= dated;
  return result;
}

void merge_zda_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_zda& r = s.as.zda;
  const unsigned long long p = r.present;
  take(g, p, NMEA_HAS_TIME, &g->time, r.time);
  take(g, p, NMEA_HAS_DATE, &g->date, r.date);
  take(g, p, NMEA_HAS_ZONE, &g->zone_hours, r.zone_hours);
  take(g, p, NMEA_HAS_ZONE, &g->zone_minutes, r.zone_minutes);
}

}  // namespace nmea::detail
