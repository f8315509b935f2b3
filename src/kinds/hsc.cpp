// HSC, heading steering command, degrees true and magnetic.
//   $FTHSC,40.12,T,39.11,M*5E
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Handles a steering command given as two headings, true and magnetic, each with its own present
// bit from the reader through the vessel merge to the writer. Either may be missing without
// affecting the other.
int read_hsc_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_hsc& r = out->as.hsc;
  r = {};
  FieldReader f(s);
  char t = 0, m = 0;
  // angle_of reads the letter even after an empty or bad angle, so the magnetic pair still starts
  // at the third field.
  mark(r.present, NMEA_HSC_TRUE, angle_of(f, &r.heading_true, &t, 'T', 0));
  mark(r.present, NMEA_HSC_MAGNETIC, angle_of(f, &r.heading_magnetic, &m, 'M', 0));
  return f.result();
}

void merge_hsc_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_hsc& r = s.as.hsc;
  set_if(v->heading_to_steer_true, r.present, NMEA_HSC_TRUE, r.heading_true, s);
  set_if(v->heading_to_steer_magnetic, r.present, NMEA_HSC_MAGNETIC, r.heading_magnetic, s);
}

int write_hsc_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_hsc& r = s.as.hsc;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "AP"), "HSC");
    put_angle(w, (r.present & NMEA_HSC_TRUE) != 0, r.heading_true);
    // The letter does not depend on the present bit, so it also follows a missing heading.
    put_char_field(w, 'T');
    put_angle(w, (r.present & NMEA_HSC_MAGNETIC) != 0, r.heading_magnetic);
    put_char_field(w, 'M');
    return w;
  });
}

}  // namespace nmea::detail
