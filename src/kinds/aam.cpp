// AAM, waypoint arrival alarm: arrival circle entered and perpendicular passed, the circle's
// radius in nautical miles (kept in metres) and the waypoint.
//   $GPAAM,A,A,0.10,N,WPTNME*32
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_aam_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_aam& r = out->as.aam;
  r = {};
  FieldReader f(s);
  // Both statuses are read before either is tested, so the reader is past both fields whatever
  // they hold.
  const bool arrival = status(f, &r.arrival);
  const bool perpendicular = status(f, &r.perpendicular);
  mark(r.present, NMEA_AAM_ARRIVAL, arrival && perpendicular);
  // One bit stands for the pair, so a single readable status is dropped rather than kept without
  // its bit.
  if (!arrival || !perpendicular) r.arrival = r.perpendicular = 0;
  double nm = 0;
  // A negative radius is refused and leaves the bit clear. 0.10 N becomes 0.10 * 1852 = 185.2
  // metres.
  if (value_in(f, &nm, 'N') && nm >= 0) {
    r.radius = nm * NMEA_METRES_PER_NAUTICAL_MILE;
    r.present |= NMEA_AAM_RADIUS;
  }
  mark(r.present, NMEA_AAM_WAYPOINT, waypoint(f, r.waypoint));
  return f.result();
}

void merge_aam_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_aam& r = s.as.aam;
  // Only the two statuses reach the vessel; the radius and waypoint stay in the record.
  if ((r.present & NMEA_AAM_ARRIVAL) != 0) {
    v->arrival = r.arrival;
    v->perpendicular = r.perpendicular;
  }
}

int write_aam_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_aam& r = s.as.aam;
  const bool arrival = (r.present & NMEA_AAM_ARRIVAL) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "AAM");
    // Without the bit the record's statuses are not trusted: 0 is passed in place of each.
    put_status(w, arrival ? r.arrival : 0);
    put_status(w, arrival ? r.perpendicular : 0);
    // Back to nautical miles with two decimals, so 185.2 metres is written as 0.10.
    put_value_unit<2>(w, (r.present & NMEA_AAM_RADIUS) != 0,
                      r.radius / NMEA_METRES_PER_NAUTICAL_MILE, 'N');
    put_waypoint(w, (r.present & NMEA_AAM_WAYPOINT) != 0, r.waypoint);
    return w;
  });
}

}  // namespace nmea::detail
