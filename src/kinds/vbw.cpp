// VBW, dual ground and water speed in knots (kept in m/s): longitudinal (negative astern) and
// transverse (negative to port) through the water and over the ground, and from NMEA 3.0 the
// stern's transverse speeds, each pair taken with its status A.
//   $VMVBW,12.3,0.07,A,11.8,0.12,A,0.05,A,0.06,A*57
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

namespace {
// A pair of speeds and its status: both given and A.
bool pair(FieldReader& f, double* a, double* b, int count) {
  double x = 0, y = 0;
  const bool given_x = f.real(&x);
  const bool given_y = count == 2 ? f.real(&y) : true;
  char c = 0;
  if (!status(f, &c) || c != 'A' || !given_x || !given_y) return false;
  *a = x * NMEA_MPS_PER_KNOT;
  if (count == 2) *b = y * NMEA_MPS_PER_KNOT;
  return true;
}
}  // namespace

int read_vbw_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_vbw& r = out->as.vbw;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_VBW_WATER, pair(f, &r.water_longitudinal, &r.water_transverse, 2));
  mark(r.present, NMEA_VBW_GROUND, pair(f, &r.ground_longitudinal, &r.ground_transverse, 2));
  mark(r.present, NMEA_VBW_STERN_WATER, pair(f, &r.stern_water, nullptr, 1));
  mark(r.present, NMEA_VBW_STERN_GROUND, pair(f, &r.stern_ground, nullptr, 1));
  return f.result();
}

void merge_vbw_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_vbw& r = s.as.vbw;
  set_if(v->water_speed_longitudinal, r.present, NMEA_VBW_WATER, r.water_longitudinal, s);
  set_if(v->water_speed_transverse, r.present, NMEA_VBW_WATER, r.water_transverse, s);
  set_if(v->ground_speed_longitudinal, r.present, NMEA_VBW_GROUND, r.ground_longitudinal, s);
  set_if(v->ground_speed_transverse, r.present, NMEA_VBW_GROUND, r.ground_transverse, s);
}

int write_vbw_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_vbw& r = s.as.vbw;
  const double k = 1 / NMEA_MPS_PER_KNOT;
  const bool stern = (r.present & (NMEA_VBW_STERN_WATER | NMEA_VBW_STERN_GROUND)) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "VM"), "VBW");
    const auto speeds = [&](unsigned bit, double a, double b, bool two) {
      const bool known = (r.present & bit) != 0;
      put_real_or_empty<2>(w, known, a * k);
      if (two) put_real_or_empty<2>(w, known, b * k);
      put_char_field(w, known ? 'A' : 'V');
    };
    speeds(NMEA_VBW_WATER, r.water_longitudinal, r.water_transverse, true);
    speeds(NMEA_VBW_GROUND, r.ground_longitudinal, r.ground_transverse, true);
    if (stern) {
      speeds(NMEA_VBW_STERN_WATER, r.stern_water, 0, false);
      speeds(NMEA_VBW_STERN_GROUND, r.stern_ground, 0, false);
    }
    return w;
  });
}

}  // namespace nmea::detail
