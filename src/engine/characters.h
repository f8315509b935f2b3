// Character classes of the POSIX locale, for the readers and the format walker: none of them
// looks at the program's locale.
#ifndef NMEAKIT_ENGINE_CHARACTERS_H
#define NMEAKIT_ENGINE_CHARACTERS_H

namespace nmea::detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The white space of the POSIX locale.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool is_upper_or_digit(char c) { return (c >= 'A' && c <= 'Z') || is_digit(c); }

// The value of a digit in any base up to 36, either case; 36 for a byte that is no digit.
constexpr int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 36;
}

// "0x" or "0X" followed by a hex digit, at the start of [p, last): the prefix of strtol's base
// 16. With `point_allowed`, also followed by "." and a hex digit, as strtod's hex form may be.
constexpr bool starts_with_hex_prefix(const char* p, const char* last, bool point_allowed = false) {
  if (last - p < 3 || p[0] != '0' || (p[1] | 0x20) != 'x') return false;
  if (digit_value(p[2]) < 16) return true;
  return point_allowed && p[2] == '.' && last - p >= 4 && digit_value(p[3]) < 16;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_CHARACTERS_H
