// BWC (great circle) and BWR (rhumb line): bearing and distance to a waypoint, with the time,
// the waypoint's position and identifier and, from NMEA 2.3, the mode. The distance in
// nautical miles is kept in metres.
//   $GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM*21
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Serves BWC and BWR alike, as their fields are the same. Each call takes the next fields from the
// reader, so the calls must stay in the order of the sentence, and a value that is not given just
// leaves its bit clear.
int read_bwc_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_bwc& r = out->as.bwc;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_BWC_TIME, f.clock(&r.time));
  mark(r.present, NMEA_BWC_POSITION, f.position(&r.latitude, &r.longitude));
  char t = 0, m = 0;
  mark(r.present, NMEA_BWC_TRUE, angle_of(f, &r.bearing_true, &t, 'T', 0));
  mark(r.present, NMEA_BWC_MAGNETIC, angle_of(f, &r.bearing_magnetic, &m, 'M', 0));
  double nm = 0;
  // A negative distance is refused. 0004.6 N becomes 4.6 * 1852 = 8519.2 metres.
  if (value_in(f, &nm, 'N') && nm >= 0) {
    r.distance = nm * NMEA_METRES_PER_NAUTICAL_MILE;
    r.present |= NMEA_BWC_DISTANCE;
  }
  mark(r.present, NMEA_BWC_WAYPOINT, waypoint(f, r.waypoint));
  // Sentences from before NMEA 2.3 end at the waypoint, which leaves this bit clear.
  mark(r.present, NMEA_BWC_MODE, f.letter_of(&r.mode, "ADEMSN"));
  return f.result();
}

void merge_bwc_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_bwc& r = s.as.bwc;
  set_if(v->bearing_to_destination_true, r.present, NMEA_BWC_TRUE, r.bearing_true, s);
  set_if(v->bearing_to_destination_magnetic, r.present, NMEA_BWC_MAGNETIC, r.bearing_magnetic, s);
  set_if(v->range, r.present, NMEA_BWC_DISTANCE, r.distance, s);
  // One bit covers latitude and longitude, so the vessel never gets one without the other.
  set_if(v->destination_latitude, r.present, NMEA_BWC_POSITION, r.latitude, s);
  set_if(v->destination_longitude, r.present, NMEA_BWC_POSITION, r.longitude, s);
  if ((r.present & NMEA_BWC_WAYPOINT) != 0)
    copy_text(v->destination, r.waypoint, sizeof v->destination);
}

int write_bwc_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_bwc& r = s.as.bwc;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    // The kind alone tells the two apart; any kind but BWR is written as BWC.
    put_start(w, '$', talker_of(s, "GP"), s.kind == NMEA_KIND_BWR ? "BWR" : "BWC");
    put_clock(w, (r.present & NMEA_BWC_TIME) != 0, r.time);
    put_record_position(w, (r.present & NMEA_BWC_POSITION) != 0, r.latitude, r.longitude);
    put_angle(w, (r.present & NMEA_BWC_TRUE) != 0, r.bearing_true);
    put_char_field(w, 'T');
    put_angle(w, (r.present & NMEA_BWC_MAGNETIC) != 0, r.bearing_magnetic);
    put_char_field(w, 'M');
    // One decimal of a nautical mile, so a distance is rounded to steps of 185.2 metres: 8519.2
    // gives 4.6, and so would 8500.
    put_value_unit<1>(w, (r.present & NMEA_BWC_DISTANCE) != 0,
                      r.distance / NMEA_METRES_PER_NAUTICAL_MILE, 'N');
    put_waypoint(w, (r.present & NMEA_BWC_WAYPOINT) != 0, r.waypoint);
    // Unlike the fields above, an unknown mode is left out with its comma, which gives the shorter
    // form from before NMEA 2.3.
    if ((r.present & NMEA_BWC_MODE) != 0) put_letter_or_empty(w, r.mode);
    return w;
  });
}

}  // namespace nmea::detail
