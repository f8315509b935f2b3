// Counted, locale-free number parsing behind nmea_atoi and nmea_atof. Internal to the
// library: not installed.
#ifndef NMEA_NUMBER_PARSE_H
#define NMEA_NUMBER_PARSE_H

#include <climits>

namespace nmea::detail {

// strtol of the text [first, last) in `radix` (0 or 2 to 36), saturated to the int range;
// 0 for any other radix.
int parse_int(const char* first, const char* last, int radix);

// strtod of the text [first, last) as in the POSIX locale, whatever locale is set.
double parse_real(const char* first, const char* last);

// Sentence fields, which must be numbers to their last byte: [+-]digits for an integer that
// fits an int, [+-]digits[.digits] (or .digits) for a decimal. False for anything else.
// Inline: the reader calls them for every field.

inline bool parse_integer_field(const char* p, const char* last, int* value) {
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  if (p == last || last - p > 10) return false;  // more digits than an int has
  long long magnitude = 0;
  for (; p < last; ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) magnitude = -magnitude;
  if (magnitude < INT_MIN || magnitude > INT_MAX) return false;
  *value = static_cast<int>(magnitude);
  return true;
}

// The decimals that do not fit the exact fast path below.
bool parse_long_decimal_field(const char* first, const char* last, double* value);

inline bool parse_decimal_field(const char* first, const char* last, double* value) {
  // A mantissa of up to 2^53 and up to 22 decimals make an exact double and an exact power
  // of ten, whose quotient is the correctly rounded value.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  const char* digits_start = p;
  unsigned long long mantissa = 0;
  for (; p < last && static_cast<unsigned>(*p - '0') <= 9; ++p)
    mantissa = mantissa * 10 + (*p - '0');
  const long whole = p - digits_start;
  long decimals = 0;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    for (; p < last && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      mantissa = mantissa * 10 + (*p - '0');
    }
    decimals = p - fraction;
  }
  if (p != last || whole + decimals == 0) return false;
  if (whole + decimals > 19 || mantissa > (1ULL << 53) || decimals > 22) {
    return parse_long_decimal_field(first, last, value);
  }
  const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
  *value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace nmea::detail

#endif  // NMEA_NUMBER_PARSE_H
