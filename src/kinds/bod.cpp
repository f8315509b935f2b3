// BOD, bearing from the origin waypoint to the destination, true and magnetic, and the two
// waypoints' identifiers (the origin empty in GOTO mode).
//   $GPBOD,099.3,T,105.6,M,POINTB,POINTA*48
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_bod_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_bod& r = out->as.bod;
  r = {};
  FieldReader f(s);
  // Each bearing accepts one letter only, so the letter read back tells nothing new and is not
  // kept; the member itself says whether the bearing is true or magnetic.
  char t = 0, m = 0;
  mark(r.present, NMEA_BOD_TRUE, angle_of(f, &r.bearing_true, &t, 'T', 0));
  mark(r.present, NMEA_BOD_MAGNETIC, angle_of(f, &r.bearing_magnetic, &m, 'M', 0));
  // The destination comes before the origin in the sentence, and the reader moves on with each
  // call, so these lines cannot be swapped.
  mark(r.present, NMEA_BOD_DESTINATION, waypoint(f, r.destination));
  mark(r.present, NMEA_BOD_ORIGIN, waypoint(f, r.origin));
  return f.result();
}

void merge_bod_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_bod& r = s.as.bod;
  set_if(v->bearing_origin_true, r.present, NMEA_BOD_TRUE, r.bearing_true, s);
  set_if(v->bearing_origin_magnetic, r.present, NMEA_BOD_MAGNETIC, r.bearing_magnetic, s);
  if ((r.present & NMEA_BOD_DESTINATION) != 0)
    copy_text(v->destination, r.destination, sizeof v->destination);
  // Copied only when given: in GOTO mode the empty origin leaves the vessel's earlier one in
  // place.
  if ((r.present & NMEA_BOD_ORIGIN) != 0) copy_text(v->origin, r.origin, sizeof v->origin);
}

int write_bod_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_bod& r = s.as.bod;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "BOD");
    put_angle(w, (r.present & NMEA_BOD_TRUE) != 0, r.bearing_true);
    // The letters T and M are written even when their bearing is not known, so a record without
    // bearings still has its waypoints in the fifth and sixth fields.
    put_char_field(w, 'T');
    put_angle(w, (r.present & NMEA_BOD_MAGNETIC) != 0, r.bearing_magnetic);
    put_char_field(w, 'M');
    put_waypoint(w, (r.present & NMEA_BOD_DESTINATION) != 0, r.destination);
    put_waypoint(w, (r.present & NMEA_BOD_ORIGIN) != 0, r.origin);
    return w;
  });
}

}  // namespace nmea::detail
