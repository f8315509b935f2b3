// The defaults of the sentence records that carry a time, without reading the clock: for
// conversions, which replace the time at once. Internal to the library: not installed.
#ifndef NMEA_SENTENCE_RESET_H
#define NMEA_SENTENCE_RESET_H

#include <nmea/sentence.h>

namespace nmea::detail {

// nmea_zero_GPGGA and nmea_zero_GPRMC but for the time, which stays zero.
void reset_GPGGA(nmea_gpgga* r);
void reset_GPRMC(nmea_gprmc* r);

}  // namespace nmea::detail

#endif  // NMEA_SENTENCE_RESET_H
