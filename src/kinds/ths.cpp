// THS, true heading and its mode (A autonomous, E estimated, M manual, S simulator, V not
// valid).
//   $HETHS,316.70,E*1A
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_ths_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_ths& r = out->as.ths;
  // The reset keeps values of an earlier sentence out of this record; the reads below then follow
  // the order of the fields.
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_THS_HEADING, angle(f, &r.heading));
  mark(r.present, NMEA_THS_MODE, f.letter_of(&r.mode, "AEMSV"));
  return f.result();
}

void merge_ths_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_ths& r = s.as.ths;
  // Mode V leaves the vessel's heading as it was. A mode of 0, left by the reader's reset when no
  // letter is stored, still passes.
  if (r.mode != 'V') set_if(v->heading_true, r.present, NMEA_THS_HEADING, r.heading, s);
}

int write_ths_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_ths& r = s.as.ths;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "HE"), "THS");
    // The presence bit decides, not the value, so a heading of 0 (north) differs from none.
    put_angle(w, (r.present & NMEA_THS_HEADING) != 0, r.heading);
    put_letter_or_empty(w, (r.present & NMEA_THS_MODE) != 0 ? r.mode : 0);
    return w;
  });
}

}  // namespace nmea::detail
