#include "engine/read/number_parse.h"

#include <algorithm>
#include <bit>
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

// ---- Exact conversion ----
// strtod's value of the numbers that no fast path takes, without the C++ runtime: hex
// numbers from their bits, decimals by the simple decimal conversion of Go's strconv (its
// fallback), which doubles and halves the decimal digits exactly until the bits of the double
// can be read off them.

// A whole exponent after a mantissa: "e" (or "p" for hex), at most one sign, digits; its
// value, clamped far beyond any double, added to `*exponent`. Where it is not whole, the
// mantissa ends before the letter, and `*exponent` is left alone.
void read_exponent(const char* p, const char* last, char letter, int* exponent) {
  if (!(p < last && (*p | 0x20) == letter)) return;
  ++p;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  if (!(p < last && is_digit(*p))) return;
  int value = 0;
  for (; p < last && is_digit(*p); ++p) {
    if (value < 100000) value = value * 10 + (*p - '0');
  }
  *exponent += negative ? -value : value;
}

constexpr std::uint64_t kMantissaBits = (std::uint64_t{1} << 52) - 1;

// The double nearest to `m` * 2^`e` (ties to even); `sticky` says that nonzero bits below
// `m` were dropped.
double from_binary(std::uint64_t m, int e, bool sticky) {
  if (m == 0) return 0.0;
  const int lead = std::countl_zero(m);
  m <<= lead;  // now in [2^63, 2^64)
  e -= lead;
  const int top = e + 63;  // the value is in [2^top, 2^(top + 1))
  if (top > 1023) return std::numeric_limits<double>::infinity();
  // Bits dropped: 11 for a normal number, more below 2^-1022, where the unit is 2^-1074.
  const int shift = top >= -1022 ? 11 : 11 + (-1022 - top);
  if (shift > 64) return 0.0;  // below half the least subnormal
  const std::uint64_t kept = shift == 64 ? 0 : m >> shift;
  const std::uint64_t rest = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
  std::uint64_t mantissa = kept + up;
  int biased = top >= -1022 ? top + 1023 : 0;
  if (mantissa >> 53 != 0) {  // rounding carried out of 53 bits
    mantissa >>= 1;
    if (++biased > 2046) return std::numeric_limits<double>::infinity();
  }
  // A subnormal that rounded up to 2^52 is the least normal: its bit 52 is the exponent's 1.
  const std::uint64_t bits =
      biased == 0 ? mantissa
                  : (static_cast<std::uint64_t>(biased) << 52) | (mantissa & kMantissaBits);
  return std::bit_cast<double>(bits);
}

// strtod's hex number from [p, last), p after "0x": hex digits with at most one point among
// them, and a whole "p" exponent.
double parse_hex(const char* p, const char* last) {
  std::uint64_t m = 0;
  int e = 0;
  bool sticky = false;
  bool point = false;
  for (; p < last; ++p) {
    if (*p == '.' && !point) {
      point = true;
      continue;
    }
    const int digit = digit_value(*p);
    if (digit >= 16) break;
    if (m >> 60 == 0) {
      m = m * 16 + static_cast<unsigned>(digit);
      e -= point ? 4 : 0;
    } else {
      sticky = sticky || digit != 0;
      e += point ? 0 : 4;
    }
  }
  read_exponent(p, last, 'p', &e);
  return from_binary(m, e, sticky);
}

// A decimal number as its digits (values 0 to 9, without leading zeros) and the place of its
// point: 0.d[0]d[1]...d[count - 1] * 10^point. Where there is no room for a digit that is not
// zero, `truncated` says so.
class Decimal {
 public:
  Decimal(unsigned char* digits, int capacity) : d_(digits), capacity_(capacity) {}

  // Reads digits with at most one point among them and, with `kExponent`, a whole exponent
  // from [p, last); false when there is no digit.
  template <bool kExponent>
  bool read(const char* p, const char* last) {
    bool point = false;
    bool any = false;
    int significant = 0;  // digits from the first that is not zero, those dropped included
    for (; p < last; ++p) {
      if (*p == '.' && !point) {
        point = true;
        point_ = significant;
        continue;
      }
      if (!is_digit(*p)) break;
      any = true;
      if (*p == '0' && significant == 0) {
        --point_;  // a leading zero
        continue;
      }
      ++significant;
      if (count_ < capacity_) {
        d_[count_++] = static_cast<unsigned char>(*p - '0');
      } else if (*p != '0') {
        truncated_ = true;
      }
    }
    if (!any) return false;
    if (!point) point_ = significant;
    if constexpr (kExponent) read_exponent(p, last, 'e', &point_);
    trim();
    return true;
  }

  // The double nearest to the number, ties to even.
  double nearest() {
    if (count_ == 0 || point_ < -330) return 0.0;
    if (point_ > 310) return std::numeric_limits<double>::infinity();
    // Halve or double by powers of two until the number is in [0.5, 1): 2^-exponent of it.
    static constexpr int kPowersOfTwoBelow[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};  // of 10^i
    constexpr int kTableEnd = sizeof kPowersOfTwoBelow / sizeof kPowersOfTwoBelow[0];
    int exponent = 0;
    while (point_ > 0) {
      const int n = point_ >= kTableEnd ? 27 : kPowersOfTwoBelow[point_];
      shift(-n);
      exponent += n;
    }
    while (point_ < 0 || (point_ == 0 && d_[0] < 5)) {
      const int n = -point_ >= kTableEnd ? 27 : kPowersOfTwoBelow[-point_];
      shift(n);
      exponent -= n;
    }
    --exponent;              // in [1, 2) * 2^exponent
    if (exponent < -1022) {  // a subnormal: its bits from 2^-1074 on
      shift(exponent + 1022);
      exponent = -1022;
    }
    if (exponent > 1023) return std::numeric_limits<double>::infinity();
    shift(53);
    std::uint64_t mantissa = rounded_integer();
    if (mantissa == std::uint64_t{1} << 53) {  // rounding carried
      mantissa >>= 1;
      if (++exponent > 1023) return std::numeric_limits<double>::infinity();
    }
    const bool subnormal = (mantissa >> 52) == 0;
    const std::uint64_t biased = subnormal ? 0 : static_cast<std::uint64_t>(exponent + 1023);
    return std::bit_cast<double>((biased << 52) | (mantissa & kMantissaBits));
  }

 private:
  // Doubles or halves the number |k| times: 32-bit steps, of at most 28 bits each.
  void shift(int k) {
    constexpr int kMostShift = 28;
    if (count_ == 0) return;
    for (; k > kMostShift; k -= kMostShift) left_shift(kMostShift);
    for (; k < -kMostShift; k += kMostShift) right_shift(kMostShift);
    if (k > 0) left_shift(k);
    if (k < 0) right_shift(-k);
  }

  // * 2^k, from the last digit back. A first pass finds the carry out of the first digit, so
  // that the digits are written to their places at once; digits past the room are dropped.
  void left_shift(int k) {
    std::uint32_t n = 0;
    for (int r = count_ - 1; r >= 0; --r) n = ((static_cast<std::uint32_t>(d_[r]) << k) + n) / 10;
    int grown = 0;
    for (; n > 0; n /= 10) ++grown;
    int w = count_ + grown;
    for (int r = count_ - 1; r >= 0; --r) {
      n += static_cast<std::uint32_t>(d_[r]) << k;
      const std::uint32_t quotient = n / 10;
      put(--w, n - 10 * quotient);
      n = quotient;
    }
    for (; n > 0; n /= 10) put(--w, n % 10);
    count_ = std::min(count_ + grown, capacity_);
    point_ += grown;
    trim();
  }

  // / 2^k, from the first digit on; digits past the room are dropped.
  void right_shift(int k) {
    int r = 0;
    std::uint32_t n = 0;
    for (; n >> k == 0; ++r) {  // enough leading digits for the first quotient digit
      if (r >= count_) {
        if (n == 0) {  // zero: no digits
          count_ = 0;
          return;
        }
        for (; n >> k == 0; ++r) n *= 10;
        break;
      }
      n = n * 10 + d_[r];
    }
    point_ -= r - 1;
    const std::uint32_t mask = (std::uint32_t{1} << k) - 1;
    int w = 0;
    for (; r < count_; ++r) {
      const std::uint32_t digit = n >> k;
      n = (n & mask) * 10 + d_[r];
      d_[w++] = static_cast<unsigned char>(digit);
    }
    for (; n > 0; n = (n & mask) * 10) {
      const std::uint32_t digit = n >> k;
      if (w < capacity_) {
        d_[w++] = static_cast<unsigned char>(digit);
      } else if (digit != 0) {
        truncated_ = true;
      }
    }
    count_ = w;
    trim();
  }

  // The integer part, rounded half to even by the digits after it (and any dropped ones).
  std::uint64_t rounded_integer() const {
    std::uint64_t n = 0;
    int i = 0;
    for (; i < point_ && i < count_; ++i) n = n * 10 + d_[i];
    for (; i < point_; ++i) n *= 10;
    bool up = false;
    if (point_ >= 0 && point_ < count_) {
      if (d_[point_] == 5 && point_ + 1 == count_) {  // exactly half, unless digits were dropped
        up = truncated_ || (point_ > 0 && (d_[point_ - 1] & 1) != 0);
      } else {
        up = d_[point_] >= 5;
      }
    }
    return n + up;
  }

  void put(int at, std::uint32_t digit) {
    if (at < capacity_) {
      d_[at] = static_cast<unsigned char>(digit);
    } else if (digit != 0) {
      truncated_ = true;
    }
  }

  void trim() {
    while (count_ > 0 && d_[count_ - 1] == 0) --count_;
  }

  unsigned char* d_;
  int capacity_;
  int count_ = 0;
  int point_ = 0;
  bool truncated_ = false;
};

// The plain decimals that one division gives exactly.
bool parse_plain_decimal(const char* p, const char* last, double* value) {
  const PlainDecimal d = read_plain_decimal(p, last);
  if (d.end < last && (*d.end | 0x20) == 'e') return false;  // an exponent follows
  return exact_value(d, value);
}

// Reads an unsigned decimal or hex number from the start of [p, last), with room for
// `capacity` decimal digits at `digits`; false when there is none there.
bool parse_unsigned_real(const char* p, const char* last, double* value, unsigned char* digits,
                         int capacity) {
  if (starts_with_hex_prefix(p, last, /*point_allowed=*/true)) {
    *value = parse_hex(p + 2, last);
    return true;
  }
  if (!(p < last && (is_digit(*p) || *p == '.'))) return false;
  if (is_digit(*p) && parse_plain_decimal(p, last, value)) return true;
  Decimal decimal(digits, capacity);
  if (!decimal.read<true>(p, last)) return false;
  *value = decimal.nearest();
  return true;
}

double parse_real_with(const char* p, const char* last, unsigned char* digits, int capacity) {
  while (p < last && is_space(*p)) ++p;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  double value;
  if (starts_with_word(p, last, "inf")) {
    value = std::numeric_limits<double>::infinity();
  } else if (starts_with_word(p, last, "nan")) {
    value = nan_after_word(p + 3, last);
  } else if (!parse_unsigned_real(p, last, &value, digits, capacity)) {
    return 0.0;  // no number: strtod's +0.0, whatever the sign
  }
  return negative ? -value : value;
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

// 800 digits, as in Go's strconv: no double's halfway point has more than 767 significant
// digits, so that dropping digits past them cannot change a rounding.
double parse_real(const char* p, const char* last) {
  unsigned char digits[800];
  return parse_real_with(p, last, digits, sizeof digits);
}

// A sentence field, shorter than NMEA_READ_MAX bytes, without sign or exponent: halving 10^127
// down to [0.5, 1) makes the most digits, 424 (counted over every field of 127 nines with its
// point anywhere, and 200,000 random ones), so that with room for 432 none is ever dropped.
// Only the decimal conversion, so that a program that reads sentences links none of strtod's
// other forms.
double parse_field_real(const char* p, const char* last) {
  unsigned char digits[432];
  Decimal decimal(digits, sizeof digits);
  return decimal.read<false>(p, last) ? decimal.nearest() : 0.0;  // fields have no exponent
}

}  // namespace nmea::detail
