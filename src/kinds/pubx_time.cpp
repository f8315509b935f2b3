// PUBX,04, u-blox's time: time, date, UTC time of week and week, leap seconds ("D" after them
// where the receiver's default), clock bias (ns), clock drift (ns/s) and time pulse
// granularity (ns).
//   $PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43,*5D
#include <cmath>
#include <cstdint>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {

// Turns a PUBX,04 sentence into an nmea_pubx_time record and such a record back into a sentence.
// The reader takes the fields strictly in their order through one FieldReader and sets a bit of
// `present` for what it could read. The writer trusts those bits alone: a field without its bit is
// written empty, so that the later ones keep their places. It refuses dates and counts out of
// range before it writes anything.
int read_pubx_time_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_pubx_time& r = out->as.pubx_time;
  r = {};
  FieldReader f(s);
  f.skip(1);  // "04"
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  mark_if(p, NMEA_HAS_DATE, f.day(&r.date));
  mark_if(p, NMEA_HAS_TIME_OF_WEEK, f.real_from(&r.time_of_week, 0));
  mark_if(p, NMEA_HAS_WEEK, f.integer(&r.week, 0));
  // Taken as a raw field, since the number may carry a letter: "15D" has length 3, is cut to "15",
  // and gives 15 with the default flag set.
  Field leap = f.next();
  if (!leap.empty()) {
    const bool by_default = leap.text[leap.length - 1] == 'D';
    if (by_default) --leap.length;
    // The flag is set only along with the number, so it never stands without
    // NMEA_HAS_LEAP_SECONDS.
    if (f.whole(leap, &r.leap_seconds)) {
      r.leap_seconds_default = by_default ? 1 : 0;
      p |= NMEA_HAS_LEAP_SECONDS;
    }
  }
  mark_if(p, NMEA_HAS_CLOCK_BIAS, f.real(&r.clock_bias));
  mark_if(p, NMEA_HAS_CLOCK_DRIFT, f.real(&r.clock_drift));
  mark_if(p, NMEA_HAS_PULSE_GRANULARITY, f.integer(&r.pulse_granularity, 0));
  return f.result();
}

// As u-blox writes it, with the empty field at its end.
int write_pubx_time_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_pubx_time& r = s.as.pubx_time;
  const unsigned long long p = r.present;
  const auto has = [p](unsigned long long bit) { return (p & bit) != 0; };
  const nmea_date& d = r.date;
  // Only two digits of the year are written, so 1999 and 2099 would both come out as 99; hence one
  // century.
  if (has(NMEA_HAS_DATE) &&
      (d.day < 1 || d.day > 31 || d.month < 1 || d.month > 12 || d.year < 2000 || d.year > 2099)) {
    return kTooLong;
  }
  if ((has(NMEA_HAS_WEEK) && r.week < 0) ||
      (has(NMEA_HAS_PULSE_GRANULARITY) && r.pulse_granularity < 0)) {
    return kTooLong;
  }
  return write_bounded_sentence(area, capacity, NMEA_READ_MAX + 2, [&](auto w) {
    put_start(w, '$', "", "PUBX");
    put_text_field(w, "04");
    put_clock(w, has(NMEA_HAS_TIME), r.time);
    if (has(NMEA_HAS_DATE)) {
      // 9 December 2002 is 90000 + 1200 + 2 = 91202, in six digits 091202.
      put_digits(w, static_cast<std::uint64_t>(d.day * 10000 + d.month * 100 + d.year % 100), 6,
                 ',');
    } else {
      put_empty(w);
    }
    put_real_or_empty<2>(w, has(NMEA_HAS_TIME_OF_WEEK), r.time_of_week);
    put_int_or_empty<1>(w, has(NMEA_HAS_WEEK), r.week);
    put_int_or_empty<1>(w, has(NMEA_HAS_LEAP_SECONDS), r.leap_seconds);
    // Straight after the number, with no comma, as it belongs to the same field.
    if (has(NMEA_HAS_LEAP_SECONDS) && r.leap_seconds_default != 0) w.put('D');
    // Whole nanoseconds as whole numbers, as u-blox writes them.
    if (has(NMEA_HAS_CLOCK_BIAS) && std::fabs(r.clock_bias) < 1e15 &&
        r.clock_bias == std::floor(r.clock_bias)) {
      put_int_field<1>(w, static_cast<long long>(r.clock_bias));
    } else {
      put_real_or_empty<3>(w, has(NMEA_HAS_CLOCK_BIAS), r.clock_bias);
    }
    put_real_or_empty<3>(w, has(NMEA_HAS_CLOCK_DRIFT), r.clock_drift);
    put_int_or_empty<1>(w, has(NMEA_HAS_PULSE_GRANULARITY), r.pulse_granularity);
    put_empty(w);
    return w;
  });
}

}  // namespace nmea::detail
