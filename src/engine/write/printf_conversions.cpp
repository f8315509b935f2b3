#include "engine/write/printf_conversions.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/digits.h"
#include "engine/portability.h"

namespace nmea::detail {
namespace {

using u64 = std::uint64_t;

constexpr int kMaxFastPrecision = 19;  // 10^19 still fits 64 bits
constexpr std::uint32_t kLimbBase = 1000000000;
constexpr u64 kFractionBits = (u64{1} << 52) - 1;
constexpr u64 kHiddenBit = u64{1} << 52;

// memset for the padding runs, which are mostly empty: no call for those.
void fill(char* at, char c, int n) {
  if (n > 0) std::memset(at, c, static_cast<std::size_t>(n));
}

int padding(const FieldForm& form, int length) {
  return form.width > length ? form.width - length : 0;
}

// A text field ("nan", a string, a character) padded with spaces: the '0' flag does not
// apply to text.
void put_text(CheckedWriter& w, const char* text, int length, char sign, const FieldForm& form) {
  const int full = length + (sign != 0);
  const int pad = padding(form, full);
  char* at = w.reserve(full + pad);
  if (at == nullptr) return;
  if (!form.left) {
    fill(at, ' ', pad);
    at += pad;
  }
  if (sign != 0) *at++ = sign;
  std::memcpy(at, text, static_cast<std::size_t>(length));
  if (form.left) fill(at + length, ' ', pad);
}

// ---- "%f" ----

// |value| = mantissa * 2^exponent, for a finite value.
struct Binary {
  u64 mantissa;
  int exponent;
};

Binary binary_of(u64 bits) {
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == 0) return {bits & kFractionBits, -1074};  // zero and subnormals
  return {(bits & kFractionBits) | kHiddenBit, biased - 1075};
}

// A value rounded to a number of fraction digits: integer.fraction.
struct Rounded {
  u64 integer;
  u64 fraction;
};

// Rounds half to even, given whether the rest beyond the last kept digit is above or at half
// a unit of it.
NMEA_ALWAYS_INLINE void round_half_even(Rounded& r, bool above_half, bool at_half, int precision,
                                        u64 scale) {
  const bool odd = ((precision > 0 ? r.fraction : r.integer) & 1) != 0;
  if ((above_half || (at_half && odd)) && ++r.fraction == scale) {
    r.fraction = 0;
    ++r.integer;
  }
}

// mantissa * 2^-places exactly, to `precision` <= 19 digits, for 0 < places <= 64: the
// fraction scaled to 64 bits times 10^precision is a 128-bit product whose high half is the
// digits and whose low half is the rest.
NMEA_ALWAYS_INLINE Rounded round_short_fraction(u64 mantissa, int places, int precision,
                                                u64 scale) {
  Rounded r;
  r.integer = places < 64 ? mantissa >> places : 0;
  const u64 fraction = places < 64 ? mantissa << (64 - places) : mantissa;
  const Wide product = multiply_wide(fraction, scale);
  r.fraction = product.high;
  const u64 rest = product.low;
  round_half_even(r, rest > (u64{1} << 63), rest == (u64{1} << 63), precision, scale);
  return r;
}

// The same for 64 < places < 128, where the value is below 2^-11: the digits are the product
// shifted down by `places`, the rest the bits below them.
Rounded round_small_fraction(u64 mantissa, int places, int precision, u64 scale) {
  const Wide product = multiply_wide(mantissa, scale);
  const int shift = places - 64;  // 1 to 63, within the high half
  Rounded r{0, product.high >> shift};
  const u64 rest_high = product.high & ((u64{1} << shift) - 1);
  const u64 half_high = u64{1} << (shift - 1);
  const bool above = rest_high > half_high || (rest_high == half_high && product.low != 0);
  const bool at = rest_high == half_high && product.low == 0;
  round_half_even(r, above, at, precision, scale);
  return r;
}

u64 scale_of(int precision) { return pow10(precision); }

// A value below 2^64 to at most 19 fraction digits.
Rounded round_fixed(Binary b, int precision) {
  const u64 scale = scale_of(precision);
  if (b.exponent >= 0) return {b.mantissa << b.exponent, 0};
  const int places = -b.exponent;
  if (places <= 64) return round_short_fraction(b.mantissa, places, precision, scale);
  if (places < 128) return round_small_fraction(b.mantissa, places, precision, scale);
  return {0, 0};  // below 2^-75: even 19 digits round to zero
}

// Where the digits of a reserved "%f" field go.
struct FixedField {
  char* integer_end = nullptr;  // null when the field did not fit
  int integer_places = 0;       // the integer digits and any zero padding before them
  char* fraction = nullptr;
};

// Reserves a finite "%f" field of `integer_digits` and `precision` fraction digits, and
// writes its space padding, sign and decimal point. Zero padding is left to the digit
// writer, which puts leading zeros into all `integer_places`.
FixedField reserve_fixed(CheckedWriter& w, char sign, int integer_digits, int precision,
                         const FieldForm& form) {
  const bool point = precision > 0 || form.alternate;
  const int length = (sign != 0) + integer_digits + point + precision;
  const int pad = padding(form, length);
  char* at = w.reserve(length + pad);
  if (at == nullptr) return {};
  const bool zero_padded = form.zero && !form.left;
  if (form.left) {
    fill(at + length, ' ', pad);
  } else if (!zero_padded) {
    fill(at, ' ', pad);
    at += pad;
  }
  if (sign != 0) *at++ = sign;
  const int places = integer_digits + (zero_padded ? pad : 0);
  char* integer_end = at + places;
  if (point) *integer_end = '.';
  return {integer_end, places, integer_end + point};
}

void put_rounded(CheckedWriter& w, char sign, Rounded r, int precision, const FieldForm& form) {
  const FixedField field = reserve_fixed(w, sign, decimal_length64(r.integer), precision, form);
  if (field.integer_end == nullptr) return;
  write_digits64_ending_at(field.integer_end, r.integer, field.integer_places);
  if (precision <= kMaxFastPrecision) {
    write_digits64_ending_at(field.fraction + precision, r.fraction, precision);
  } else {
    fill(field.fraction, '0', precision);  // only for a fraction that is zero
  }
}

// A value at or above 2^64 is an integer of up to 309 digits: built in base 10^9 limbs,
// least significant first.
void put_fixed_huge(CheckedWriter& w, char sign, Binary b, int precision, const FieldForm& form) {
  std::uint32_t limbs[36];
  const Divided first = divide64(b.mantissa, kLimbBase);
  limbs[0] = first.remainder;
  limbs[1] = static_cast<std::uint32_t>(first.quotient);  // below 2^53 / 10^9
  int count = limbs[1] != 0 ? 2 : 1;
  for (int left = b.exponent; left > 0;) {
    const int shift = std::min(left, 29);  // a limb shifted by 29 bits stays below 2^64
    left -= shift;
    u64 carry = 0;
    for (int i = 0; i < count; ++i) {
      const Divided t = divide64((static_cast<u64>(limbs[i]) << shift) + carry, kLimbBase);
      limbs[i] = t.remainder;
      carry = t.quotient;
    }
    for (; carry != 0;) {
      const Divided t = divide64(carry, kLimbBase);
      limbs[count++] = t.remainder;
      carry = t.quotient;
    }
  }
  const int top_digits = decimal_length64(limbs[count - 1]);
  const int digits = top_digits + 9 * (count - 1);
  const FixedField field = reserve_fixed(w, sign, digits, precision, form);
  if (field.integer_end == nullptr) return;
  char* at = field.integer_end - digits;
  write_digits64_ending_at(at, 0, field.integer_places - digits);  // zero padding
  at += top_digits;
  write_digits64_ending_at(at, limbs[count - 1], top_digits);
  for (int i = count - 2; i >= 0; --i) {
    at += 9;
    write_digits64_ending_at(at, limbs[i], 9);
  }
  fill(field.fraction, '0', precision);
}

// The exact binary fraction, left-aligned in 32-bit limbs (most significant last): each
// multiplication by 10^9 carries the next nine decimal digits out of the top.
class LongFraction {
 public:
  // fraction / 2^places, with fraction < 2^places and places <= 1088.
  LongFraction(u64 fraction, int places) : count_((places + 31) / 32) {
    std::fill(limbs_, limbs_ + count_, 0u);
    // fraction << shift in three limbs: its low 64 bits, and the bits shifted out of them.
    const int shift = 32 * count_ - places;  // 0 to 31
    const u64 low = fraction << shift;
    const u64 high = shift == 0 ? 0 : fraction >> (64 - shift);
    const std::uint32_t aligned[3] = {static_cast<std::uint32_t>(low),
                                      static_cast<std::uint32_t>(low >> 32),
                                      static_cast<std::uint32_t>(high)};
    for (int i = 0; i < 3 && i < count_; ++i) limbs_[i] = aligned[i];
  }
  bool zero() const { return none_below(count_); }
  std::uint32_t next_nine_digits() {
    u64 carry = 0;
    for (int i = 0; i < count_; ++i) {
      const u64 t = static_cast<u64>(limbs_[i]) * kLimbBase + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    return static_cast<std::uint32_t>(carry);
  }
  // How what is left compares with one half.
  bool above_half() const { return top() > kHalf || (top() == kHalf && !none_below(count_ - 1)); }
  bool at_half() const { return top() == kHalf && none_below(count_ - 1); }

 private:
  static constexpr std::uint32_t kHalf = 0x80000000u;
  std::uint32_t top() const { return limbs_[count_ - 1]; }
  bool none_below(int n) const {
    return std::all_of(limbs_, limbs_ + n, [](std::uint32_t l) { return l == 0; });
  }
  std::uint32_t limbs_[34];
  int count_;
};

// Writes `precision` digits of the fraction at `out`; returns whether the value rounds up.
bool write_long_fraction(LongFraction& fraction, char* out, int precision) {
  for (int remaining = precision; remaining > 0;) {
    if (fraction.zero()) {
      fill(out, '0', remaining);
      return false;
    }
    const std::uint32_t chunk = fraction.next_nine_digits();
    if (remaining >= 9) {
      write_digits64_ending_at(out + 9, chunk, 9);
      out += 9;
      remaining -= 9;
      continue;
    }
    // A partial chunk: its low digits and what is left of the fraction decide the rounding.
    const auto unit = static_cast<std::uint32_t>(scale_of(9 - remaining));
    const std::uint32_t kept = chunk / unit;
    const std::uint32_t rest = chunk % unit;
    write_digits64_ending_at(out + remaining, kept, remaining);
    const bool exact = fraction.zero();
    const bool above = rest > unit / 2 || (rest == unit / 2 && !exact);
    return above || (rest == unit / 2 && exact && (kept & 1) != 0);
  }
  const bool odd = (out[-1] - '0') % 2 != 0;
  return fraction.above_half() || (fraction.at_half() && odd);
}

// More than 19 fraction digits of a value below 2^64: the exact fraction, nine digits at a
// time.
void put_fixed_long(CheckedWriter& w, char sign, Binary b, int precision, const FieldForm& form) {
  if (b.exponent >= 0) return put_rounded(w, sign, {b.mantissa << b.exponent, 0}, precision, form);
  const int places = -b.exponent;
  const u64 integer = places < 64 ? b.mantissa >> places : 0;
  LongFraction fraction(places < 64 ? b.mantissa & ((u64{1} << places) - 1) : b.mantissa, places);
  const CheckedWriter before = w;
  const FixedField field = reserve_fixed(w, sign, decimal_length64(integer), precision, form);
  if (field.integer_end == nullptr) return;
  write_digits64_ending_at(field.integer_end, integer, field.integer_places);
  if (!write_long_fraction(fraction, field.fraction, precision)) return;
  for (char* d = field.fraction + precision - 1; d >= field.fraction; --d) {
    if (*d != '9') {
      ++*d;
      return;
    }
    *d = '0';
  }
  // The carry left the fraction: the integer grows, and with it maybe the field.
  w = before;
  put_rounded(w, sign, {integer + 1, 0}, precision, form);
}

}  // namespace

CheckedWriter put_integer(CheckedWriter w, long long value, const FieldForm& form) {
  const bool negative = value < 0;
  const u64 magnitude = negative ? 0 - static_cast<u64>(value) : static_cast<u64>(value);
  const char sign = negative ? '-' : form.sign;
  // The digits, with the zeros of a precision (a minimum of digits; "%.0d" of 0 has none).
  int places = decimal_length64(magnitude);
  if (form.precision >= 0) {
    places = magnitude == 0 ? form.precision : std::max(form.precision, places);
  }
  int pad = padding(form, (sign != 0) + places);
  if (form.zero && !form.left && form.precision < 0) {
    places += pad;
    pad = 0;
  }
  char* at = w.reserve((sign != 0) + places + pad);
  if (at == nullptr) return w;
  if (!form.left) {
    fill(at, ' ', pad);
    at += pad;
  }
  if (sign != 0) *at++ = sign;
  write_digits64_ending_at(at + places, magnitude, places);
  if (form.left) fill(at + places, ' ', pad);
  return w;
}

CheckedWriter put_fixed(CheckedWriter w, double value, const FieldForm& form) {
  const u64 bits = std::bit_cast<u64>(value);
  const char sign = (bits >> 63) != 0 ? '-' : form.sign;
  const int precision = form.precision < 0 ? 6 : form.precision;
  const Binary b = binary_of(bits);
  if (((bits >> 52) & 0x7ff) == 0x7ff) {
    const bool nan = (bits & kFractionBits) != 0;
    put_text(w, form.upper ? (nan ? "NAN" : "INF") : (nan ? "nan" : "inf"), 3, sign, form);
  } else if (b.exponent > 11) {
    put_fixed_huge(w, sign, b, precision, form);
  } else if (precision > kMaxFastPrecision) {
    put_fixed_long(w, sign, b, precision, form);
  } else {
    put_rounded(w, sign, round_fixed(b, precision), precision, form);
  }
  return w;
}

CheckedWriter put_string(CheckedWriter w, const char* text, const FieldForm& form) {
  static constexpr char kNull[] = "(null)";
  if (text == nullptr) {
    // glibc writes "(null)" only where the precision leaves room for all of it.
    text = form.precision < 0 || form.precision >= 6 ? kNull : "";
  }
  const std::size_t limit =
      form.precision < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(form.precision);
  std::size_t length = 0;  // strnlen, which not every C library declares
  while (length < limit && text[length] != '\0') ++length;
  if (length > 0x7fffffff) {
    w.fail();
  } else {
    put_text(w, text, static_cast<int>(length), 0, form);
  }
  return w;
}

CheckedWriter put_byte(CheckedWriter w, char c, const FieldForm& form) {
  put_text(w, &c, 1, 0, form);
  return w;
}

CheckedWriter put_character_code(CheckedWriter w, int code, const FieldForm& form) {
  if (code < 0 || code > 127) {
    w.fail();  // no character of the POSIX locale
  } else {
    const char c = static_cast<char>(code);
    put_text(w, &c, code != 0, 0, form);
  }
  return w;
}

CheckedWriter put_real_slow(CheckedWriter w, double value, int width, int precision) {
  w.put(',');
  FieldForm form;
  form.width = width;
  form.precision = precision;
  form.zero = true;
  return put_fixed(w, value, form);
}

CheckedWriter put_zero_padded(CheckedWriter w, long long value, int width) {
  FieldForm form;
  form.width = width;
  form.zero = true;
  return put_integer(w, value, form);
}

}  // namespace nmea::detail
