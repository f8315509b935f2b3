// APB, autopilot sentence "B": two statuses, cross-track error and the way to steer, arrival
// and perpendicular, the bearing origin to destination, the destination, the bearing from here
// to it, the heading to steer (each bearing with its own M or T) and, from NMEA 2.3, the mode.
//   $GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_apb_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_apb& r = out->as.apb;
  r = {};
  FieldReader f(s);
  const bool first = status(f, &r.status);
  const bool second = status(f, &r.cycle_lock);
  mark(r.present, NMEA_APB_STATUS, first && second);
  if (!first || !second) r.status = r.cycle_lock = 0;
  mark(r.present, NMEA_APB_ERROR, cross_track(f, &r.cross_track, &r.steer, true));
  mark(r.present, NMEA_APB_ARRIVAL, status(f, &r.arrival));
  mark(r.present, NMEA_APB_PERPENDICULAR, status(f, &r.perpendicular));
  mark(r.present, NMEA_APB_ORIGIN_BEARING,
       angle_of(f, &r.origin_bearing, &r.origin_reference, 'M', 'T'));
  mark(r.present, NMEA_APB_DESTINATION, waypoint(f, r.destination));
  mark(r.present, NMEA_APB_BEARING, angle_of(f, &r.bearing, &r.bearing_reference, 'M', 'T'));
  mark(r.present, NMEA_APB_HEADING, angle_of(f, &r.heading, &r.heading_reference, 'M', 'T'));
  mark(r.present, NMEA_APB_MODE, f.letter_of(&r.mode, "ADEMSN"));
  return f.result();
}

void merge_apb_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_apb& r = s.as.apb;
  if (r.status != 'A' || r.cycle_lock != 'A') return;
  set_if(v->cross_track, r.present, NMEA_APB_ERROR, r.steer == 'L' ? r.cross_track : -r.cross_track,
         s);
  // Each bearing to the member of its own reference: never a magnetic one as true.
  const auto by_reference = [&](unsigned bit, double value, char reference, nmea_reading& t,
                                nmea_reading& m) {
    if ((r.present & bit) != 0) set(reference == 'T' ? t : m, value, s);
  };
  by_reference(NMEA_APB_ORIGIN_BEARING, r.origin_bearing, r.origin_reference,
               v->bearing_origin_true, v->bearing_origin_magnetic);
  by_reference(NMEA_APB_BEARING, r.bearing, r.bearing_reference, v->bearing_to_destination_true,
               v->bearing_to_destination_magnetic);
  by_reference(NMEA_APB_HEADING, r.heading, r.heading_reference, v->heading_to_steer_true,
               v->heading_to_steer_magnetic);
  if ((r.present & NMEA_APB_DESTINATION) != 0)
    copy_text(v->destination, r.destination, sizeof v->destination);
  if ((r.present & NMEA_APB_ARRIVAL) != 0) v->arrival = r.arrival;
  if ((r.present & NMEA_APB_PERPENDICULAR) != 0) v->perpendicular = r.perpendicular;
}

// Each bearing with its own letter, M or T, as the record holds it: never one for another.
int write_apb_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_apb& r = s.as.apb;
  const bool error = (r.present & NMEA_APB_ERROR) != 0;
  if (error && !(r.cross_track >= 0)) return kTooLong;
  const bool status = (r.present & NMEA_APB_STATUS) != 0;
  const auto bearing = [](auto& w, bool known, double degrees, char reference) {
    if (known && reference != 'M' && reference != 'T') return w.fail();
    put_angle(w, known, degrees);
    put_letter_or_empty(w, known ? reference : 0);
  };
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "APB");
    put_status(w, status ? r.status : 0);
    put_status(w, status ? r.cycle_lock : 0);
    put_real_or_empty<2>(w, error, r.cross_track / NMEA_METRES_PER_NAUTICAL_MILE);
    put_letter_or_empty(w, error ? r.steer : 0);
    put_letter_or_empty(w, error ? 'N' : 0);
    put_status(w, (r.present & NMEA_APB_ARRIVAL) != 0 ? r.arrival : 0);
    put_status(w, (r.present & NMEA_APB_PERPENDICULAR) != 0 ? r.perpendicular : 0);
    bearing(w, (r.present & NMEA_APB_ORIGIN_BEARING) != 0, r.origin_bearing, r.origin_reference);
    put_waypoint(w, (r.present & NMEA_APB_DESTINATION) != 0, r.destination);
    bearing(w, (r.present & NMEA_APB_BEARING) != 0, r.bearing, r.bearing_reference);
    bearing(w, (r.present & NMEA_APB_HEADING) != 0, r.heading, r.heading_reference);
    if ((r.present & NMEA_APB_MODE) != 0) put_letter_or_empty(w, r.mode);
    return w;
  });
}

}  // namespace nmea::detail
