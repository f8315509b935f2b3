/*
 * Resets records through the shared inline defaults, then stamps the two kinds that carry a time.
 */
#include <nmea/sentence.h>
#include <nmea/sentence_reset.h>

void nmea_zero_GPGGA(nmea_gpgga* r) {
  nmea::detail::reset_GPGGA(r);
  // Comes after the reset, whose memset would wipe the stamp.
  nmea_time_now(&r->utc);
}

void nmea_zero_GPGSA(nmea_gpgsa* r) { nmea::detail::reset_GPGSA(r); }

void nmea_zero_GPGSV(nmea_gpgsv* r) { nmea::detail::reset_GPGSV(r); }

void nmea_zero_GPRMC(nmea_gprmc* r) {
  nmea::detail::reset_GPRMC(r);
  nmea_time_now(&r->utc);
}

void nmea_zero_GPVTG(nmea_gpvtg* r) { nmea::detail::reset_GPVTG(r); }
