#include <nmea/sentence.h>
#include <nmea/sentence_reset.h>

#include <cstring>

void nmea::detail::reset_GPGGA(nmea_gpgga* r) {
  std::memset(r, 0, sizeof *r);
  r->lat_hemisphere = 'N';
  r->lon_hemisphere = 'E';
  r->altitude_unit = 'M';
  r->geoid_separation_unit = 'M';
}

void nmea_zero_GPGGA(nmea_gpgga* r) {
  nmea::detail::reset_GPGGA(r);
  nmea_time_now(&r->utc);
}

void nmea_zero_GPGSA(nmea_gpgsa* r) {
  std::memset(r, 0, sizeof *r);
  r->selection_mode = 'A';
  r->fix_dimension = 1;
}

void nmea_zero_GPGSV(nmea_gpgsv* r) { std::memset(r, 0, sizeof *r); }

void nmea::detail::reset_GPRMC(nmea_gprmc* r) {
  std::memset(r, 0, sizeof *r);
  r->status = 'V';
  r->lat_hemisphere = 'N';
  r->lon_hemisphere = 'E';
  r->variation_hemisphere = 'E';
}

void nmea_zero_GPRMC(nmea_gprmc* r) {
  nmea::detail::reset_GPRMC(r);
  nmea_time_now(&r->utc);
}

void nmea_zero_GPVTG(nmea_gpvtg* r) {
  std::memset(r, 0, sizeof *r);
  r->course_true_tag = 'T';
  r->course_magnetic_tag = 'M';
  r->speed_knots_tag = 'N';
  r->speed_kmh_tag = 'K';
}
