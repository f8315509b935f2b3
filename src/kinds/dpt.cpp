// DPT, depth below the transducer in metres, the transducer's offset (positive to the water
// line, negative to the keel) and, from NMEA 3.0, the range scale.
//   $SDDPT,5.3,0.4,*79
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_dpt_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_dpt& r = out->as.dpt;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_DPT_DEPTH, distance(f, &r.depth));
  mark(r.present, NMEA_DPT_OFFSET, f.real(&r.offset));
  mark(r.present, NMEA_DPT_RANGE, distance(f, &r.range));
  return f.result();
}

void merge_dpt_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_dpt& r = s.as.dpt;
  set_if(v->dpt_depth, r.present, NMEA_DPT_DEPTH, r.depth, s);
  set_if(v->transducer_offset, r.present, NMEA_DPT_OFFSET, r.offset, s);
  // Below the surface or the keel, from this sentence's own depth and offset.
  const unsigned both = NMEA_DPT_DEPTH | NMEA_DPT_OFFSET;
  if ((r.present & both) == both && r.offset > 0)
    set(v->depth_below_surface, r.depth + r.offset, s);
  if ((r.present & both) == both && r.offset < 0) set(v->depth_below_keel, r.depth + r.offset, s);
}

int write_dpt_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_dpt& r = s.as.dpt;
  const bool range = (r.present & NMEA_DPT_RANGE) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "SD"), "DPT");
    put_real_or_empty<1>(w, (r.present & NMEA_DPT_DEPTH) != 0, r.depth);
    put_real_or_empty<1>(w, (r.present & NMEA_DPT_OFFSET) != 0, r.offset);
    put_real_or_empty<1>(w, range, r.range);  // empty where not given, as plotters send it
    return w;
  });
}

}  // namespace nmea::detail
