// HDM, heading, degrees magnetic.
//   $HEHDM,311.40,M*18
#include "kinds/instrument_fields.h"
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

int read_hdm_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_hdm& r = out->as.hdm;
  r = {};
  FieldReader f(s);
  char reference = 0;
  mark(r.present, NMEA_HDM_HEADING, angle_of(f, &r.heading, &reference, 'M', 0));
  return f.result();
}

}  // namespace nmea::detail
