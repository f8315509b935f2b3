// HDG, the magnetic sensor's heading, its deviation and the variation, each east positive.
//   $SDHDG,229.8,,,1.3,E*36
#include "kinds/instrument_fields.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_hdg_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_hdg& r = out->as.hdg;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_HDG_SENSOR, angle(f, &r.sensor_heading));
  mark(r.present, NMEA_HDG_DEVIATION, f.signed_value(&r.deviation, 'E', 'W'));
  mark(r.present, NMEA_HDG_VARIATION, f.signed_value(&r.variation, 'E', 'W'));
  return f.result();
}

void merge_hdg_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_hdg& r = s.as.hdg;
  set_if(v->heading_sensor, r.present, NMEA_HDG_SENSOR, r.sensor_heading, s);
  set_if(v->deviation, r.present, NMEA_HDG_DEVIATION, r.deviation, s);
  set_if(v->variation, r.present, NMEA_HDG_VARIATION, r.variation, s);
  // The magnetic heading where the deviation is given: the sensor's alone is not it.
  if ((r.present & NMEA_HDG_SENSOR) != 0 && (r.present & NMEA_HDG_DEVIATION) != 0) {
    set(v->heading_magnetic, normalised(r.sensor_heading + r.deviation), s);
  }
}

}  // namespace nmea::detail
