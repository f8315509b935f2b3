// The fields that the instrument and route kinds write from their records: values with their
// unit letters, angles, statuses and identifiers, each field empty where the record has no
// value for it.
#ifndef NMEAKIT_KINDS_INSTRUMENT_WRITE_H
#define NMEAKIT_KINDS_INSTRUMENT_WRITE_H

#include <nmea/instruments.h>
#include <nmea/sentences.h>

#include "kinds/kind.h"
#include "output/write_context.h"

namespace nmea::detail {

// The longest sentence written: 82 bytes with its CR LF.
inline constexpr int kLongest = 82;

// The talker of the record, or `fallback` where it has none.
inline const char* talker_of(const nmea_sentence& s, const char* fallback) {
  return s.talker[0] != '\0' && s.talker[1] != '\0' ? s.talker : fallback;
}

// Text that a field may hold: printable, without the characters that frame a sentence.
inline bool field_text(const char* text) {
  for (; *text != '\0'; ++text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c > 0x7e || c == ',' || c == '*' || c == '$' || c == '!' || c == '\\' ||
        c == '^' || c == '~') {
      return false;
    }
  }
  return true;
}

// A value with `Precision` decimals and its unit letter, or two empty fields (the letter kept
// where `letter_always`, as plotters write it).
template <int Precision, BodyWriter Writer>
NMEA_FIELD void put_value_unit(Writer& w, bool known, double value, char unit,
                               bool letter_always = true) {
  put_real_or_empty<Precision>(w, known, value);
  if (known || letter_always) {
    put_char_field(w, unit);
  } else {
    put_empty(w);
  }
}

// A value with as few decimals, one to four, as give it to four: "-1.0", "1.0132".
template <BodyWriter Writer>
NMEA_FIELD void put_short_real(Writer& w, bool known, double value) {
  if (!known) return put_empty(w);
  if (!std::isfinite(value) || std::fabs(value) >= 1e9) return w.fail();
  const double scaled = std::nearbyint(value * 1e4);
  int decimals = 4;
  while (decimals > 1 && std::fmod(scaled, std::pow(10.0, 5 - decimals)) == 0) --decimals;
  switch (decimals) {
    case 1: return put_real_field<1, 1>(w, value);
    case 2: return put_real_field<1, 2>(w, value);
    case 3: return put_real_field<1, 3>(w, value);
    default: return put_real_field<1, 4>(w, value);
  }
}

// A status letter, or empty.
template <BodyWriter Writer>
NMEA_FIELD void put_status(Writer& w, char c) {
  if (c != 0 && c != 'A' && c != 'V') return w.fail();
  put_letter_or_empty(w, c);
}

// A waypoint's identifier, or empty; one a field cannot hold refuses the sentence.
template <BodyWriter Writer>
NMEA_FIELD void put_waypoint(Writer& w, bool known, const char* id) {
  if (!known) return put_empty(w);
  if (!field_text(id)) return w.fail();
  put_text_field(w, id);
}

// An angle of 0 up to 360 degrees with one decimal; one outside refuses the sentence.
template <BodyWriter Writer>
NMEA_FIELD void put_angle(Writer& w, bool known, double degrees) {
  if (known && !(degrees >= 0 && degrees <= 360)) return w.fail();
  put_real_or_empty<1>(w, known, degrees);
}

// Latitude and longitude of a record, with four decimals of the minutes, or four empty fields.
template <BodyWriter Writer>
NMEA_FIELD void put_record_position(Writer& w, bool known, double latitude, double longitude) {
  put_coordinate(w, known, latitude, 2, 4, 'N', 'S');
  put_coordinate(w, known, longitude, 3, 4, 'E', 'W');
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_INSTRUMENT_WRITE_H
