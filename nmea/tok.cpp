/*
 * Formats sentences printf-style into a bounded area and cuts received text back into values by a
 * similar format string. Writing runs from nmea_printf through format_body, where parse_directive
 * rebuilds each directive and put_directive picks the argument type for SentenceWriter; the
 * writer's failed state ends the loop. Scanning runs through scan_fields, which hands each field
 * to a sink: one stores through nmea_scanf's variable arguments, the other through an array of
 * typed targets. The argument list travels as a pointer, so that an argument taken in a helper is
 * also used up for its caller and the arguments stay in step with the format.
 */
#include <nmea/number_parse.h>
#include <nmea/sentence_writer.h>
#include <nmea/tok.h>
#include <nmea/tok.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <type_traits>

using nmea::detail::ScanKind;
using nmea::detail::ScanTarget;
using nmea::detail::SentenceWriter;

namespace {

enum class Length { none, hh, h, l, ll, j, z, t, L };

// One printf directive, normalised for the standard formatter: '*' resolved from the
// arguments, so that `text` needs exactly one argument of the directive's type.
struct Directive {
  // The longest text is 28 bytes: '%', an added '-', five flags, eight width digits, '.', eight
  // precision digits, two length letters, the type and the NUL. Raising kMaxCount or the number of
  // flags kept adds to this.
  char text[40];
  int width = 0;
  // -1 stands for no precision; 0 is a real one, as in "%.f", and is written out.
  int precision = -1;
  bool left = false;
  Length length = Length::none;
  char type = 0;
};

// Widths and precisions beyond this are refused; no sentence comes near it.
constexpr int kMaxCount = 99999999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a width or precision at `p` and moves `p` past it. No digits at all give 0, so a missing
// width and a bare '.' both count as 0. A '*' may yield a negative value, which parse_directive
// interprets.
bool read_count(const char*& p, std::va_list* args, int* value) {
  if (*p == '*') {
    ++p;
    *value = va_arg(*args, int);
    return *value >= -kMaxCount && *value <= kMaxCount;
  }
  int v = 0;
  while (is_digit(*p)) {
    v = v * 10 + (*p++ - '0');
    // Checked after each digit, so v cannot overflow: the largest value before the check is
    // 99999999 * 10 + 9 = 999999999, which fits an int.
    if (v > kMaxCount) return false;
  }
  *value = v;
  return true;
}

// The doubled letters are tested first; otherwise "hhd" would be read as length h with conversion
// 'h'.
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

// Writes `value` in decimal without a NUL. The digits come out lowest first and are copied back in
// reverse: 120 is gathered as 0, 2, 1. `value` must not be negative, since the remainders would
// then give characters below '0'; the do loop makes 0 come out as "0".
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
  // Five flags are kept and further ones dropped; the sixth byte stays NUL, so that append can
  // read `flags` as a string.
  char flags[6] = {};
  char* flag_end = flags;
  for (; *p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0'; ++p) {
    if (flag_end - flags < 5) *flag_end++ = *p;
  }
  // Width comes before precision, and both before the value, because that is the order in which
  // '*' arguments are passed.
  if (!read_count(p, args, &d->width)) return nullptr;
  if (*p == '.') {
    ++p;
    if (!read_count(p, args, &d->precision)) return nullptr;
    if (d->precision < 0) d->precision = -1;  // a negative '*' precision means none
  }
  // A negative '*' width means left-justified, as in printf: "%*d" with -6 becomes left = true,
  // width 6 and the text "%-6d". The sign must be read before the next line removes it.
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
  // A width of 0 is left out, since a '0' here would be read as the zero-padding flag.
  if (d->width > 0) append_number(out, d->width);
  if (d->precision >= 0) {
    *out++ = '.';
    append_number(out, d->precision);
  }
  while (length_start < p) *out++ = *length_start++;
  *out++ = d->type;
  *out = '\0';
  // The type is not NUL at this point, so p + 1 is at most the format's terminator.
  return p + 1;
}

// The type given to va_arg must be the one the caller passed, or this and later arguments are
// misread. char and short arrive promoted to int, so hh and h share the int case, and the modifier
// left in `text` makes the formatter narrow the value again.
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

// A float argument arrives promoted to double, and 'l' changes nothing for these conversions, so
// both take a double.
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
  // An empty field is padded to the full width: width 5 gives 4 spaces beside a character and 5
  // for code 0. With a character and no width, pad is -1, so fill is called with a negative count.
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
  // For %s the precision is an upper limit, and for %g it counts significant digits, so neither
  // forces long output. With room for 10, "%.20f" is refused here, while "%.20s" goes on to the
  // formatter.
  const bool precision_is_minimum = d.type != 's' && d.type != 'g' && d.type != 'G';
  return d.width > room || (precision_is_minimum && d.precision > room);
}

void put_directive(SentenceWriter& w, const Directive& d, std::va_list* args) {
  // %C and %% are settled before the room check, as neither reaches the standard formatter. A '*'
  // in either has already used up its argument in parse_directive.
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
    // Failing on %n keeps the formatter from writing through a pointer argument. An unknown
    // conversion has no known argument type, so going on would put the following arguments out of
    // step.
    default:  // "%n", positional arguments and unknown conversions
      w.fail();
  }
}

void format_body(SentenceWriter& w, const char* format, std::va_list* args) {
  // The first failure ends the loop, so no further arguments are read after it.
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

// ---- Field scanner ----

// What a scan does after a counted conversion: go on, stop with it counted, or stop
// without it (a typed target refused it).
enum class After { next, stop, refuse };

// Receives each counted conversion of the scan: its character and field.
using FieldSink = After (*)(void* context, char conversion, const char* field, int length);

// The scanner's state machine, shared by nmea_scanf and nmea::scan: literal, after-percent,
// width and conversion states walked over the format while text remains.
int scan_fields(const char* text, int length, const char* format, FieldSink sink, void* context) {
  // Returns the number of fields counted, empty ones included. The walk ends with the text:
  // "%d,%d" over "5," counts 1, because nothing is left for the second conversion, whereas
  // "%d,%d,%d" over "5,,7" counts 3 with the middle one empty.
  enum class State { literal, after_percent, width, conversion };
  if (length <= 0) return 0;
  const char* cursor = text;
  const char* const end = text + length;
  const char* width_start = format;
  State state = State::literal;
  int count = 0;
  int width = 0;
  for (const char* f = format; *f != '\0' && cursor < end; ++f) {
    if (state == State::literal) {
      if (*f == '%') {
        state = State::after_percent;
      } else if (*f != *cursor) {
        return count;
      } else {
        ++cursor;
      }
      continue;
    }
    // No `continue` here: the same character is then examined as a width digit or as the
    // conversion itself.
    if (state == State::after_percent) {
      width = 0;
      width_start = f;
      state = State::width;
    }
    if (is_digit(*f)) continue;  // width digits
    if (f > width_start) width = nmea_atoi(width_start, static_cast<int>(f - width_start), 10);

    const char* const field = cursor;
    // The character after the conversion delimits its field. It may be the format's NUL, which
    // means the rest of the text.
    const char next = f[1];
    // A bare %c takes one character, unless the delimiter stands right there: "%c,%c" over ",A"
    // gives an empty first field instead of taking the comma.
    if (width == 0 && (*f == 'c' || *f == 'C') && *cursor != next) width = 1;
    // A width ignores delimiters, which lets conversions stand side by side: "%2d%2d%2d" over
    // "123519" gives 12, 35 and 19. A field cut short by the end of the text is not counted.
    if (width > 0) {
      if (width > end - cursor) return count;
      cursor += width;
    } else if (next == '\0') {
      cursor = end;
    } else {
      const void* found = std::memchr(cursor, next, static_cast<std::size_t>(end - cursor));
      // Without the delimiter, the field runs to the end of the text and is the last one. When it
      // is found, the cursor stays on it, for the literal state to match next.
      cursor = found != nullptr ? static_cast<const char*>(found) : end;
    }
    state = State::literal;
    ++count;
    const After after = sink(context, *f, field, static_cast<int>(cursor - field));
    if (after == After::stop) return count;
    // `count` already includes this field, so a refusal takes it off again.
    if (after == After::refuse) return count - 1;
  }
  return count;
}

ScanKind kind_of(char conversion) {
  switch (conversion) {
    case 'c':
    case 'C': return ScanKind::character;
    case 's':
    case 'S': return ScanKind::string;
    case 'd':
    case 'i': return ScanKind::integer;
    case 'u':
    case 'x':
    case 'X':
    case 'o': return ScanKind::unsigned_integer;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': return ScanKind::real;
    default: return ScanKind::none;
  }
}

int radix_of(char conversion) {
  if (conversion == 'x' || conversion == 'X') return 16;
  return conversion == 'o' ? 8 : 10;
}

// Stores a non-empty field into a target of its conversion's kind; a string goes into at
// most `capacity` bytes with its NUL.
void store(ScanKind kind, char conversion, void* target, std::size_t capacity, const char* field,
           int length) {
  switch (kind) {
    case ScanKind::character: *static_cast<char*>(target) = field[0]; break;
    case ScanKind::string: {
      // `capacity` must be at least 1, or capacity - 1 wraps around. A longer string is cut: 10
      // bytes into a capacity of 8 store 7 and the NUL.
      const std::size_t n = std::min(static_cast<std::size_t>(length), capacity - 1);
      std::memcpy(target, field, n);
      static_cast<char*>(target)[n] = '\0';
      break;
    }
    case ScanKind::integer: *static_cast<int*>(target) = nmea_atoi(field, length, 10); break;
    case ScanKind::unsigned_integer:
      *static_cast<unsigned*>(target) =
          static_cast<unsigned>(nmea_atoi(field, length, radix_of(conversion)));
      break;
    case ScanKind::real: *static_cast<double*>(target) = nmea_atof(field, length); break;
    case ScanKind::none: break;
  }
}

// nmea_scanf's targets: the next pointer argument, read as its conversion's type.
After store_in_argument(void* context, char conversion, const char* field, int length) {
  std::va_list* args = static_cast<std::va_list*>(context);
  const ScanKind kind = kind_of(conversion);
  void* target = nullptr;
  switch (kind) {
    case ScanKind::character:
    case ScanKind::string: target = va_arg(*args, char*); break;
    case ScanKind::integer: target = va_arg(*args, int*); break;
    case ScanKind::unsigned_integer: target = va_arg(*args, unsigned*); break;
    case ScanKind::real: target = va_arg(*args, double*); break;
    // An unknown conversion still uses up one pointer, to keep the later ones in step. A null
    // pointer skips the field; any other ends the scan at a non-empty field, which is counted but
    // not stored.
    case ScanKind::none: target = va_arg(*args, void*); break;
  }
  // An empty field leaves the caller's variable as it was, so a default set before the call
  // survives, although the field is counted.
  if (target == nullptr || length == 0) return After::next;
  if (kind == ScanKind::none) return After::stop;
  // The capacity is the field's own length plus the NUL, so nothing is cut: a %s buffer must hold
  // the longest field the text can bring, or the format must give a width.
  store(kind, conversion, target, static_cast<std::size_t>(length) + 1, field, length);
  return After::next;
}

// The targets not yet used, `next` up to but not including `end`; each conversion that finds one
// moves `next` on.
struct TypedTargets {
  const ScanTarget* next;
  const ScanTarget* end;
};

// nmea::scan's targets: typed, so that a mismatch is refused instead of stored.
After store_in_typed_target(void* context, char conversion, const char* field, int length) {
  TypedTargets* targets = static_cast<TypedTargets*>(context);
  if (targets->next == targets->end) return After::refuse;
  const ScanTarget& target = *targets->next++;
  const ScanKind kind = kind_of(conversion);
  // A target of kind none skips its field whatever the conversion, so this comes before the kinds
  // are compared.
  if (target.kind == ScanKind::none) return After::next;
  if (kind == ScanKind::none)
    return target.pointer != nullptr && length > 0 ? After::stop : After::next;
  // A mismatch is refused even for an empty field or a null pointer, so a wrong format shows
  // whatever the text holds.
  if (target.kind != kind) return After::refuse;
  if (target.pointer != nullptr && length > 0) {
    store(kind, conversion, target.pointer, target.capacity, field, length);
  }
  return After::next;
}

}  // namespace

int nmea::detail::scan_targets(const char* text, int length, const char* format,
                               const ScanTarget* targets, int count) {
  if (format == nullptr) return 0;
  // A negative count is taken as no targets, so that `end` never lies before `next`.
  TypedTargets context = {targets, targets + (count > 0 ? count : 0)};
  return scan_fields(text, length, format, store_in_typed_target, &context);
}

int nmea_scanf(const char* text, int length, const char* format, ...) {
  if (format == nullptr) return 0;
  std::va_list args;
  va_start(args, format);
  const int count = scan_fields(text, length, format, store_in_argument, &args);
  va_end(args);
  return count;
}

int nmea_atoi(const char* text, int length, int radix) {
  // A field that is too long gives 0, which a caller cannot tell from a field that reads "0".
  if (length < 0 || length > NMEA_NUMBER_TEXT_MAX) return 0;
  return nmea::detail::parse_int(text, text + length, radix);
}

double nmea_atof(const char* text, int length) {
  if (length < 0 || length > NMEA_NUMBER_TEXT_MAX) return 0.0;
  return nmea::detail::parse_real(text, text + length);
}

int nmea_calc_crc(const char* bytes, int length) {
  unsigned crc = 0;
  // The cast keeps bytes of 0x80 and up from being sign-extended where char is signed, so the
  // result stays within 0 to 255. "AB" gives 0x41 ^ 0x42 = 3. Each byte given is included, so the
  // caller leaves out the delimiters.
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
  // Reached after a failure too: finish is what closes the sentence and settles the value
  // returned.
  return writer.finish();
}
