// GLL, geographic position: position, time, status and, from NMEA 2.3, the mode.
//   $GNGLL,4404.14012,N,12118.85993,W,001037.00,A,A*67
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/sky.h"

namespace nmea::detail {

// Here the position comes before the time, the reverse of GGA. A sentence from before 2.3 has no
// mode, and its flag stays clear.
int read_gll_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gll& r = out->as.gll;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_POSITION, f.position(&r.latitude, &r.longitude));
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  // Magellan receivers send N for no fix where the others send V.
  mark_if(p, NMEA_HAS_STATUS, f.letter_of(&r.status, "AVN"));
  // Folded into V so that a record read here has one letter for no fix; a missing status stays 0.
  if (r.status == 'N') r.status = 'V';
  mark_if(p, NMEA_HAS_MODE, f.letter_of(&r.mode, kModeLetters));
  return f.result();
}

void merge_gll_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_gll& r = s.as.gll;
  const unsigned long long p = r.present;
  if (p & NMEA_HAS_TIME) note_fix_time(g, r.time);
  take(g, p, NMEA_HAS_TIME, &g->time, r.time);
  // Status and mode are merged before the test for a void fix, so the state learns that the fix is
  // lost while keeping its last position.
  take(g, p, NMEA_HAS_STATUS, &g->status, r.status);
  take(g, p, NMEA_HAS_MODE, &g->mode, r.mode);
  // Either sign is enough: status A with mode N is void. A field that is absent counts for
  // nothing, so with neither present the position is taken.
  const bool void_ =
      ((p & NMEA_HAS_STATUS) && r.status != 'A') || ((p & NMEA_HAS_MODE) && r.mode == 'N');
  if (void_) return;
  take(g, p, NMEA_HAS_POSITION, &g->latitude, r.latitude);
  take(g, p, NMEA_HAS_POSITION, &g->longitude, r.longitude);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNGLL,ddmm.mmmm,N,dddmm.mmmm,E,hhmmss.ss,A,A
int write_gll_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_GLL, area, capacity);
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "GLL");
    put_position(w, o, positioned(o));
    put_time(w, o);
    // Derived from the quality, not from the state's own status: quality 0 gives V, 1 gives A.
    put_char_field(w, o.quality > 0 ? 'A' : 'V');
    // Written for every version, without a test of o.version.
    put_char_field(w, o.mode);
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

using namespace nmea::detail;

int nmea_write_gll(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_gll_gnss);
}
