// Sentences as a straightforward writer makes them: the whole body through the C library's
// vsnprintf, then the checksum tail. The oracle of the differential tests and the baseline
// of the benchmarks.
#ifndef NMEA_TESTS_REFERENCE_WRITER_H
#define NMEA_TESTS_REFERENCE_WRITER_H

#include <nmea/nmea.h>

namespace nmea_reference {

// The framing rules of nmea_printf, with the body from vsnprintf. A "%C" of the library is
// written here as "%s" of the text that reference_character gives.
int reference_printf(char* area, int capacity, const char* format, ...);

int reference_gen_GPGGA(char* area, int capacity, const nmea_gpgga* r);
int reference_gen_GPGSA(char* area, int capacity, const nmea_gpgsa* r);
int reference_gen_GPGSV(char* area, int capacity, const nmea_gpgsv* r);
int reference_gen_GPRMC(char* area, int capacity, const nmea_gprmc* r);
int reference_gen_GPVTG(char* area, int capacity, const nmea_gpvtg* r);

// nmea_generate with the library's conversions and the reference formatters.
int reference_generate(char* area, int capacity, const nmea_info* info, int mask);

}  // namespace nmea_reference

#endif  // NMEA_TESTS_REFERENCE_WRITER_H
