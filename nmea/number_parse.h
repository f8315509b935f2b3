// Counted, locale-free number parsing behind nmea_atoi and nmea_atof. Internal to the
// library: not installed.
#ifndef NMEA_NUMBER_PARSE_H
#define NMEA_NUMBER_PARSE_H

namespace nmea::detail {

// strtol of the text [first, last) in `radix` (0 or 2 to 36), saturated to the int range;
// 0 for any other radix.
int parse_int(const char* first, const char* last, int radix);

// strtod of the text [first, last) as in the POSIX locale, whatever locale is set.
double parse_real(const char* first, const char* last);

}  // namespace nmea::detail

#endif  // NMEA_NUMBER_PARSE_H
