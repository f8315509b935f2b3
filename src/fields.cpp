// The public field readers: the readers of the library's kinds, from any field of a sentence.
#include <nmea/fields.h>

#include "engine/read/field_reader.h"
#include "engine/read/frame.h"

using nmea::detail::Field;
using nmea::detail::FieldReader;
using nmea::detail::Sentence;

namespace {

// Inverse of fields_of: rebuilds the reader's view from the public struct. The initializer goes by
// position, so it must follow the order of Sentence's members.
Sentence sentence_of(const nmea_fields* f) {
  return {f->body, f->body_length, f->first, f->low_commas, f->high_commas};
}

// Field `i` (1 and up) by the library's reader `read`, which takes it and returns whether it
// gave a value.
template <typename Read>
int read_field(const nmea_fields* f, int i, Read read) {
  if (f == nullptr || i < 1) return NMEA_FIELD_EMPTY;
  const char* text = nullptr;
  // Tests for text first, so an empty field and a number past the last field both give EMPTY, and
  // the failures below concern text that is there.
  if (nmea_field_text(f, i, &text) <= 0) return NMEA_FIELD_EMPTY;
  FieldReader reader(sentence_of(f));
  // Fields count from 1 here, so skipping i - 1 of them leaves field `i` as the next one read.
  reader.skip(i - 1);
  if (read(reader)) return NMEA_FIELD_GIVEN;
  // A refusal with the reader's result still OK means the text could be read but its value was not
  // accepted.
  return reader.result() == NMEA_READ_OK ? NMEA_FIELD_OUT_OF_RANGE : NMEA_FIELD_UNREADABLE;
}

}  // namespace

namespace nmea::detail {

// The whole text starts one character before the body, so `s.body` must point into a text with its
// start character still in front.
nmea_fields fields_of(const Sentence& s) {
  return {s.body - 1, s.length + 1, s.count(),    s.body,
          s.length,   s.fields,     s.low_commas, s.high_commas};
}

}  // namespace nmea::detail

int nmea_fields_of(const char* text, int length, int options, nmea_fields* fields) {
  Sentence s;
  const int result = nmea::detail::frame(text, length, options, &s);
  // On failure `*fields` is left as the caller had it.
  if (result == NMEA_READ_OK) *fields = nmea::detail::fields_of(s);
  return result;
}

int nmea_field_text(const nmea_fields* f, int i, const char** text) {
  // -1 means no such field and leaves `*text` unset; 0 means the field is there but empty.
  if (f == nullptr || i < 0 || i > f->count) return -1;
  if (i == 0) {
    *text = f->body;
    // Field 0 is the address: `first` is where field 1 starts, so the comma before it is taken
    // off. With GPAAM, `first` is 6 and the length 5.
    return f->first - 1;
  }
  FieldReader reader(sentence_of(f));
  reader.skip(i - 1);
  const Field field = reader.next();
  *text = field.text;
  return field.length;
}

int nmea_field_number(const nmea_fields* f, int i, double* value) {
  return read_field(f, i, [&](FieldReader& r) { return r.real(value); });
}

int nmea_field_integer(const nmea_fields* f, int i, int* value) {
  return read_field(f, i, [&](FieldReader& r) { return r.integer(value); });
}

int nmea_field_char(const nmea_fields* f, int i, char* value) {
  return read_field(f, i, [&](FieldReader& r) {
    const Field field = r.next();
    if (field.length != 1) {
      // read_field has ruled out empty text, so this one is too long; the rejection is what lets
      // read_field tell it from a value out of range.
      r.reject();
      return false;
    }
    *value = field.text[0];
    return true;
  });
}

int nmea_field_degrees(const nmea_fields* f, int i, double* degrees) {
  const char* hemisphere = nullptr;
  const int letter = nmea_field_text(f, i + 1, &hemisphere);
  // The letter in the next field picks the pair of hemispheres. Anything but N or S, a missing
  // letter included, is read as a longitude and left to the reader to judge.
  const bool latitude = letter == 1 && (*hemisphere == 'N' || *hemisphere == 'S');
  const char* number = nullptr;
  if (nmea_field_text(f, i, &number) <= 0) {
    return letter <= 0 ? NMEA_FIELD_EMPTY : NMEA_FIELD_UNREADABLE;  // a letter alone
  }
  return read_field(f, i, [&](FieldReader& r) {
    return latitude ? r.degrees(degrees, 'N', 'S') : r.degrees(degrees, 'E', 'W');
  });
}

int nmea_field_clock(const nmea_fields* f, int i, nmea_clock* time) {
  return read_field(f, i, [&](FieldReader& r) { return r.clock(time); });
}

int nmea_field_date(const nmea_fields* f, int i, nmea_date* date) {
  return read_field(f, i, [&](FieldReader& r) { return r.day(date); });
}
