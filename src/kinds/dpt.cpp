// DPT, depth below the transducer in metres, the transducer's offset (positive to the water
// line, negative to the keel) and, from NMEA 3.0, the range scale.
//   $SDDPT,5.3,0.4,*79
#include "kinds/instrument_fields.h"
#include "kinds/kind.h"
#include "kinds/table.h"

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

}  // namespace nmea::detail
