// VWR (relative, apparent) and VWT (true): wind angle off the bow, 0 to 180, L (port) or R,
// and speed in knots, m/s and km/h.
//   $IIVWR,045.0,L,12.6,N,6.5,M,23.3,K*52
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_wind_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_wind& r = out->as.wind;
  r = {};
  FieldReader f(s);
  double a = 0;
  char side = 0;
  const bool has_angle = f.real(&a) && a >= 0 && a <= 180;
  if (f.letter(&side, 'L', 'R') && has_angle) {
    r.angle = side == 'L' ? -a : a;
    r.present |= NMEA_WIND_ANGLE;
  }
  mark(r.present, NMEA_WIND_KNOTS, value_in(f, &r.knots, 'N') && r.knots >= 0);
  mark(r.present, NMEA_WIND_MPS, value_in(f, &r.mps, 'M') && r.mps >= 0);
  mark(r.present, NMEA_WIND_KMH, value_in(f, &r.kmh, 'K') && r.kmh >= 0);
  if ((r.present & NMEA_WIND_KNOTS) != 0) {
    r.speed = r.knots * NMEA_MPS_PER_KNOT;
  } else if ((r.present & NMEA_WIND_MPS) != 0) {
    r.speed = r.mps;
  } else if ((r.present & NMEA_WIND_KMH) != 0) {
    r.speed = r.kmh / NMEA_KMH_PER_MPS;
  }
  mark(r.present, NMEA_WIND_SPEED,
       (r.present & (NMEA_WIND_KNOTS | NMEA_WIND_MPS | NMEA_WIND_KMH)) != 0);
  return f.result();
}

void merge_wind_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_wind& r = s.as.wind;
  const bool apparent = s.kind == NMEA_KIND_VWR;
  // Off the bow clockwise, as MWV gives it: port angles as 360 less the angle.
  set_if(apparent ? v->apparent_wind_angle : v->true_wind_angle, r.present, NMEA_WIND_ANGLE,
         r.angle < 0 ? 360 + r.angle : r.angle, s);
  set_if(apparent ? v->apparent_wind_speed : v->true_wind_speed, r.present, NMEA_WIND_SPEED,
         r.speed, s);
}

int write_wind_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_wind& r = s.as.wind;
  const bool angle = (r.present & NMEA_WIND_ANGLE) != 0;
  if (angle && !(r.angle >= -180 && r.angle <= 180)) return kTooLong;
  // The units as sent; where none was (a record made, not read), all three from the speed.
  const bool made = (r.present & NMEA_WIND_SPEED) != 0 &&
                    (r.present & (NMEA_WIND_KNOTS | NMEA_WIND_MPS | NMEA_WIND_KMH)) == 0;
  const auto given = [&](unsigned bit) { return made || (r.present & bit) != 0; };
  const auto unit = [&](unsigned bit, double sent, double per_mps) {
    return (r.present & bit) != 0 ? sent : r.speed * per_mps;
  };
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "II"), s.kind == NMEA_KIND_VWT ? "VWT" : "VWR");
    put_real_or_empty<1>(w, angle, r.angle < 0 ? -r.angle : r.angle);
    put_letter_or_empty(w, angle ? (r.angle < 0 ? 'L' : 'R') : 0);
    put_value_unit<1>(w, given(NMEA_WIND_KNOTS),
                      unit(NMEA_WIND_KNOTS, r.knots, 1 / NMEA_MPS_PER_KNOT), 'N');
    put_value_unit<1>(w, given(NMEA_WIND_MPS), unit(NMEA_WIND_MPS, r.mps, 1), 'M');
    put_value_unit<1>(w, given(NMEA_WIND_KMH), unit(NMEA_WIND_KMH, r.kmh, NMEA_KMH_PER_MPS), 'K');
    return w;
  });
}

}  // namespace nmea::detail
