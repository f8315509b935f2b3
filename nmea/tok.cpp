#include <nmea/sentence_writer.h>
#include <nmea/tok.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <type_traits>

using nmea::detail::SentenceWriter;

namespace {

enum class Length { none, hh, h, l, ll, j, z, t, L };

// One printf directive, normalised for the standard formatter: '*' resolved from the
// arguments, so that `text` needs exactly one argument of the directive's type.
struct Directive {
  char text[40];
  int width = 0;
  int precision = -1;
  bool left = false;
  Length length = Length::none;
  char type = 0;
};

// Widths and precisions beyond this are refused; no sentence comes near it.
constexpr int kMaxCount = 99999999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

void append(char*& out, const char* text) {
  while (*text) *out++ = *text++;
}

void append_number(char*& out, int value) {
  char digits[12];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (n > 0) *out++ = digits[--n];
}

// Parses the directive after a '%' at `p`; returns the position after it, or null when it
// cannot be handed on (a count out of range).
const char* parse_directive(const char* p, std::va_list* args, Directive* d) {
  char flags[6] = {};
  char* flag_end = flags;
  for (; *p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0'; ++p) {
    if (flag_end - flags < 5) *flag_end++ = *p;
  }
  if (!read_count(p, args, &d->width)) return nullptr;
  if (*p == '.') {
    ++p;
    if (!read_count(p, args, &d->precision)) return nullptr;
    if (d->precision < 0) d->precision = -1;  // a negative '*' precision means none
  }
  d->left = d->width < 0;
  if (d->width < 0) d->width = -d->width;
  for (const char* f = flags; f < flag_end; ++f) d->left = d->left || *f == '-';
  const char* length_start = p;
  d->length = read_length(p);
  d->type = *p;
  if (d->type == '\0') return nullptr;

  char* out = d->text;
  *out++ = '%';
  if (d->left) *out++ = '-';
  append(out, flags);
  if (d->width > 0) append_number(out, d->width);
  if (d->precision >= 0) {
    *out++ = '.';
    append_number(out, d->precision);
  }
  while (length_start < p) *out++ = *length_start++;
  *out++ = d->type;
  *out = '\0';
  return p + 1;
}

void put_signed(SentenceWriter& w, const Directive& d, std::va_list* args) {
  switch (d.length) {
    case Length::none:
    case Length::hh:
    case Length::h: w.put_printf(d.text, va_arg(*args, int)); break;
    case Length::l: w.put_printf(d.text, va_arg(*args, long)); break;
    case Length::ll: w.put_printf(d.text, va_arg(*args, long long)); break;
    case Length::j: w.put_printf(d.text, va_arg(*args, std::intmax_t)); break;
    case Length::z: w.put_printf(d.text, va_arg(*args, std::make_signed_t<std::size_t>)); break;
    case Length::t: w.put_printf(d.text, va_arg(*args, std::ptrdiff_t)); break;
    case Length::L: w.fail(); break;
  }
}

void put_unsigned(SentenceWriter& w, const Directive& d, std::va_list* args) {
  switch (d.length) {
    case Length::none:
    case Length::hh:
    case Length::h: w.put_printf(d.text, va_arg(*args, unsigned)); break;
    case Length::l: w.put_printf(d.text, va_arg(*args, unsigned long)); break;
    case Length::ll: w.put_printf(d.text, va_arg(*args, unsigned long long)); break;
    case Length::j: w.put_printf(d.text, va_arg(*args, std::uintmax_t)); break;
    case Length::z: w.put_printf(d.text, va_arg(*args, std::size_t)); break;
    case Length::t:
      w.put_printf(d.text, va_arg(*args, std::make_unsigned_t<std::ptrdiff_t>));
      break;
    case Length::L: w.fail(); break;
  }
}

void put_floating(SentenceWriter& w, const Directive& d, std::va_list* args) {
  if (d.length == Length::L) {
    w.put_printf(d.text, va_arg(*args, long double));
  } else if (d.length == Length::none || d.length == Length::l) {
    w.put_printf(d.text, va_arg(*args, double));
  } else {
    w.fail();
  }
}

void put_character(SentenceWriter& w, const Directive& d, std::va_list* args) {
  if (d.length == Length::l) {
    w.put_printf(d.text, va_arg(*args, std::wint_t));
  } else if (d.length == Length::none) {
    w.put_printf(d.text, va_arg(*args, int));
  } else {
    w.fail();
  }
}

void put_string(SentenceWriter& w, const Directive& d, std::va_list* args) {
  if (d.length == Length::l) {
    w.put_printf(d.text, va_arg(*args, const wchar_t*));
  } else if (d.length == Length::none) {
    w.put_printf(d.text, va_arg(*args, const char*));
  } else {
    w.fail();
  }
}

// "%C": one character of code 1 to 127; code 0 is an empty field, never a NUL in a
// sentence; any other code is no character of the POSIX locale and fails.
void put_char_code(SentenceWriter& w, const Directive& d, std::va_list* args) {
  const int code = va_arg(*args, int);
  if (code < 0 || code > 127 || d.length != Length::none) {
    w.fail();
    return;
  }
  const int pad = d.width - (code != 0);
  if (!d.left) w.fill(' ', pad);
  if (code != 0) w.put(static_cast<char>(code));
  if (d.left) w.fill(' ', pad);
}

// Output of every numeric conversion is at least its precision long, and of every
// conversion at least its width: a directive that cannot fit fails before the standard
// formatter spends time or memory on it.
bool cannot_fit(const SentenceWriter& w, const Directive& d) {
  const int room = std::max(w.room(), 0);
  const bool precision_is_minimum = d.type != 's' && d.type != 'g' && d.type != 'G';
  return d.width > room || (precision_is_minimum && d.precision > room);
}

void put_directive(SentenceWriter& w, const Directive& d, std::va_list* args) {
  if (d.type == 'C') return put_char_code(w, d, args);
  if (d.type == '%') return w.put('%');
  if (cannot_fit(w, d)) return w.fail();
  switch (d.type) {
    case 'd':
    case 'i': put_signed(w, d, args); break;
    case 'o':
    case 'u':
    case 'x':
    case 'X': put_unsigned(w, d, args); break;
    case 'a':
    case 'A':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G': put_floating(w, d, args); break;
    case 'c': put_character(w, d, args); break;
    case 's': put_string(w, d, args); break;
    case 'p':
      if (d.length != Length::none) return w.fail();
      w.put_printf(d.text, va_arg(*args, void*));
      break;
    default:  // "%n", positional arguments and unknown conversions
      w.fail();
  }
}

void format_body(SentenceWriter& w, const char* format, std::va_list* args) {
  for (const char* p = format; *p != '\0' && !w.failed();) {
    if (*p != '%') {
      w.put(*p++);
      continue;
    }
    Directive d;
    p = parse_directive(p + 1, args, &d);
    if (p == nullptr) return w.fail();
    put_directive(w, d, args);
  }
}

}  // namespace

int nmea_calc_crc(const char* bytes, int length) {
  unsigned crc = 0;
  for (int i = 0; i < length; ++i) crc ^= static_cast<unsigned char>(bytes[i]);
  return static_cast<int>(crc);
}

int nmea_printf(char* area, int capacity, const char* format, ...) {
  if (area == nullptr || format == nullptr || capacity <= 0) return 0;
  SentenceWriter writer(area, capacity);
  std::va_list args;
  va_start(args, format);
  format_body(writer, format, &args);
  va_end(args);
  return writer.finish();
}
