// HDG, the magnetic sensor's heading, its deviation and the variation, each east positive.
//   $SDHDG,229.8,,,1.3,E*36
#include "kinds/instrument_fields.h"
#include "kinds/kind.h"
#include "kinds/table.h"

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

}  // namespace nmea::detail
