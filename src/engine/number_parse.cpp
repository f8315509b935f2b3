#include "engine/number_parse.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>

#include "engine/characters.h"

namespace nmea::detail {
namespace {

bool starts_with_word(const char* p, const char* last, const char* lower_word) {
  for (; *lower_word != '\0'; ++p, ++lower_word) {
    if (p == last || (*p | 0x20) != *lower_word) return false;
  }
  return true;
}

// strtoull in base 0 of the whole text [p, last); false when a byte is left over.
bool parse_whole_unsigned(const char* p, const char* last, unsigned long long* value) {
  int radix = 10;
  if (starts_with_hex_prefix(p, last)) {
    radix = 16;
    p += 2;
  } else if (p < last && p[0] == '0') {
    radix = 8;
  }
  constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
  unsigned long long v = 0;
  for (; p < last && digit_value(*p) < radix; ++p) {
    const unsigned d = static_cast<unsigned>(digit_value(*p));
    v = v > (kMax - d) / radix ? kMax : v * radix + d;
  }
  *value = v;
  return p == last;
}

// strtod's "nan" with its optional "(chars)": a numeric chars sequence becomes the payload
// of the quiet NaN, as glibc does.
double nan_after_word(const char* p, const char* last) {
  constexpr std::uint64_t kQuietNan = 0x7ff8000000000000;
  constexpr std::uint64_t kPayloadBits = 0x0007ffffffffffff;
  std::uint64_t bits = kQuietNan;
  if (p < last && *p == '(') {
    const char* close = p + 1;
    while (close < last && (digit_value(*close) < 36 || *close == '_')) ++close;
    unsigned long long payload = 0;
    if (close < last && *close == ')' && parse_whole_unsigned(p + 1, close, &payload)) {
      bits |= payload & kPayloadBits;
    }
  }
  return std::bit_cast<double>(bits);
}

// Whether the number from_chars read from [p, last) is at least 1 in magnitude: tells an
// overflow from an underflow, which from_chars reports alike.
bool at_least_one(const char* p, const char* last, bool hex) {
  const int radix = hex ? 16 : 10;
  long long leading = -1;  // place of the leading non-zero digit, 0 for the units
  long long place = 0;
  for (; p < last && digit_value(*p) < radix; ++p, ++place) {
    if (leading < 0 && *p != '0') leading = place;
  }
  long long magnitude = leading < 0 ? 0 : place - leading - 1;
  if (p < last && *p == '.') {
    for (++p, place = -1; p < last && digit_value(*p) < radix; ++p, --place) {
      if (leading < 0 && *p != '0') {
        leading = 0;
        magnitude = place;
      }
    }
  }
  if (hex) magnitude *= 4;
  long long exponent = 0;
  if (p < last && (*p | 0x20) == (hex ? 'p' : 'e')) {
    ++p;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '-' || *p == '+')) ++p;
    for (; p < last && digit_value(*p) < 10; ++p) {
      if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
    }
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent >= 0;
}

// The plain decimals that from_chars would read the same, but faster.
bool parse_plain_decimal(const char* p, const char* last, double* value) {
  const PlainDecimal d = read_plain_decimal(p, last);
  if (d.end < last && (*d.end | 0x20) == 'e') return false;  // an exponent follows
  return exact_value(d, value);
}

// Where the number strtod reads from [p, last) ends: digits of the radix with at most one
// point among them, then an exponent only where it is whole ("e" or "p", at most one sign,
// digits). from_chars is given no more than that: libstdc++ 12 takes "0x1p+-1" as 0.5.
const char* number_end(const char* p, const char* last, bool hex) {
  const int radix = hex ? 16 : 10;
  while (p < last && digit_value(*p) < radix) ++p;
  if (p < last && *p == '.') {
    for (++p; p < last && digit_value(*p) < radix;) ++p;
  }
  if (p < last && (*p | 0x20) == (hex ? 'p' : 'e')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && is_digit(*q)) {
      while (q < last && is_digit(*q)) ++q;
      return q;
    }
  }
  return p;
}

// Reads an unsigned decimal or hex number from the start of [p, last); false when there is
// none there.
bool parse_unsigned_real(const char* p, const char* last, double* value) {
  const bool hex = starts_with_hex_prefix(p, last, /*point_allowed=*/true);
  if (hex) {
    p += 2;
  } else if (!(p < last && (digit_value(*p) < 10 || *p == '.'))) {
    return false;  // also keeps from_chars from taking a second sign
  } else if (digit_value(*p) < 10 && parse_plain_decimal(p, last, value)) {
    return true;
  }
  const auto [end, error] =
      std::from_chars(p, number_end(p, last, hex), *value,
                      hex ? std::chars_format::hex : std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    *value = at_least_one(p, end, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    return true;
  }
  return error == std::errc{};
}

}  // namespace

int parse_int(const char* p, const char* last, int radix) {
  if (radix < 0 || radix == 1 || radix > 36) return 0;
  while (p < last && is_space(*p)) ++p;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  const bool hex_prefix = (radix == 0 || radix == 16) && starts_with_hex_prefix(p, last);
  if (hex_prefix) {
    p += 2;
    radix = 16;
  } else if (radix == 0) {
    radix = p < last && *p == '0' ? 8 : 10;
  }
  // Accumulate the magnitude up to that of INT_MIN; anything beyond saturates.
  constexpr long long kLimit = -static_cast<long long>(INT_MIN);
  long long magnitude = 0;
  for (; p < last && digit_value(*p) < radix; ++p) {
    magnitude = magnitude * radix + digit_value(*p);
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<int>(-magnitude);
  return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

double parse_real(const char* p, const char* last) {
  while (p < last && is_space(*p)) ++p;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  double value;
  if (starts_with_word(p, last, "inf")) {
    value = std::numeric_limits<double>::infinity();
  } else if (starts_with_word(p, last, "nan")) {
    value = nan_after_word(p + 3, last);
  } else if (!parse_unsigned_real(p, last, &value)) {
    return 0.0;  // no number: strtod's +0.0, whatever the sign
  }
  return negative ? -value : value;
}

}  // namespace nmea::detail
