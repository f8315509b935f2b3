// The exact printf conversions: "%d", "%f", "%s", "%c" and "%C" byte for byte as glibc writes
// them in the "C" locale, with no locale, rounding mode or heap involved. nmea_printf's format
// walker and the slow paths of the sentence fields write through them.
#ifndef NMEAKIT_ENGINE_WRITE_PRINTF_CONVERSIONS_H
#define NMEAKIT_ENGINE_WRITE_PRINTF_CONVERSIONS_H

#include "engine/write/sentence_writer.h"

namespace nmea::detail {

// The flags, width and precision of one printf conversion.
struct FieldForm {
  int width = 0;
  int precision = -1;      // -1: none given
  bool left = false;       // '-'
  bool zero = false;       // '0'
  char sign = 0;           // '+' or ' ' before a number that is not negative
  bool alternate = false;  // '#'
  bool upper = false;      // "%F": "NAN" and "INF"
};

// Each writer appends one field and returns the writer.

// "%d" of `value`.
CheckedWriter put_integer(CheckedWriter w, long long value, const FieldForm& form);

// "%f" of `value`: the exact binary value rounded half to even, every integer digit of a
// huge value, "-" for negative zero, "nan", "-nan", "inf" and "-inf" padded with spaces.
CheckedWriter put_fixed(CheckedWriter w, double value, const FieldForm& form);

// "%s" of a NUL-terminated `text` ("(null)" for a null pointer, as glibc writes it).
CheckedWriter put_string(CheckedWriter w, const char* text, const FieldForm& form);

// "%c": the byte itself, whatever it is (glibc writes a NUL for 0).
CheckedWriter put_byte(CheckedWriter w, char c, const FieldForm& form);

// "%C": codes 1 to 127 write that byte, 0 writes nothing (an empty field, never a NUL in a
// sentence), and any other code is no character of the POSIX locale: the field fails.
CheckedWriter put_character_code(CheckedWriter w, int code, const FieldForm& form);

// "%0<width>d" of any value: the slow path of a sentence's integer field.
CheckedWriter put_zero_padded(CheckedWriter w, long long value, int width);

// A comma and "%0<width>.<precision>f" of any value: the slow path of a sentence's real field.
CheckedWriter put_real_slow(CheckedWriter w, double value, int width, int precision);

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_WRITE_PRINTF_CONVERSIONS_H
