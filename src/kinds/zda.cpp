// ZDA, time and date: UTC, the date with its four-digit year, and the local zone.
//   $GPZDA,160012.71,11,03,2004,-1,00*7D
#include "kinds/kind.h"
#include "kinds/output.h"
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

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNZDA,hhmmss.ss,dd,mm,yyyy,-03,30: the zone's hours signed, its minutes without sign.
int write_zda_gnss(char* area, int capacity, const Output& o) {
  KindOutput out(o, NMEA_KIND_ZDA, area, capacity);
  const nmea_gnss* g = o.g;
  const nmea_date& d = g->date;
  const bool date = holds(o, NMEA_HAS_DATE), zone = holds(o, NMEA_HAS_ZONE);
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "ZDA");
    put_time(w, o);
    if (date) {
      if (d.day < 1 || d.day > 31 || d.month < 1 || d.month > 12 || d.year < 0 || d.year > 9999) {
        w.fail();
        return w;
      }
      put_digits(w, static_cast<std::uint64_t>(d.day), 2, ',');
      put_digits(w, static_cast<std::uint64_t>(d.month), 2, ',');
      put_digits(w, static_cast<std::uint64_t>(d.year), 4, ',');
    } else {
      put_empty(w);
      put_empty(w);
      put_empty(w);
    }
    if (zone) {
      const int hours = g->zone_hours, minutes = g->zone_minutes;
      if (hours < -13 || hours > 13 || minutes < -59 || minutes > 59) {
        w.fail();
        return w;
      }
      w.put(',');
      if (hours < 0 || minutes < 0) w.put('-');
      put_digits(w, static_cast<std::uint64_t>(hours < 0 ? -hours : hours), 2);
      put_digits(w, static_cast<std::uint64_t>(minutes < 0 ? -minutes : minutes), 2, ',');
    } else {
      put_empty(w);
      put_empty(w);
    }
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

using namespace nmea::detail;

int nmea_write_zda(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_zda_gnss);
}
