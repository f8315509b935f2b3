// HDT, heading, degrees true.
//   $HEHDT,341.8,T*21
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

int read_hdt_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_hdt& r = out->as.hdt;
  r = {};
  FieldReader f(s);
  char tag = 0;
  f.real64(NMEA_HAS_HEADING, &r.heading);
  f.letter64(0, &tag, 'T');
  return f.finish64(&r.present);
}

void merge_hdt_gnss(const nmea_sentence& s, nmea_gnss* g) {
  take(g, s.as.hdt.present, NMEA_HAS_HEADING, &g->heading, s.as.hdt.heading);
}

}  // namespace nmea::detail
