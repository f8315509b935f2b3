// HDM, heading, degrees magnetic.
//   $HEHDM,311.40,M*18
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads a magnetic heading into its record, merges it into the vessel's heading_magnetic and
// writes a record as a sentence. NMEA_HDM_HEADING ties the steps together: it is set only for an
// angle of 0 to 360 followed by M.
int read_hdm_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_hdm& r = out->as.hdm;
  r = {};
  FieldReader f(s);
  char reference = 0;
  mark(r.present, NMEA_HDM_HEADING, angle_of(f, &r.heading, &reference, 'M', 0));
  return f.result();
}

void merge_hdm_vessel(const nmea_sentence& s, nmea_vessel* v) {
  set_if(v->heading_magnetic, s.as.hdm.present, NMEA_HDM_HEADING, s.as.hdm.heading, s);
}

int write_hdm_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_hdm& r = s.as.hdm;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "HC"), "HDM");
    put_angle(w, (r.present & NMEA_HDM_HEADING) != 0, r.heading);
    // Written even where the heading is not present.
    put_char_field(w, 'M');
    return w;
  });
}

}  // namespace nmea::detail
