// APB, autopilot sentence "B": two statuses, cross-track error and the way to steer, arrival
// and perpendicular, the bearing origin to destination, the destination, the bearing from here
// to it, the heading to steer (each bearing with its own M or T) and, from NMEA 2.3, the mode.
//   $GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C
#include "kinds/instrument_fields.h"
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

int read_apb_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_apb& r = out->as.apb;
  r = {};
  FieldReader f(s);
  const bool first = status(f, &r.status);
  const bool second = status(f, &r.cycle_lock);
  mark(r.present, NMEA_APB_STATUS, first && second);
  if (!first || !second) r.status = r.cycle_lock = 0;
  double nm = 0;
  const bool has_error = f.real(&nm) && nm >= 0;
  const bool has_steer = f.letter(&r.steer, 'L', 'R');
  char unit = 'N';
  f.letter(&unit);
  if (has_error && has_steer && unit == 'N') {
    r.cross_track = nm * NMEA_METRES_PER_NAUTICAL_MILE;
    r.present |= NMEA_APB_ERROR;
  } else {
    r.steer = 0;
  }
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

}  // namespace nmea::detail
