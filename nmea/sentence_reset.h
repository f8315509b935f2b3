// The defaults of the sentence records, inline, and without reading the clock for the
// records that carry a time: for the reader, which replaces the time at once, and for the
// public resets. Internal to the library: not installed.
#ifndef NMEA_SENTENCE_RESET_H
#define NMEA_SENTENCE_RESET_H

#include <nmea/sentence.h>

#include <cstring>

namespace nmea::detail {

// nmea_zero_GPGGA and nmea_zero_GPRMC but for the time, which stays zero.
inline void reset_GPGGA(nmea_gpgga* r) {
  std::memset(r, 0, sizeof *r);
  r->lat_hemisphere = 'N';
  r->lon_hemisphere = 'E';
  r->altitude_unit = 'M';
  r->geoid_separation_unit = 'M';
}

inline void reset_GPRMC(nmea_gprmc* r) {
  std::memset(r, 0, sizeof *r);
  r->status = 'V';
  r->lat_hemisphere = 'N';
  r->lon_hemisphere = 'E';
  r->variation_hemisphere = 'E';
}

// nmea_zero_GPGSA, nmea_zero_GPGSV and nmea_zero_GPVTG.
inline void reset_GPGSA(nmea_gpgsa* r) {
  std::memset(r, 0, sizeof *r);
  r->selection_mode = 'A';
  r->fix_dimension = 1;
}

inline void reset_GPGSV(nmea_gpgsv* r) { std::memset(r, 0, sizeof *r); }

inline void reset_GPVTG(nmea_gpvtg* r) {
  std::memset(r, 0, sizeof *r);
  r->course_true_tag = 'T';
  r->course_magnetic_tag = 'M';
  r->speed_knots_tag = 'N';
  r->speed_kmh_tag = 'K';
}

}  // namespace nmea::detail

#endif  // NMEA_SENTENCE_RESET_H
