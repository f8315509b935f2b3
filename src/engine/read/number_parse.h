// Counted, locale-free number parsing: strtol and strtod for nmea_atoi and nmea_atof, and the
// stricter readers of sentence fields.
#ifndef NMEAKIT_ENGINE_READ_NUMBER_PARSE_H
#define NMEAKIT_ENGINE_READ_NUMBER_PARSE_H

#include <bit>
#include <climits>

#include "engine/characters.h"
#include "engine/digits.h"
#include "engine/portability.h"

namespace nmea::detail {

// strtol of the text [first, last) in `radix` (0 or 2 to 36), saturated to the int range;
// 0 for any other radix.
int parse_int(const char* first, const char* last, int radix);

// strtod of the text [first, last) as in the POSIX locale, whatever locale is set.
double parse_real(const char* first, const char* last);

// The same for a sentence field of at most NMEA_READ_MAX bytes, [digits][.digits] without sign
// or exponent, with less stack and code.
double parse_field_real(const char* first, const char* last);

// Sentence fields, which must be numbers to their last byte: [+-]digits for an integer that
// fits an int, [+-]digits[.digits] (or .digits) for a decimal. False for anything else.
// Inline: the reader calls them for every field.

inline bool parse_integer_field(const char* p, const char* last, int* value) {
  // The two fast paths cost 0.1 KB on Cortex-M4, which a size-first build saves.
  if (!NMEAKIT_SIZE_FIRST &&
      last - p == 2) {  // the most common of all: satellite numbers, angles, signal levels
    const unsigned tens = static_cast<unsigned>(p[0] - '0');
    const unsigned ones = static_cast<unsigned>(p[1] - '0');
    if (tens <= 9 && ones <= 9) {
      *value = static_cast<int>(10 * tens + ones);
      return true;
    }
  }
  if (!NMEAKIT_SIZE_FIRST && last - p == 3) {  // azimuths
    const unsigned hundreds = static_cast<unsigned>(p[0] - '0');
    const unsigned tens = static_cast<unsigned>(p[1] - '0');
    const unsigned ones = static_cast<unsigned>(p[2] - '0');
    if ((hundreds | tens | ones) <= 9) {
      *value = static_cast<int>(100 * hundreds + 10 * tens + ones);
      return true;
    }
  }
  if (!NMEAKIT_SIZE_FIRST &&
      last - p <= 9) {  // the usual field: a few digits and no sign, which cannot overflow
    unsigned magnitude = 0;
    const char* q = p;
    for (; q < last; ++q) {
      const unsigned digit = static_cast<unsigned>(*q - '0');
      if (digit > 9) break;
      magnitude = magnitude * 10 + digit;
    }
    if (q == last && q != p) {
      *value = static_cast<int>(magnitude);
      return true;
    }
  }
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

// A plain decimal as sentences hold it ("4916.45", "0.9"): digits with at most one point,
// read up to the first other byte.
struct PlainDecimal {
  unsigned long long mantissa = 0;
  int digits = 0;    // all of them, leading zeros too
  int decimals = 0;  // digits after the point
  const char* end;   // the first byte after it
};

inline PlainDecimal read_plain_decimal(const char* p, const char* last) {
  PlainDecimal d;
  const char* start = p;
  for (; p < last && static_cast<unsigned>(*p - '0') <= 9; ++p) {
    d.mantissa = d.mantissa * 10 + static_cast<unsigned>(*p - '0');
  }
  d.digits = static_cast<int>(p - start);
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    for (; p < last && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      d.mantissa = d.mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    d.decimals = static_cast<int>(p - fraction);
    d.digits += d.decimals;
  }
  d.end = p;
  return d;
}

// `m` <= 2^53 as a double, which it is exactly. Built size first, from its bits: the
// conversion of libgcc would bring its additions with it, 0.9 KB on Cortex-M4.
inline double exact_double(unsigned long long m) {
  if constexpr (!NMEAKIT_SIZE_FIRST) {
    return static_cast<double>(m);
  } else {
    if (m == 0) return 0.0;
    const int top = 63 - std::countl_zero(m);  // 0 to 53
    m = top > 52 ? m >> (top - 52) : m << (52 - top);
    return std::bit_cast<double>(static_cast<unsigned long long>(top + 1023) << 52 |
                                 (m & ((1ULL << 52) - 1)));
  }
}

// The value of `d` when one division gives it correctly rounded: a mantissa up to 2^53 (of no
// more than 19 digits, which cannot overflow) and up to 22 decimals make an exact double and
// an exact power of ten. False where that does not hold.
inline bool exact_value(const PlainDecimal& d, double* value) {
  if (d.digits > 19 || d.mantissa > (1ULL << 53) || d.decimals > 22) return false;
  *value = exact_double(d.mantissa) / kExactPowersOfTen[d.decimals];
  return true;
}

inline bool parse_decimal_field(const char* first, const char* last, double* value) {
  if constexpr (!NMEAKIT_SIZE_FIRST) {
    // The usual field, unsigned and at most 16 bytes long: up to 15 digits with a point make
    // an exact quotient, and without a point the integer's conversion is the only rounding.
    if (last - first <= 16) {
      const PlainDecimal d = read_plain_decimal(first, last);
      if (d.end == last && d.digits > 0) {
        *value = static_cast<double>(d.mantissa) / kExactPowersOfTen[d.decimals];
        return true;
      }
    }
  }
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  const PlainDecimal d = read_plain_decimal(p, last);
  if (d.digits == 0 || d.end != last) return false;
  // Where one division gives the value correctly rounded (Clinger's fast path: nearly every
  // field), that; else the exact conversion of every digit. Built size first, this is the one
  // path: it reads a log sentence into nmea_gnss in 2,261 instructions where the exact
  // conversion of every field took 5,331 (scripts/instructions), for the 0.1 KB of the
  // division.
  double magnitude;
  if (!exact_value(d, &magnitude)) magnitude = parse_field_real(p, last);  // many digits
  *value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_READ_NUMBER_PARSE_H
