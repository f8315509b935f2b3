// ZDA, time and date: UTC, the date with its four-digit year, and the local zone.
//   $GPZDA,160012.71,11,03,2004,-1,00*7D
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {

int read_zda_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_zda& r = out->as.zda;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  nmea_date d = {};
  const bool day = f.integer(&d.day, 1, 31);
  const bool month = f.integer(&d.month, 1, 12);
  const bool year = f.integer(&d.year, 0, 9999);
  if (day && month && year) {  // the date, whole
    r.date = d;
    p |= NMEA_HAS_DATE;
  }
  // The minutes go unsigned in the sentence, and take the sign of the hours: -03,30 is three
  // and a half hours west, and -00,30 half an hour. Minutes with a sign of their own, or of
  // the other sign, make no zone.
  const Field hours_field = f.next(), minutes_field = f.next();
  int hours = 0, minutes = 0;
  const bool hours_given = f.whole(hours_field, &hours);
  f.whole(minutes_field, &minutes);  // empty minutes are 0
  const bool unsigned_minutes = minutes_field.empty() || is_digit(minutes_field.text[0]);
  if (hours_given && unsigned_minutes && hours >= -13 && hours <= 13 && minutes <= 59) {
    r.zone_hours = hours;
    r.zone_minutes = hours_field.text[0] == '-' ? -minutes : minutes;
    p |= NMEA_HAS_ZONE;
  }
  return f.result();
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
int write_zda_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_ZDA, area, capacity);
  const nmea_gnss* g = o.g;
  const nmea_date& d = g->date;
  const bool date = holds(o, NMEA_HAS_DATE), zone = holds(o, NMEA_HAS_ZONE);
  if (!date) return out.finish();  // a ZDA is its date: readers such as gpsd warn without one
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
      // The minutes go without sign: a zone whose minutes and hours differ in sign has no text.
      if (hours < -13 || hours > 13 || minutes < -59 || minutes > 59 ||
          (hours < 0 && minutes > 0) || (hours > 0 && minutes < 0)) {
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
