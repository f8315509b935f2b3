// MWV, wind angle off the bow (R relative, T true) and speed in km/h (K), m/s (M) or knots (N),
// and its status: a status V keeps the status alone.
//   $WIMWV,57.5,R,13.0,N,A*26
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_mwv_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_mwv& r = out->as.mwv;
  r = {};
  FieldReader f(s);
  double a = 0, v = 0;
  char reference = 0, unit = 0, state = 0;
  const bool has_angle = angle(f, &a);
  const bool has_reference = f.letter(&reference, 'R', 'T');
  const bool has_speed = f.real(&v) && v >= 0;
  const bool has_unit = f.letter_of(&unit, "KMN");
  mark(r.present, NMEA_MWV_STATUS, status(f, &state));
  r.status = state;
  if (state == 'V') return f.result();
  if (has_reference) r.reference = reference;  // the speed's wind too, without an angle
  if (has_angle && has_reference) {
    r.angle = a;
    r.present |= NMEA_MWV_ANGLE;
  }
  if (has_speed && has_unit) {
    r.as_sent = v;
    r.unit = unit;
    r.speed = unit == 'N' ? v * NMEA_MPS_PER_KNOT : unit == 'K' ? v / NMEA_KMH_PER_MPS : v;
    r.present |= NMEA_MWV_SPEED;
  }
  return f.result();
}

void merge_mwv_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_mwv& r = s.as.mwv;
  const bool apparent = r.reference == 'R';
  if (r.reference == 0) return;  // a speed without its reference belongs to neither wind
  set_if(apparent ? v->apparent_wind_angle : v->true_wind_angle, r.present, NMEA_MWV_ANGLE, r.angle,
         s);
  set_if(apparent ? v->apparent_wind_speed : v->true_wind_speed, r.present, NMEA_MWV_SPEED, r.speed,
         s);
}

int write_mwv_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_mwv& r = s.as.mwv;
  const bool angle = (r.present & NMEA_MWV_ANGLE) != 0;
  const bool speed = (r.present & NMEA_MWV_SPEED) != 0;
  const char unit = speed && r.unit != 0 ? r.unit : 'N';
  if (unit != 'N' && unit != 'K' && unit != 'M') return kTooLong;
  const double sent = speed && r.unit != 0 ? r.as_sent : r.speed / NMEA_MPS_PER_KNOT;
  const char reference = r.reference;  // empty where the record has none
  if (reference != 0 && reference != 'R' && reference != 'T') return kTooLong;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "WI"), "MWV");
    put_angle(w, angle, r.angle);
    put_letter_or_empty(w, reference);
    put_value_unit<1>(w, speed, sent, unit);
    put_status(w, r.status);
    return w;
  });
}

}  // namespace nmea::detail
