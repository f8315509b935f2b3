// Reading sentence text back: the field scanner behind nmea_scanf and nmea::scan, and the
// number parsers nmea_atoi and nmea_atof.
#include <nmea/tok.h>
#include <nmea/tok.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/characters.h"
#include "engine/read/number_parse.h"

using nmea::detail::is_digit;
using nmea::detail::ScanKind;
using nmea::detail::ScanTarget;

namespace {

// What a scan does after a counted conversion.
enum class ScanStep {
  go_on,
  stop_counted,    // stops, the conversion counted
  stop_uncounted,  // stops without counting it: a typed target refused it
};

// Receives each counted conversion of the scan: its character and field.
using FieldSink = ScanStep (*)(void* context, char conversion, const char* field, int length);

// The scanner's state machine, shared by nmea_scanf and nmea::scan: literal, after-percent
// and width states walked over the format while text remains; the character that ends a
// width is the conversion, handled at once.
int scan_fields(const char* text, int length, const char* format, FieldSink sink, void* context) {
  enum class State { literal, after_percent, width };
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
    if (state == State::after_percent) {
      width = 0;
      width_start = f;
      state = State::width;
    }
    if (is_digit(*f)) continue;  // width digits
    if (f > width_start) width = nmea_atoi(width_start, static_cast<int>(f - width_start), 10);

    const char* const field = cursor;
    const char next = f[1];
    if (width == 0 && (*f == 'c' || *f == 'C') && *cursor != next) width = 1;
    if (width > 0) {
      if (width > end - cursor) return count;
      cursor += width;
    } else if (next == '\0') {
      cursor = end;
    } else {
      const void* found = std::memchr(cursor, next, static_cast<std::size_t>(end - cursor));
      cursor = found != nullptr ? static_cast<const char*>(found) : end;
    }
    state = State::literal;
    ++count;
    const ScanStep step = sink(context, *f, field, static_cast<int>(cursor - field));
    if (step == ScanStep::stop_counted) return count;
    if (step == ScanStep::stop_uncounted) return count - 1;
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
ScanStep store_in_argument(void* context, char conversion, const char* field, int length) {
  std::va_list* args = static_cast<std::va_list*>(context);
  const ScanKind kind = kind_of(conversion);
  void* target = nullptr;
  switch (kind) {
    case ScanKind::character:
    case ScanKind::string: target = va_arg(*args, char*); break;
    case ScanKind::integer: target = va_arg(*args, int*); break;
    case ScanKind::unsigned_integer: target = va_arg(*args, unsigned*); break;
    case ScanKind::real: target = va_arg(*args, double*); break;
    case ScanKind::none: target = va_arg(*args, void*); break;
  }
  if (target == nullptr || length == 0) return ScanStep::go_on;
  if (kind == ScanKind::none) return ScanStep::stop_counted;
  store(kind, conversion, target, static_cast<std::size_t>(length) + 1, field, length);
  return ScanStep::go_on;
}

struct TypedTargets {
  const ScanTarget* next;
  const ScanTarget* end;
};

// nmea::scan's targets: typed, so that a mismatch is refused instead of stored.
ScanStep store_in_typed_target(void* context, char conversion, const char* field, int length) {
  TypedTargets* targets = static_cast<TypedTargets*>(context);
  if (targets->next == targets->end) return ScanStep::stop_uncounted;
  const ScanTarget& target = *targets->next++;
  const ScanKind kind = kind_of(conversion);
  if (target.kind == ScanKind::none) return ScanStep::go_on;
  if (kind == ScanKind::none)
    return target.pointer != nullptr && length > 0 ? ScanStep::stop_counted : ScanStep::go_on;
  if (target.kind != kind) return ScanStep::stop_uncounted;
  if (target.pointer != nullptr && length > 0) {
    store(kind, conversion, target.pointer, target.capacity, field, length);
  }
  return ScanStep::go_on;
}

}  // namespace

int nmea::detail::scan_targets(const char* text, int length, const char* format,
                               const ScanTarget* targets, int count) {
  if (format == nullptr) return 0;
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
  if (length < 0 || length > NMEA_NUMBER_TEXT_MAX) return 0;
  return nmea::detail::parse_int(text, text + length, radix);
}

double nmea_atof(const char* text, int length) {
  if (length < 0 || length > NMEA_NUMBER_TEXT_MAX) return 0.0;
  return nmea::detail::parse_real(text, text + length);
}
