// PGRMZ, Garmin's altitude: in feet (unit letter f), and the fix's dimension, 2 where the
// altitude is the user's, 3 where it is the receiver's.
//   $PGRMZ,246,f,3*1B
#include <cmath>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {

int read_pgrmz_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_pgrmz& r = out->as.pgrmz;
  r = {};
  FieldReader f(s);
  double feet = 0;
  char unit = 'f';
  const bool given = f.real(&feet);
  const Field u = f.next();
  if (u.length > 1) f.reject();
  if (u.length == 1) unit = u.text[0];
  if (given && unit == 'f') {
    r.altitude_feet = feet;
    r.altitude = feet * NMEA_METRES_PER_FOOT;
    r.present |= NMEA_HAS_ALTITUDE;
  }
  mark_if(r.present, NMEA_HAS_FIX_MODE, f.integer(&r.fix_mode, 2, 3));
  return f.result();
}

// Whole feet where the altitude has no fraction of a foot, as Garmin writes it, else one
// decimal.
int write_pgrmz_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_pgrmz& r = s.as.pgrmz;
  const bool altitude = (r.present & NMEA_HAS_ALTITUDE) != 0;
  const bool fix = (r.present & NMEA_HAS_FIX_MODE) != 0;
  if (fix && (r.fix_mode < 2 || r.fix_mode > 3)) return kTooLong;
  return write_bounded_sentence(area, capacity, NMEA_READ_MAX + 2, [&](auto w) {
    put_start(w, '$', "", "PGRMZ");
    if (altitude && std::fabs(r.altitude_feet) < 1e15 &&
        r.altitude_feet == std::floor(r.altitude_feet)) {
      put_int_field<1>(w, static_cast<long long>(r.altitude_feet));
    } else {
      put_real_or_empty<1>(w, altitude, r.altitude_feet);
    }
    if (altitude) {
      w.put(',');
      w.put('f');
    } else {
      put_empty(w);
    }
    put_int_or_empty<1>(w, fix, r.fix_mode);
    return w;
  });
}

}  // namespace nmea::detail
