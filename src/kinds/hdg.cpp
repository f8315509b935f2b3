// HDG, the magnetic sensor's heading, its deviation and the variation, each east positive.
//   $SDHDG,229.8,,,1.3,E*36
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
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
  if ((r.present & NMEA_HDG_SENSOR) == 0) return;
  // Without a deviation the compass is taken as compensated, as gpsd and Signal K take it: its
  // heading is the magnetic heading.
  const double deviation = (r.present & NMEA_HDG_DEVIATION) != 0 ? r.deviation : 0;
  const double magnetic = normalised(r.sensor_heading + deviation);
  set(v->heading_magnetic, magnetic, s);
  if ((r.present & NMEA_HDG_VARIATION) != 0) {
    set(v->heading_true, normalised(magnetic + r.variation), s);
  }
}

int write_hdg_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_hdg& r = s.as.hdg;
  const auto signed_value = [](auto& w, bool known, double v) {
    put_real_or_empty<1>(w, known, v < 0 ? -v : v);
    put_letter_or_empty(w, known ? (v < 0 ? 'W' : 'E') : 0);
  };
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "HC"), "HDG");
    put_angle(w, (r.present & NMEA_HDG_SENSOR) != 0, r.sensor_heading);
    signed_value(w, (r.present & NMEA_HDG_DEVIATION) != 0, r.deviation);
    signed_value(w, (r.present & NMEA_HDG_VARIATION) != 0, r.variation);
    return w;
  });
}

}  // namespace nmea::detail
