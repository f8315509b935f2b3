// GGA, fix data: time, position, fix quality, satellites used, HDOP, altitude, geoid separation
// and the differential fields.
//   $GPGGA,123456.00,5000.0000,N,3600.0000,E,3,01,0.0,10.9,M,0.0,M,0.0,0000*7e
#include <cmath>
#include <cstring>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/sky.h"

namespace nmea::detail {
namespace {

// nmea_zero_GPGGA but for the time, which stays zero: for the reader, which replaces it.
void reset_gga(nmea_gpgga* r) {
  // Clears the present flags too, so a reader starts with no field marked. The letters below must
  // follow, or the memset would wipe them.
  std::memset(r, 0, sizeof *r);
  r->lat_hemisphere = 'N';
  r->lon_hemisphere = 'E';
  r->altitude_unit = 'M';
  r->geoid_separation_unit = 'M';
}

// Sets every member once, the defaults of the reset included (the time is the state's: no
// clock is read). Inline, so that the driver converts and writes in one function.
inline void convert_gga(const nmea_info* info, nmea_gpgga* r) {
  r->utc = info->utc;
  // The sign moves into the hemisphere letter: -33.5 becomes 33.5 with S. nmea_GPGGA2info puts it
  // back.
  r->latitude = std::fabs(info->latitude);
  r->lat_hemisphere = north_or_south(info->latitude);
  r->longitude = std::fabs(info->longitude);
  r->lon_hemisphere = east_or_west(info->longitude);
  r->fix_quality = info->fix_quality;
  r->sats_in_use = info->sats_in_use;
  r->hdop = info->hdop;
  r->altitude = info->altitude;
  r->altitude_unit = 'M';
  // The separation, the age and the station are fixed zeros here, not taken from info, and
  // gga_layout writes them as 0.0, 0.0 and 0000 rather than as empty fields.
  r->geoid_separation = 0;
  r->geoid_separation_unit = 'M';
  r->differential_age = 0;
  r->differential_station = 0;
  // gga_layout doesn't look at the flags: it writes every field, whatever a record marks as
  // present.
  r->present = 0;
}

// "$GPGGA,%02d%02d%02d.%02d,%07.4f,%C,%07.4f,%C,%1d,%02d,%03.1f,%03.1f,%C,%03.1f,%C,%03.1f,%04d"
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE Writer gga_layout(Writer w, const nmea_gpgga* r, SharedText& shared) {
  w.put("$GPGGA");
  put_and_keep(w, shared.time, [&] { put_time(w, r->utc); });
  // Both coordinates with their hemispheres are kept as one piece of text, so whoever reuses it
  // gets the four fields together.
  put_and_keep(w, shared.position, [&] {
    put_coordinate(w, r->latitude, r->lat_hemisphere);
    put_coordinate(w, r->longitude, r->lon_hemisphere);
  });
  // At least one digit for the quality and two for the count: quality 3 with 1 satellite gives
  // 3,01.
  put_int_run<1, 2>(w, r->fix_quality, r->sats_in_use);
  // gsa_layout can copy this text instead of formatting its own HDOP, so both must keep the same
  // <3, 1> format.
  put_and_keep(w, shared.hdop, [&] { put_real_field<3, 1>(w, r->hdop); });
  put_real_field<3, 1>(w, r->altitude);
  put_char_field(w, r->altitude_unit);
  put_real_field<3, 1>(w, r->geoid_separation);
  put_char_field(w, r->geoid_separation_unit);
  put_real_field<3, 1>(w, r->differential_age);
  put_int_field<4>(w, r->differential_station);
  return w;
}

inline int write_gga_record(char* area, int capacity, const nmea_gpgga* r, SharedText& shared) {
  return write_sentence(area, capacity,
                        [&](auto w) NMEA_ALWAYS_INLINE_LAMBDA { return gga_layout(w, r, shared); });
}

// $GPGGA,hhmmss.ss,llll.ll,a,yyyyy.yy,a,q,nn,h.h,a.a,M,g.g,M,d.d,ssss
int read_gga(const Sentence& s, nmea_gpgga* r) {
  // Fields that are empty or absent keep these defaults, such as N, E and M, with their flags
  // clear.
  reset_gga(r);
  FieldReader f(s);
  int& p = r->present;
  mark_if(p, NMEA_GGA_TIME, f.time(&r->utc));
  mark_if(p, NMEA_GGA_LATITUDE, f.coordinate(&r->latitude, &r->lat_hemisphere, 'N', 'S'));
  mark_if(p, NMEA_GGA_LONGITUDE, f.coordinate(&r->longitude, &r->lon_hemisphere, 'E', 'W'));
  // Takes the quality without a range, where read_gga_sentence accepts 0 to 8 only.
  mark_if(p, NMEA_GGA_FIX_QUALITY, f.integer(&r->fix_quality));
  mark_if(p, NMEA_GGA_SATS_IN_USE, f.integer(&r->sats_in_use));
  mark_if(p, NMEA_GGA_HDOP, f.real(&r->hdop));
  mark_if(p, NMEA_GGA_ALTITUDE, f.real(&r->altitude));
  // The unit has no flag and isn't compared with M, but it must be read to step over its field;
  // otherwise the separation would be read from the unit.
  f.letter(&r->altitude_unit);
  mark_if(p, NMEA_GGA_GEOID_SEPARATION, f.real(&r->geoid_separation));
  f.letter(&r->geoid_separation_unit);
  mark_if(p, NMEA_GGA_DIFFERENTIAL_AGE, f.real(&r->differential_age));
  mark_if(p, NMEA_GGA_DIFFERENTIAL_STATION, f.integer(&r->differential_station, 0, 1023));
  return f.result();
}

}  // namespace

// The local record starts uninitialised and relies on convert_gga to set each member: one added to
// nmea_gpgga must be set there too.
int write_gga(char* area, int capacity, const nmea_info* info, SharedText& shared) {
  nmea_gpgga r;
  convert_gga(info, &r);
  return write_gga_record(area, capacity, &r, shared);
}

// Merges with the public nmea_GPGGA2info, so sentences and callers' records follow the same rules.
int read_gga_into(const Sentence& s, nmea_info* info) {
  return read_and_merge(s, info, read_gga, nmea_GPGGA2info);
}

}  // namespace nmea::detail

using namespace nmea::detail;

// The clock is read after the reset, which would otherwise clear the time again.
void nmea_zero_GPGGA(nmea_gpgga* r) {
  reset_gga(r);
  nmea_time_now(&r->utc);
}

void nmea_info2GPGGA(const nmea_info* info, nmea_gpgga* r) { convert_zeroed(convert_gga, info, r); }

int nmea_gen_GPGGA(char* area, int capacity, const nmea_gpgga* r) {
  // A sentence generated alone has no others to share text with, so what the layout keeps here is
  // dropped on return.
  SharedText none;
  return write_gga_record(area, capacity, r, none);
}

int nmea_parse_GPGGA(const char* text, int length, nmea_gpgga* r, int options) {
  return read_kind(text, length, options, "GGA", read_gga, r);
}

// Copies flagged fields only; the others keep what earlier sentences left in info. The mask bit is
// set even when no field was flagged.
void nmea_GPGGA2info(const nmea_gpgga* r, nmea_info* info) {
  const int p = r->present;
  if (p & NMEA_GGA_TIME) {
    // Copied member by member because a GGA carries a time of day but no date: the rest of
    // info->utc must survive.
    info->utc.hour = r->utc.hour;
    info->utc.minute = r->utc.minute;
    info->utc.second = r->utc.second;
    info->utc.hundredths = r->utc.hundredths;
  }
  if (p & NMEA_GGA_FIX_QUALITY) info->fix_quality = r->fix_quality;
  // Receivers without a fix put placeholders where the position goes.
  const bool placeholders = (p & NMEA_GGA_FIX_QUALITY) && r->fix_quality == 0;
  // A quality of 0 has already been stored by now, so info shows the loss of the fix while the
  // last position and altitude stay. With no quality field at all, the position is accepted.
  if (!placeholders) {
    if (p & NMEA_GGA_LATITUDE) info->latitude = signed_by(r->latitude, r->lat_hemisphere, 'S');
    if (p & NMEA_GGA_LONGITUDE) info->longitude = signed_by(r->longitude, r->lon_hemisphere, 'W');
    if (p & NMEA_GGA_ALTITUDE) info->altitude = r->altitude;
  }
  if (p & NMEA_GGA_SATS_IN_USE) info->sats_in_use = r->sats_in_use;
  if (p & NMEA_GGA_HDOP) info->hdop = r->hdop;
  // Once this bit is set, nmea_GPGSA2info no longer replaces sats_in_use with the number of
  // satellites it lists.
  info->mask |= NMEA_MASK_GPGGA;
}

// ---- The record of <nmea/sentences.h>, and the merge into nmea_gnss ----

namespace nmea::detail {

int read_gga_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gga& r = out->as.gga;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  char unit = 'M';  // an empty unit is metres too
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  // Latitude and longitude share one flag, so there is never a position with only one of them
  // marked.
  mark_if(p, NMEA_HAS_POSITION, f.position(&r.latitude, &r.longitude));
  mark_if(p, NMEA_HAS_QUALITY, f.integer(&r.quality, 0, 8));
  mark_if(p, NMEA_HAS_SATS_USED, f.integer(&r.sats_used, 0, INT_MAX));
  mark_if(p, NMEA_HAS_HDOP, f.real(&r.hdop));
  // The result is held back because the flag also depends on the unit, which is the next field.
  const bool altitude = f.real(&r.altitude);
  f.letter(&unit);
  // An altitude in another unit isn't converted: its flag stays clear, and merge_gga_gnss passes
  // it over.
  mark_if(p, NMEA_HAS_ALTITUDE, altitude && unit == 'M');
  // Reset because an empty field leaves the variable as it was: after an altitude in F, a
  // separation with an empty unit would be refused.
  unit = 'M';
  const bool geoid = f.real(&r.geoid_separation);
  f.letter(&unit);
  mark_if(p, NMEA_HAS_GEOID, geoid && unit == 'M');
  mark_if(p, NMEA_HAS_DIFFERENTIAL_AGE, f.real(&r.differential_age));
  mark_if(p, NMEA_HAS_DIFFERENTIAL_STATION, f.integer(&r.differential_station, 0, 1023));
  return f.result();
}

void merge_gga_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_gga& r = s.as.gga;
  const unsigned long long p = r.present;
  // Called before the take below replaces g->time, while the state still holds the previous time.
  if (p & NMEA_HAS_TIME) note_fix_time(g, r.time);
  take(g, p, NMEA_HAS_TIME, &g->time, r.time);
  // Taken ahead of the test for placeholders, so that a quality of 0 reaches the state although
  // the old position stays.
  take(g, p, NMEA_HAS_QUALITY, &g->quality, r.quality);
  // Without a fix, receivers put placeholders where the position goes.
  if (!((p & NMEA_HAS_QUALITY) && r.quality == 0)) {
    take(g, p, NMEA_HAS_POSITION, &g->latitude, r.latitude);
    take(g, p, NMEA_HAS_POSITION, &g->longitude, r.longitude);
    take(g, p, NMEA_HAS_ALTITUDE, &g->altitude, r.altitude);
    take(g, p, NMEA_HAS_GEOID, &g->geoid_separation, r.geoid_separation);
  }
  // The satellite count and HDOP are merged with or without a fix.
  take(g, p, NMEA_HAS_SATS_USED, &g->sats_used, r.sats_used);
  take(g, p, NMEA_HAS_HDOP, &g->hdop, r.hdop);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNGGA,hhmmss.ss,ddmm.mmmm,N,dddmm.mmmm,E,q,nn,h.hh,a.a,M,g.g,M,,
int write_gga_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_GGA, area, capacity);
  const nmea_gnss* g = o.g;
  // Decides the position, altitude and separation alike. The state may still hold old values after
  // a fix is lost, since the merge leaves them there.
  const bool fix = positioned(o);
  const int used = satellites_used(o);
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "GGA");
    put_time(w, o);
    put_position(w, o, fix);
    put_int_field<1>(w, o.quality);
    // A negative count means that none is known, and gives an empty field rather than a zero.
    put_int_or_empty<2>(w, used >= 0, used);
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_HDOP), g->hdop);
    const bool altitude = fix && holds(o, NMEA_HAS_ALTITUDE);
    put_metres(w, o, altitude, g->altitude);
    // The unit goes with its number: without an altitude both fields are empty, yet both are
    // written, so the later fields keep their places.
    put_letter_or_empty(w, altitude ? 'M' : 0);
    const bool geoid = fix && holds(o, NMEA_HAS_GEOID);
    put_metres(w, o, geoid, g->geoid_separation);
    put_letter_or_empty(w, geoid ? 'M' : 0);
    put_empty(w);  // the age and station of differential corrections, which the state has not
    put_empty(w);
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

int nmea_write_gga(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_gga_gnss);
}
