// RMC, recommended minimum data: time, status, position, speed in knots, course, date,
// magnetic variation and mode.
//   $GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,0.0,E,A*05
#include <cmath>
#include <cstring>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/sky.h"

namespace nmea::detail {
namespace {

// nmea_zero_GPRMC but for the time, which stays zero: for the reader, which replaces it.
void reset_rmc(nmea_gprmc* r) {
  // Must come first, as it would wipe the letters set below. They are what a record holds where
  // the sentence leaves the fields empty; `present` is cleared too, so defaults are not taken for
  // values read.
  std::memset(r, 0, sizeof *r);
  r->status = 'V';
  r->lat_hemisphere = 'N';
  r->lon_hemisphere = 'E';
  r->variation_hemisphere = 'E';
}

// Fills a record from the state for writing. Signed coordinates become a magnitude and a letter,
// since the sentence has no minus sign for them, and km/h become knots: 7.7784 / 1.852 = 4.2.
inline void convert_rmc(const nmea_info* info, nmea_gprmc* r) {
  const bool valid = info->fix_quality > 0;
  r->utc = info->utc;
  r->status = valid ? 'A' : 'V';
  r->latitude = std::fabs(info->latitude);
  r->lat_hemisphere = north_or_south(info->latitude);
  r->longitude = std::fabs(info->longitude);
  r->lon_hemisphere = east_or_west(info->longitude);
  r->speed_knots = info->speed_kmh / NMEA_KMH_PER_KNOT;
  r->course = info->course;
  r->magnetic_variation = info->magnetic_variation;
  r->variation_hemisphere = 'E';
  r->mode_indicator = valid ? 'A' : 'N';
  // These bits tell what a sentence held, and this record comes from none. rmc_layout does not
  // look at them, but nmea_GPRMC2info would take no values from such a record.
  r->present = 0;
}

// "$GPRMC,%02d%02d%02d.%02d,%C,%07.4f,%C,%07.4f,%C,%03.1f,%03.1f,%02d%02d%02d,%03.1f,%C,%C"
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE Writer rmc_layout(Writer w, const nmea_gprmc* r, SharedText& shared) {
  // The calls stand in the order of the fields. Text in `shared` must have been made from the same
  // values as `r`, since a field may be copied from it instead of being formatted.
  w.put("$GPRMC");
  put_or_copy(w, shared.time, [&] { put_time(w, r->utc); });
  put_char_field(w, r->status);
  put_or_copy(w, shared.position, [&] {
    put_coordinate(w, r->latitude, r->lat_hemisphere);
    put_coordinate(w, r->longitude, r->lon_hemisphere);
  });
  put_and_keep(w, shared.speed, [&] { put_real_field<3, 1>(w, r->speed_knots); });
  put_and_keep(w, shared.course, [&] { put_real_field<3, 1>(w, r->course); });
  // The three calls make one field: only the first puts a comma. The month counts from 0 and the
  // year from 1900, so day 6, month 4, year 113 give 060513. The long long constants keep the sums
  // from overflowing an int.
  put_int_field<2>(w, r->utc.day);
  put_int_field<2, 0>(w, r->utc.month + 1LL);
  put_int_field<2, 0>(w, r->utc.year - 100LL);
  put_and_keep(w, shared.variation, [&] { put_real_field<3, 1>(w, r->magnetic_variation); });
  put_char_field(w, r->variation_hemisphere);
  put_char_field(w, r->mode_indicator);
  return w;
}

inline int write_rmc_record(char* area, int capacity, const nmea_gprmc* r, SharedText& shared) {
  return write_sentence(area, capacity,
                        [&](auto w) NMEA_ALWAYS_INLINE_LAMBDA { return rmc_layout(w, r, shared); });
}

// $GPRMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,k.k,c.c,ddmmyy,v.v,a and, from NMEA 2.3, the mode,
// from 4.1 the navigational status.
int read_rmc(const Sentence& s, nmea_gprmc* r) {
  // Before any field is read, since the readers below write over its defaults.
  reset_rmc(r);
  FieldReader f(s);
  int& p = r->present;
  // Time and date both go into `utc` but have a bit each, as either field may be empty.
  mark_if(p, NMEA_RMC_TIME, f.time(&r->utc));
  mark_if(p, NMEA_RMC_STATUS, f.letter(&r->status, 'A', 'V'));
  mark_if(p, NMEA_RMC_LATITUDE, f.coordinate(&r->latitude, &r->lat_hemisphere, 'N', 'S'));
  mark_if(p, NMEA_RMC_LONGITUDE, f.coordinate(&r->longitude, &r->lon_hemisphere, 'E', 'W'));
  mark_if(p, NMEA_RMC_SPEED, f.real(&r->speed_knots));
  mark_if(p, NMEA_RMC_COURSE, f.real(&r->course));
  mark_if(p, NMEA_RMC_DATE, f.date(&r->utc));
  mark_if(p, NMEA_RMC_VARIATION,
          f.coordinate(&r->magnetic_variation, &r->variation_hemisphere, 'E', 'W'));
  // The last field read here; a navigational status after it is left alone.
  mark_if(p, NMEA_RMC_MODE, f.letter(&r->mode_indicator));
  return f.result();
}

}  // namespace

int write_rmc(char* area, int capacity, const nmea_info* info, SharedText& shared) {
  // Not zeroed, so convert_rmc has to set every field that rmc_layout reads; a field added to the
  // layout must be added there too.
  nmea_gprmc r;
  convert_rmc(info, &r);
  return write_rmc_record(area, capacity, &r, shared);
}

int read_rmc_into(const Sentence& s, nmea_info* info) {
  return read_and_merge(s, info, read_rmc, nmea_GPRMC2info);
}

}  // namespace nmea::detail

using namespace nmea::detail;

void nmea_zero_GPRMC(nmea_gprmc* r) {
  // The clock is read after the reset, which would otherwise clear it.
  reset_rmc(r);
  nmea_time_now(&r->utc);
}

void nmea_info2GPRMC(const nmea_info* info, nmea_gprmc* r) { convert_zeroed(convert_rmc, info, r); }

int nmea_gen_GPRMC(char* area, int capacity, const nmea_gprmc* r) {
  // Starts with no text to copy, so the sentence is made from `r` alone.
  SharedText none;
  return write_rmc_record(area, capacity, r, none);
}

int nmea_parse_GPRMC(const char* text, int length, nmea_gprmc* r, int options) {
  return read_kind(text, length, options, "RMC", read_rmc, r);
}

// Takes over only fields whose bit is set, so an empty field keeps the older value in `info`. Time
// and date are taken whatever the status; position, speed, course and variation need status A.
void nmea_GPRMC2info(const nmea_gprmc* r, nmea_info* info) {
  const int p = r->present;
  if (p & NMEA_RMC_TIME) {
    // Member by member, as assigning all of `utc` would overwrite the date with that of a sentence
    // that may have none.
    info->utc.hour = r->utc.hour;
    info->utc.minute = r->utc.minute;
    info->utc.second = r->utc.second;
    info->utc.hundredths = r->utc.hundredths;
  }
  if (p & NMEA_RMC_DATE) {
    info->utc.day = r->utc.day;
    info->utc.month = r->utc.month;
    info->utc.year = r->utc.year;
  }
  // The last position and motion stay in `info`; only the quality tells that they are no longer
  // current.
  if ((p & NMEA_RMC_STATUS) && r->status == 'V') info->fix_quality = 0;
  if ((p & NMEA_RMC_STATUS) && r->status == 'A') {
    // RMC's status says no more than valid, so a finer quality already there, such as 2, is kept
    // and only 0 or less is raised to 1.
    if (info->fix_quality <= 0) info->fix_quality = 1;
    // The reverse of convert_rmc: 5000.0 with S becomes -5000.0, still in degrees and minutes.
    if (p & NMEA_RMC_LATITUDE) info->latitude = signed_by(r->latitude, r->lat_hemisphere, 'S');
    if (p & NMEA_RMC_LONGITUDE) info->longitude = signed_by(r->longitude, r->lon_hemisphere, 'W');
    if (p & NMEA_RMC_SPEED) info->speed_kmh = r->speed_knots * NMEA_KMH_PER_KNOT;
    if (p & NMEA_RMC_COURSE) info->course = r->course;
    if (p & NMEA_RMC_VARIATION) {
      info->magnetic_variation = signed_by(r->magnetic_variation, r->variation_hemisphere, 'W');
    }
  }
  // Set for status V and for empty fields too: it records that an RMC was merged, not that it held
  // a fix.
  info->mask |= NMEA_MASK_GPRMC;
}

// ---- The record of <nmea/sentences.h>, and the merge into nmea_gnss ----

namespace nmea::detail {

// The reader for the nmea_sentence record. Unlike read_rmc it keeps the position as one signed
// pair under one bit, and the date apart from the time; it also reads the navigational status.
int read_rmc_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_rmc& r = out->as.rmc;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  mark_if(p, NMEA_HAS_STATUS, f.letter(&r.status, 'A', 'V'));
  mark_if(p, NMEA_HAS_POSITION, f.position(&r.latitude, &r.longitude));
  mark_if(p, NMEA_HAS_SPEED, f.real(&r.speed_knots));
  mark_if(p, NMEA_HAS_COURSE, f.real(&r.course));
  nmea_time date = {};
  if (f.date(&date)) {  // the day, from its ddmmyy
    // Year 115 and month 2, counted from 1900 and from 0, become 2015 and 3.
    r.date = {2000 + date.year - 100, date.month + 1, date.day};
    p |= NMEA_HAS_DATE;
  }
  mark_if(p, NMEA_HAS_VARIATION, f.signed_value(&r.magnetic_variation, 'E', 'W'));
  mark_if(p, NMEA_HAS_MODE, f.letter_of(&r.mode, kModeLetters));
  mark_if(p, NMEA_HAS_NAV_STATUS, f.letter_of(&r.nav_status, kNavStatusLetters));
  return f.result();
}

void merge_rmc_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_rmc& r = s.as.rmc;
  const unsigned long long p = r.present;
  // Called while g->time still holds the earlier time; after the next line the old one is gone.
  if (p & NMEA_HAS_TIME) note_fix_time(g, r.time);
  take(g, p, NMEA_HAS_TIME, &g->time, r.time);
  take(g, p, NMEA_HAS_DATE, &g->date, r.date);
  // Status and modes are taken before the check below, so that the state shows the loss of a fix.
  take(g, p, NMEA_HAS_STATUS, &g->status, r.status);
  take(g, p, NMEA_HAS_MODE, &g->mode, r.mode);
  take(g, p, NMEA_HAS_NAV_STATUS, &g->nav_status, r.nav_status);
  // A record with no status at all goes on and is merged, where nmea_GPRMC2info would take only
  // its time and date.
  if ((p & NMEA_HAS_STATUS) && r.status != 'A') return;  // no fix: placeholders
  take(g, p, NMEA_HAS_POSITION, &g->latitude, r.latitude);
  take(g, p, NMEA_HAS_POSITION, &g->longitude, r.longitude);
  // The record keeps knots as the sentence has them; nmea_gnss holds metres a second.
  take(g, p, NMEA_HAS_SPEED, &g->speed, r.speed_knots * NMEA_MPS_PER_KNOT);
  take(g, p, NMEA_HAS_COURSE, &g->course, r.course);
  take(g, p, NMEA_HAS_VARIATION, &g->magnetic_variation, r.magnetic_variation);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// ",ddmmyy" of a date, where `known`.
template <BodyWriter Writer>
void put_ddmmyy(Writer& w, bool known, const nmea_date& d) {
  if (!known) return put_empty(w);
  // An impossible date fails the whole sentence, while an unknown one only leaves its field empty.
  if (d.day < 1 || d.day > 31 || d.month < 1 || d.month > 12 || d.year < 0) return w.fail();
  // 2 March 2015 is 20000 + 300 + 15 = 20315, in six digits 020315. The century is lost.
  put_digits(w, static_cast<std::uint64_t>(d.day * 10000 + d.month * 100 + d.year % 100), 6, ',');
}

// $GNRMC,hhmmss.ss,A,ddmm.mmmm,N,dddmm.mmmm,E,k.kkk,c.cc,ddmmyy,v.v,E,A,V (the navigational
// status from 4.10 on)
int write_rmc_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_RMC, area, capacity);
  const nmea_gnss* g = o.g;
  const bool fix = positioned(o);
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "RMC");
    put_time(w, o);
    // Status, speed, course and variation all depend on the same quality, so a sentence marked V
    // carries no motion. The date does not: it is written without a fix too.
    put_char_field(w, o.quality > 0 ? 'A' : 'V');
    put_position(w, o, fix);
    // From metres a second: 2.0 becomes 3.888 knots.
    put_real_or_empty<3>(w, o.quality > 0 && holds(o, NMEA_HAS_SPEED),
                         g->speed / NMEA_MPS_PER_KNOT);
    put_real_or_empty<2>(w, o.quality > 0 && holds(o, NMEA_HAS_COURSE),
                         written_angle<2>(g->course));
    put_ddmmyy(w, holds(o, NMEA_HAS_DATE), g->date);
    const bool variation = o.quality > 0 && holds(o, NMEA_HAS_VARIATION);  // as speed, with a fix
    // The magnitude here and the sign in the letter after it; both use `variation`, so they are
    // filled or empty together.
    put_real_or_empty<1>(w, variation, std::fabs(g->magnetic_variation));
    put_letter_or_empty(w, variation ? (g->magnetic_variation < 0 ? 'W' : 'E') : 0);
    put_char_field(w, o.mode);
    // The last field, so for versions without it the sentence simply ends at the mode.
    if (o.version->ids) put_char_field(w, nav_status_of(o));
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

int nmea_write_rmc(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_rmc_gnss);
}
