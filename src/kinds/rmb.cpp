// RMB, recommended minimum navigation information: status, cross-track error and the way to
// steer, the waypoints, the destination's position, range, bearing and closing speed, arrival
// and, from NMEA 2.3, the mode. Distances in nautical miles and speeds in knots are kept in
// metres and metres a second.
//   $GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads RMB into a record, merges the record into the vessel's state and writes it back as a
// sentence. The record keeps the cross-track error as a magnitude with a steering letter, as the
// sentence does, while the vessel's state holds one signed number. The merge takes the leg's data
// only from a sentence with status A, and the writer turns metres back into nautical miles and
// knots.
int read_rmb_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_rmb& r = out->as.rmb;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_RMB_STATUS, status(f, &r.status));
  mark(r.present, NMEA_RMB_ERROR, cross_track(f, &r.cross_track, &r.steer, false));
  mark(r.present, NMEA_RMB_ORIGIN, waypoint(f, r.origin));
  mark(r.present, NMEA_RMB_DESTINATION, waypoint(f, r.destination));
  mark(r.present, NMEA_RMB_POSITION, f.position(&r.latitude, &r.longitude));
  // Read into locals first, so that the record holds only converted values and stays zero where a
  // field is empty.
  double range = 0, closing = 0;
  if (distance(f, &range)) {
    r.range = range * NMEA_METRES_PER_NAUTICAL_MILE;
    r.present |= NMEA_RMB_RANGE;
  }
  mark(r.present, NMEA_RMB_BEARING, angle(f, &r.bearing));
  // No test of the sign here: a negative closing speed is kept, as the vessel may be moving away
  // from the destination.
  if (f.real(&closing)) {
    r.closing = closing * NMEA_MPS_PER_KNOT;
    r.present |= NMEA_RMB_CLOSING;
  }
  mark(r.present, NMEA_RMB_ARRIVAL, status(f, &r.arrival));
  mark(r.present, NMEA_RMB_MODE, f.letter_of(&r.mode, "ADEMSN"));
  return f.result();
}

void merge_rmb_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_rmb& r = s.as.rmb;
  if ((r.present & NMEA_RMB_STATUS) != 0) v->route_active = r.status == 'A';
  // A record without a status, left at 0, stops here as well, but without touching route_active.
  if (r.status != 'A') return;  // a route not active leaves the leg as it was
  // Steering left means that the vessel is to the right of the track, which counts as positive:
  // 0.66 nautical miles with L gives 1222.32 m, with R -1222.32 m.
  set_if(v->cross_track, r.present, NMEA_RMB_ERROR, r.steer == 'L' ? r.cross_track : -r.cross_track,
         s);
  set_if(v->range, r.present, NMEA_RMB_RANGE, r.range, s);
  set_if(v->bearing_to_destination_true, r.present, NMEA_RMB_BEARING, r.bearing, s);
  set_if(v->closing_speed, r.present, NMEA_RMB_CLOSING, r.closing, s);
  // Latitude and longitude hang on one bit, so the destination never mixes two sentences'
  // coordinates.
  set_if(v->destination_latitude, r.present, NMEA_RMB_POSITION, r.latitude, s);
  set_if(v->destination_longitude, r.present, NMEA_RMB_POSITION, r.longitude, s);
  if ((r.present & NMEA_RMB_DESTINATION) != 0)
    copy_text(v->destination, r.destination, sizeof v->destination);
  if ((r.present & NMEA_RMB_ORIGIN) != 0) copy_text(v->origin, r.origin, sizeof v->origin);
  if ((r.present & NMEA_RMB_ARRIVAL) != 0) v->arrival = r.arrival;
}

int write_rmb_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_rmb& r = s.as.rmb;
  const bool error = (r.present & NMEA_RMB_ERROR) != 0;
  // Written as a negation so that NaN is refused along with negative values. The side belongs in
  // `steer`, so a signed error from the vessel's state must be split before it is put in a record.
  if (error && !(r.cross_track >= 0)) return kTooLong;
  const double nm = NMEA_METRES_PER_NAUTICAL_MILE;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "RMB");
    put_status(w, (r.present & NMEA_RMB_STATUS) != 0 ? r.status : 0);
    put_real_or_empty<2>(w, error, r.cross_track / nm);
    // The letter comes from the record and not from a sign, as the error has none here.
    put_letter_or_empty(w, error ? r.steer : 0);
    put_waypoint(w, (r.present & NMEA_RMB_ORIGIN) != 0, r.origin);
    put_waypoint(w, (r.present & NMEA_RMB_DESTINATION) != 0, r.destination);
    put_record_position(w, (r.present & NMEA_RMB_POSITION) != 0, r.latitude, r.longitude);
    put_real_or_empty<1>(w, (r.present & NMEA_RMB_RANGE) != 0, r.range / nm);
    put_angle(w, (r.present & NMEA_RMB_BEARING) != 0, r.bearing);
    put_real_or_empty<1>(w, (r.present & NMEA_RMB_CLOSING) != 0, r.closing / NMEA_MPS_PER_KNOT);
    put_status(w, (r.present & NMEA_RMB_ARRIVAL) != 0 ? r.arrival : 0);
    // Left out whole when absent, which gives the shorter sentence from before NMEA 2.3.
    if ((r.present & NMEA_RMB_MODE) != 0) put_letter_or_empty(w, r.mode);
    return w;
  });
}

}  // namespace nmea::detail
