// DBT, DBS and DBK, the depth below the transducer, the surface and the keel: in feet, metres
// and fathoms, any of them; the depth in metres from the metres, else the feet, else the
// fathoms.
//   $SDDBT,18.0,f,5.4,M,3.0,F*3D
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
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

// Each unit as the record holds it; where it holds the depth alone (made, not read), all three.
int write_depth_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_depth& r = s.as.depth;
  const char* code = s.kind == NMEA_KIND_DBS ? "DBS" : s.kind == NMEA_KIND_DBK ? "DBK" : "DBT";
  const unsigned units = NMEA_DEPTH_FEET | NMEA_DEPTH_METRES | NMEA_DEPTH_FATHOMS;
  const bool derived = (r.present & units) == 0 && (r.present & NMEA_DEPTH) != 0;
  if ((r.present & NMEA_DEPTH) != 0 && !(r.depth >= 0)) return kTooLong;
  const double feet = derived ? r.depth / NMEA_METRES_PER_FOOT : r.feet;
  const double metres = derived ? r.depth : r.metres;
  const double fathoms = derived ? r.depth / kMetresPerFathom : r.fathoms;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "SD"), code);
    put_value_unit<1>(w, derived || (r.present & NMEA_DEPTH_FEET) != 0, feet, 'f');
    put_value_unit<1>(w, derived || (r.present & NMEA_DEPTH_METRES) != 0, metres, 'M');
    put_value_unit<1>(w, derived || (r.present & NMEA_DEPTH_FATHOMS) != 0, fathoms, 'F');
    return w;
  });
}

}  // namespace nmea::detail
