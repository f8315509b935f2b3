#include "engine/write/printf_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "engine/characters.h"
#include "engine/digits.h"
#include "engine/write/printf_conversions.h"

namespace nmea::detail {
namespace {

// One conversion of the C library's printf, e.g. put_printf(w, "%-8.3e", x), bounded by the
// room left.
CheckedWriter put_printf(CheckedWriter w, const char* form, ...) {
  if (w.failed()) return w;
  const int room = w.room();
  std::va_list args;
  va_start(args, form);
  char probe[1];
  // The body may take `room` bytes, and the NUL after them is still inside the area.
  const int n = room > 0
                    ? std::vsnprintf(w.reserve(0), static_cast<std::size_t>(room) + 1, form, args)
                    : std::vsnprintf(probe, 0, form, args);
  va_end(args);
  if (n < 0) {
    w.fail();
  } else {
    w.reserve(n);  // fails when the conversion was cut
  }
  return w;
}

enum class Length { none, hh, h, l, ll, j, z, t, L };

// One printf directive. `text` is the same directive normalised for the C library ('*'
// resolved from the arguments), for the conversions the library hands on.
struct Directive {
  FieldForm form;
  Length length = Length::none;
  char type = 0;
  char text[40];
};

// Widths and precisions beyond this are refused; no sentence comes near it.
constexpr int kMaxCount = 99999999;

bool read_count(const char*& p, std::va_list* args, int* value) {
  if (*p == '*') {
    ++p;
    *value = va_arg(*args, int);
    return *value >= -kMaxCount && *value <= kMaxCount;
  }
  int v = 0;
  while (is_digit(*p)) {
    v = v * 10 + (*p++ - '0');
    if (v > kMaxCount) return false;
  }
  *value = v;
  return true;
}

Length read_length(const char*& p) {
  if (p[0] == 'h' && p[1] == 'h') {
    p += 2;
    return Length::hh;
  }
  if (p[0] == 'l' && p[1] == 'l') {
    p += 2;
    return Length::ll;
  }
  switch (*p) {
    case 'h': ++p; return Length::h;
    case 'l': ++p; return Length::l;
    case 'j': ++p; return Length::j;
    case 'z': ++p; return Length::z;
    case 't': ++p; return Length::t;
    case 'L': ++p; return Length::L;
    default: return Length::none;
  }
}

// The decimal digits of a count (0 to kMaxCount), advancing `out` past them.
void append_number(char*& out, int value) {
  const auto v = static_cast<std::uint32_t>(value);
  const int n = decimal_length(v);
  write_digits_ending_at(out + n, v, n);
  out += n;
}

// The directive as the C library's printf takes it, with the counts written out.
void write_text(Directive* d, const char* length_start, const char* length_end) {
  const FieldForm& s = d->form;
  char* out = d->text;
  *out++ = '%';
  if (s.left) *out++ = '-';
  if (s.sign != 0) *out++ = s.sign;
  if (s.alternate) *out++ = '#';
  if (s.zero) *out++ = '0';
  if (s.width > 0) append_number(out, s.width);
  if (s.precision >= 0) {
    *out++ = '.';
    append_number(out, s.precision);
  }
  while (length_start < length_end) *out++ = *length_start++;
  *out++ = d->type;
  *out = '\0';
}

// Parses the directive after a '%' at `p`; returns the position after it, or null when it
// cannot be written (a count out of range, or the format ends).
const char* parse_directive(const char* p, std::va_list* args, Directive* d) {
  FieldForm& s = d->form;
  for (;; ++p) {
    if (*p == '-') {
      s.left = true;
    } else if (*p == '+') {
      s.sign = '+';
    } else if (*p == ' ') {
      if (s.sign == 0) s.sign = ' ';
    } else if (*p == '#') {
      s.alternate = true;
    } else if (*p == '0') {
      s.zero = true;
    } else {
      break;
    }
  }
  if (!read_count(p, args, &s.width)) return nullptr;
  if (s.width < 0) {  // a negative '*' width means left-justified
    s.left = true;
    s.width = -s.width;
  }
  if (*p == '.') {
    ++p;
    if (!read_count(p, args, &s.precision)) return nullptr;
    if (s.precision < 0) s.precision = -1;  // a negative '*' precision means none
  }
  const char* length_start = p;
  d->length = read_length(p);
  d->type = *p;
  if (d->type == '\0') return nullptr;
  s.upper = d->type == 'F';
  // "%g" without "#" drops trailing zeros, so beyond the significant digits that any value
  // has, a precision changes nothing but the C library's time and memory (11.8 s and 491 MB
  // for "%.99999999Lg" of 1e-4000L): it is handed on as this many.
  constexpr int kMostSignificantDigits = 12000;  // a double has 767 at most, a long double 11,502
  if ((d->type == 'g' || d->type == 'G') && !s.alternate) {
    s.precision = std::min(s.precision, kMostSignificantDigits);
  }
  write_text(d, length_start, p);
  return p + 1;
}

long long signed_argument(Length length, std::va_list* args) {
  switch (length) {
    case Length::hh: return static_cast<signed char>(va_arg(*args, int));
    case Length::h: return static_cast<short>(va_arg(*args, int));
    case Length::l: return va_arg(*args, long);
    case Length::ll: return va_arg(*args, long long);
    case Length::j: return va_arg(*args, std::intmax_t);
    case Length::z: return va_arg(*args, std::make_signed_t<std::size_t>);
    case Length::t: return va_arg(*args, std::ptrdiff_t);
    default: return va_arg(*args, int);
  }
}

void put_unsigned(CheckedWriter& w, const Directive& d, std::va_list* args) {
  switch (d.length) {
    case Length::none:
    case Length::hh:
    case Length::h: w = put_printf(w, d.text, va_arg(*args, unsigned)); break;
    case Length::l: w = put_printf(w, d.text, va_arg(*args, unsigned long)); break;
    case Length::ll: w = put_printf(w, d.text, va_arg(*args, unsigned long long)); break;
    case Length::j: w = put_printf(w, d.text, va_arg(*args, std::uintmax_t)); break;
    case Length::z: w = put_printf(w, d.text, va_arg(*args, std::size_t)); break;
    case Length::t:
      w = put_printf(w, d.text, va_arg(*args, std::make_unsigned_t<std::ptrdiff_t>));
      break;
    case Length::L: w.fail(); break;
  }
}

// The output of every conversion is at least its width long, and of most numeric ones at
// least its precision long (not of "%g", which drops trailing zeros): a directive that cannot
// fit fails before any formatter spends time on it.
bool cannot_fit(const CheckedWriter& w, const Directive& d) {
  const int room = std::max(w.room(), 0);
  // "%#g" keeps its trailing zeros: as many digits as its precision.
  const bool precision_is_minimum = std::strchr("diouxXfFeEaA", d.type) != nullptr ||
                                    ((d.type == 'g' || d.type == 'G') && d.form.alternate);
  return d.form.width > room || (precision_is_minimum && d.form.precision > room);
}

// The conversions the library writes itself, locale-free.
bool put_own(CheckedWriter& w, const Directive& d, std::va_list* args) {
  const bool plain = d.length == Length::none;
  switch (d.type) {
    case 'd':
    case 'i':
      if (d.length == Length::L) return false;
      w = put_integer(w, signed_argument(d.length, args), d.form);
      return true;
    case 'f':
    case 'F':
      if (!plain && d.length != Length::l) return false;
      w = put_fixed(w, va_arg(*args, double), d.form);
      return true;
    case 's':
      if (!plain) return false;
      w = put_string(w, va_arg(*args, const char*), d.form);
      return true;
    case 'c':
      if (!plain) return false;
      w = put_byte(w, static_cast<char>(va_arg(*args, int)), d.form);
      return true;
    default: return false;
  }
}

// The other conversions of printf, handed to the C library.
void put_standard(CheckedWriter& w, const Directive& d, std::va_list* args) {
  switch (d.type) {
    case 'o':
    case 'u':
    case 'x':
    case 'X': put_unsigned(w, d, args); break;
    case 'a':
    case 'A':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      if (d.length == Length::L) {
        w = put_printf(w, d.text, va_arg(*args, long double));
      } else if (d.length == Length::none || d.length == Length::l) {
        w = put_printf(w, d.text, va_arg(*args, double));
      } else {
        w.fail();
      }
      break;
    case 'c':
      if (d.length != Length::l) return w.fail();
      w = put_printf(w, d.text, va_arg(*args, std::wint_t));
      break;
    case 's':
      if (d.length != Length::l) return w.fail();
      w = put_printf(w, d.text, va_arg(*args, const wchar_t*));
      break;
    case 'p':
      if (d.length != Length::none) return w.fail();
      w = put_printf(w, d.text, va_arg(*args, void*));
      break;
    default: w.fail();  // "%n", positional arguments and unknown conversions
  }
}

void put_directive(CheckedWriter& w, const Directive& d, std::va_list* args) {
  if (d.type == '%') return w.put('%');
  if (d.type == 'C') {
    if (d.length != Length::none) return w.fail();
    w = put_character_code(w, va_arg(*args, int), d.form);
    return;
  }
  if (cannot_fit(w, d)) return w.fail();
  if (!put_own(w, d, args)) put_standard(w, d, args);
}

}  // namespace

CheckedWriter format_body(CheckedWriter w, const char* format, std::va_list* args) {
  for (const char* p = format; *p != '\0' && !w.failed();) {
    const char* literal_end = p;
    while (*literal_end != '\0' && *literal_end != '%') ++literal_end;
    w.put(p, static_cast<int>(literal_end - p));
    if (*literal_end == '\0') break;
    Directive d;
    p = parse_directive(literal_end + 1, args, &d);
    if (p == nullptr) {
      w.fail();
      break;
    }
    put_directive(w, d, args);
  }
  return w;
}

}  // namespace nmea::detail
