// The fields that the instrument and route kinds share: a value with its unit letter, an
// angle, a status letter, a waypoint's identifier.
#ifndef NMEAKIT_KINDS_INSTRUMENT_FIELDS_H
#define NMEAKIT_KINDS_INSTRUMENT_FIELDS_H

#include <nmea/instruments.h>
#include <nmea/units.h>

#include <cstring>

#include "engine/read/field_reader.h"

namespace nmea::detail {

inline constexpr double kMetresPerFathom = 1.8288;

// A value and the unit letter after it: taken where the letter is `unit`, or empty (read as the
// field's own unit). A letter of another unit leaves the value out.
inline bool value_in(FieldReader& f, double* value, char unit) {
  double v = 0;
  const bool given = f.real(&v);
  char letter = unit;
  const Field u = f.next();
  if (!u.empty()) {
    if (u.length != 1) {
      f.reject();
      return false;
    }
    letter = u.text[0];
  }
  if (!given || letter != unit) return false;
  *value = v;
  return true;
}

// An angle of 0 to 360 degrees, 360 read as 0 (as some instruments write north).
inline bool angle(FieldReader& f, double* value) {
  double v = 0;
  if (!f.real(&v) || !(v >= 0 && v <= 360)) return false;
  *value = v == 360 ? 0 : v;
  return true;
}

// The same with its reference letter, `a` or `b` (T or M), kept in `reference`.
inline bool angle_of(FieldReader& f, double* value, char* reference, char a, char b) {
  double v = 0;
  const bool given = angle(f, &v);
  char r = 0;
  if (!f.letter(&r, a, b) || !given) return false;
  *value = v;
  *reference = r;
  return true;
}

// A non-negative distance.
inline bool distance(FieldReader& f, double* value) { return f.real_from(value, 0); }

// A cross-track error in nautical miles (kept in metres) and the direction to steer, L or R,
// and where `with_unit` the unit letter N after them (XTE, APB): taken where all are given.
inline bool cross_track(FieldReader& f, double* metres, char* steer, bool with_unit) {
  double nm = 0;
  char side = 0, unit = 'N';
  const bool error = f.real(&nm) && nm >= 0;
  const bool given = f.letter(&side, 'L', 'R');
  if (with_unit) f.letter(&unit);
  if (!error || !given || unit != 'N') return false;
  *metres = nm * NMEA_METRES_PER_NAUTICAL_MILE;
  *steer = side;
  return true;
}

// A status letter A or V.
inline bool status(FieldReader& f, char* value) { return f.letter(value, 'A', 'V'); }

// A waypoint's identifier: printable text of up to NMEA_WAYPOINT_MAX characters; a longer one
// is not taken.
inline bool waypoint(FieldReader& f, char* target) {
  const Field w = f.next();
  if (w.empty() || w.length > NMEA_WAYPOINT_MAX) return false;
  std::memcpy(target, w.text, static_cast<std::size_t>(w.length));
  target[w.length] = '\0';
  return true;
}

// An angle brought to 0 up to 360 degrees.
inline double normalised(double degrees) {
  if (degrees >= 360) return degrees - 360;
  return degrees < 0 ? degrees + 360 : degrees;
}

inline void mark(unsigned& present, unsigned bit, bool given) {
  if (given) present |= bit;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_INSTRUMENT_FIELDS_H
