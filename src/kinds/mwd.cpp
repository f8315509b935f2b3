// MWD, the direction the wind blows from, true and magnetic, and its speed in knots and m/s.
//   $WIMWD,328.2,T,326.8,M,11.2,N,5.8,M*61
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Clears the record first, so that its present bits tell only of this sentence, then takes the
// fields in their order.
int read_mwd_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_mwd& r = out->as.mwd;
  r = {};
  FieldReader f(s);
  char t = 0, m = 0;
  mark(r.present, NMEA_MWD_TRUE, angle_of(f, &r.direction_true, &t, 'T', 0));
  mark(r.present, NMEA_MWD_MAGNETIC, angle_of(f, &r.direction_magnetic, &m, 'M', 0));
  // Calm is a speed: 0.0 is accepted, while a negative number leaves the bit unset.
  mark(r.present, NMEA_MWD_KNOTS, value_in(f, &r.knots, 'N') && r.knots >= 0);
  mark(r.present, NMEA_MWD_MPS, value_in(f, &r.mps, 'M') && r.mps >= 0);
  // Speed in m/s is used as sent, and knots only without it: the example above gives 5.8, while
  // 11.2 N alone would give about 5.76.
  if ((r.present & NMEA_MWD_MPS) != 0) {
    r.speed = r.mps;
  } else if ((r.present & NMEA_MWD_KNOTS) != 0) {
    r.speed = r.knots * NMEA_MPS_PER_KNOT;
  }
  mark(r.present, NMEA_MWD_SPEED, (r.present & (NMEA_MWD_MPS | NMEA_MWD_KNOTS)) != 0);
  return f.result();
}

void merge_mwd_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_mwd& r = s.as.mwd;
  set_if(v->wind_direction_true, r.present, NMEA_MWD_TRUE, r.direction_true, s);
  set_if(v->wind_direction_magnetic, r.present, NMEA_MWD_MAGNETIC, r.direction_magnetic, s);
  set_if(v->wind_speed, r.present, NMEA_MWD_SPEED, r.speed, s);
}

int write_mwd_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_mwd& r = s.as.mwd;
  const bool speed = (r.present & NMEA_MWD_SPEED) != 0;
  // The units as sent; where none was (a record made, not read), both from the speed.
  const bool made = speed && (r.present & (NMEA_MWD_KNOTS | NMEA_MWD_MPS)) == 0;
  // A record read with m/s alone leaves its knots number empty, adding no figure that was not
  // sent. A record made with only a speed of 5.8 m/s is written 11.3,N,5.8,M.
  const bool knots = (r.present & NMEA_MWD_KNOTS) != 0 || made;
  const bool mps = (r.present & NMEA_MWD_MPS) != 0 || made;
  // The converted or copied speed reaches the sentence only where made is true; otherwise a
  // missing unit has its flag false and its number is left out.
  const double k = (r.present & NMEA_MWD_KNOTS) != 0 ? r.knots : r.speed / NMEA_MPS_PER_KNOT;
  const double m = (r.present & NMEA_MWD_MPS) != 0 ? r.mps : r.speed;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "WI"), "MWD");
    put_angle(w, (r.present & NMEA_MWD_TRUE) != 0, r.direction_true);
    put_char_field(w, 'T');
    put_angle(w, (r.present & NMEA_MWD_MAGNETIC) != 0, r.direction_magnetic);
    put_char_field(w, 'M');
    put_value_unit<1>(w, knots, k, 'N');
    put_value_unit<1>(w, mps, m, 'M');
    return w;
  });
}

}  // namespace nmea::detail
