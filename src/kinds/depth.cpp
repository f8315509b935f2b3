// DBT, DBS and DBK, the depth below the transducer, the surface and the keel: in feet, metres
// and fathoms, any of them; the depth in metres from the metres, else the feet, else the
// fathoms.
//   $SDDBT,18.0,f,5.4,M,3.0,F*3D
#include "kinds/instrument_fields.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_depth_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_depth& r = out->as.depth;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_DEPTH_FEET, value_in(f, &r.feet, 'f') && r.feet >= 0);
  mark(r.present, NMEA_DEPTH_METRES, value_in(f, &r.metres, 'M') && r.metres >= 0);
  mark(r.present, NMEA_DEPTH_FATHOMS, value_in(f, &r.fathoms, 'F') && r.fathoms >= 0);
  if ((r.present & NMEA_DEPTH_METRES) != 0) {
    r.depth = r.metres;
  } else if ((r.present & NMEA_DEPTH_FEET) != 0) {
    r.depth = r.feet * NMEA_METRES_PER_FOOT;
  } else if ((r.present & NMEA_DEPTH_FATHOMS) != 0) {
    r.depth = r.fathoms * kMetresPerFathom;
  }
  mark(r.present, NMEA_DEPTH,
       (r.present & (NMEA_DEPTH_FEET | NMEA_DEPTH_METRES | NMEA_DEPTH_FATHOMS)) != 0);
  return f.result();
}

void merge_depth_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_depth& r = s.as.depth;
  nmea_reading& target = s.kind == NMEA_KIND_DBS   ? v->depth_below_surface
                         : s.kind == NMEA_KIND_DBK ? v->depth_below_keel
                                                   : v->depth_below_transducer;
  set_if(target, r.present, NMEA_DEPTH, r.depth, s);
}

}  // namespace nmea::detail
