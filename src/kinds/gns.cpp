// GNS, GNSS fix data: time, position, a mode letter per constellation, satellites used, HDOP,
// altitude, geoid separation, differential data and, from NMEA 4.10, the navigational status.
//   $GNGNS,145339.00,4724.5292786,N,00937.0838968,E,AANA,22,0.5,367.334,100.143,,,V*19
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/sky.h"

namespace nmea::detail {

int read_gns_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gns& r = out->as.gns;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  mark_if(p, NMEA_HAS_POSITION, f.position(&r.latitude, &r.longitude));
  mark_if(p, NMEA_HAS_MODE, f.letters(r.modes, sizeof r.modes, kModeLetters));
  mark_if(p, NMEA_HAS_SATS_USED, f.integer(&r.sats_used, 0, INT_MAX));
  mark_if(p, NMEA_HAS_HDOP, f.real(&r.hdop));
  mark_if(p, NMEA_HAS_ALTITUDE, f.real(&r.altitude));
  mark_if(p, NMEA_HAS_GEOID, f.real(&r.geoid_separation));
  mark_if(p, NMEA_HAS_DIFFERENTIAL_AGE, f.real(&r.differential_age));
  mark_if(p, NMEA_HAS_DIFFERENTIAL_STATION, f.integer(&r.differential_station, 0, 1023));
  mark_if(p, NMEA_HAS_NAV_STATUS, f.letter_of(&r.nav_status, kNavStatusLetters));
  return f.result();
}

void merge_gns_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_gns& r = s.as.gns;
  const unsigned long long p = r.present;
  if (p & NMEA_HAS_TIME) note_fix_time(g, r.time);
  take(g, p, NMEA_HAS_TIME, &g->time, r.time);
  take(g, p, NMEA_HAS_NAV_STATUS, &g->nav_status, r.nav_status);
  take(g, p, NMEA_HAS_SATS_USED, &g->sats_used, r.sats_used);
  take(g, p, NMEA_HAS_HDOP, &g->hdop, r.hdop);
  bool fix = (p & NMEA_HAS_MODE) == 0;
  if (p & NMEA_HAS_MODE) {
    // A caller's record may lack its NUL: at most seven letters.
    std::memcpy(g->modes, r.modes, sizeof g->modes - 1);
    g->modes[sizeof g->modes - 1] = '\0';
    g->mode = 'N';
    for (const char* m = g->modes; *m != '\0'; ++m) {
      if (*m != 'N') {
        g->mode = *m;  // the first constellation that has a fix
        fix = true;
        break;
      }
    }
    g->present |= NMEA_HAS_MODE;
  }
  if (!fix) return;  // every constellation "N": placeholders
  take(g, p, NMEA_HAS_POSITION, &g->latitude, r.latitude);
  take(g, p, NMEA_HAS_POSITION, &g->longitude, r.longitude);
  take(g, p, NMEA_HAS_ALTITUDE, &g->altitude, r.altitude);
  take(g, p, NMEA_HAS_GEOID, &g->geoid_separation, r.geoid_separation);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNGNS,hhmmss.ss,ddmm.mmmm,N,dddmm.mmmm,E,AANNNN,nn,h.hh,a.a,g.g,,,V: a mode letter per
// constellation (GPS, GLONASS, Galileo, BeiDou, QZSS, NavIC, as many as the version has), the
// fix's for those used and N for the others.
int write_gns_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_GNS, area, capacity);
  const nmea_gnss* g = o.g;
  if (o.version->mode_letters == 0) return out.finish();  // 2.3 has no GNS
  const bool fix = positioned(o);
  const int used = satellites_used(o);
  char modes[8] = {};
  const int letters = o.version->mode_letters;
  for (int i = 0; i < letters; ++i) {
    const bool counted = (o.used & (1u << (i + 1))) != 0 || (i == 0 && o.used == 0);
    modes[i] = o.quality > 0 && counted ? o.mode : 'N';
  }
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "GNS");
    put_time(w, o);
    put_position(w, o, fix);
    w.put(',');
    for (int i = 0; i < letters; ++i) w.put(modes[i]);
    put_int_or_empty<2>(w, used >= 0, used);
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_HDOP), g->hdop);
    put_metres(w, o, fix && holds(o, NMEA_HAS_ALTITUDE), g->altitude);
    put_metres(w, o, fix && holds(o, NMEA_HAS_GEOID), g->geoid_separation);
    put_empty(w);  // differential age and station
    put_empty(w);
    if (o.version->ids) put_char_field(w, nav_status_of(o));
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

using namespace nmea::detail;

int nmea_write_gns(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_gns_gnss);
}
