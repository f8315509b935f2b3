// What every sentence kind's file is built from: the text that the sentences of one batch
// share, the fields that several kinds write, and the glue between a kind's reader, its
// record and its merge.
#ifndef NMEAKIT_KINDS_KIND_H
#define NMEAKIT_KINDS_KIND_H

#include <nmea/generate.h>
#include <nmea/gnss.h>
#include <nmea/info.h>
#include <nmea/parse.h>
#include <nmea/sentence.h>
#include <nmea/units.h>

#include <cstdint>
#include <cstring>

#include "engine/digits.h"
#include "engine/portability.h"
#include "engine/read/field_reader.h"
#include "engine/read/frame.h"
#include "engine/write/sentence_fields.h"
#include "engine/write/sentence_writer.h"

namespace nmea::detail {

// ---- Writing ----

// Text that one sentence of an nmea_generate call writes and a later one repeats: the same
// value of the state in the same format (",%03.1f" and ",%.1f" write the same text, as no
// value has fewer than three characters). The later sentence copies it instead of formatting
// the value again: 12% of the instructions of the demonstration batch (1,779 instead of 2,024
// under scripts/instructions) and 15% of the rich state's (2,723 instead of 3,210), against a
// build that shares nothing.
//
// It holds because:
// - only UncheckedWriter gives text to share (CheckedWriter::text_since gives none), and only
//   fast-path text, so a copy is never longer than the fields it replaces could be, and a
//   body that copies still fits kLongestFastBody;
// - a sentence that fails blanks the rest of the area and ends the driver's walk, so the text
//   a later sentence copies is still in place when it does;
// - the public formatters (nmea_gen_*) share nothing: each starts from empty text.
// An empty FieldText is written as usual.
struct SharedText {
  FieldText time, position;            // GGA's, for RMC
  FieldText hdop;                      // GGA's, for GSA
  FieldText speed, course, variation;  // RMC's, for VTG
};

inline constexpr FieldText kNoText = {nullptr, 0, 0};

// Writes a field by `write`, or copies `shared` where it holds the field's text.
template <BodyWriter Writer, typename Write>
NMEA_ALWAYS_INLINE void put_or_copy(Writer& w, const FieldText& shared, Write write) {
  if (shared.length > 0) {
    w.put(shared);
  } else {
    write();
  }
}

// Writes a field by `write` and keeps its text in `shared`.
template <BodyWriter Writer, typename Write>
NMEA_ALWAYS_INLINE void put_and_keep(Writer& w, FieldText& shared, Write write) {
  const Writer before = w;
  write();
  shared = w.text_since(before);
}

// The layouts write their fields straight, in the order of the printf format quoted above
// each. Fields that add to a record value are written from 64 bits, so that no value of the
// record overflows (INT_MAX + 1 is written "2147483648").

inline char north_or_south(double latitude) { return latitude > 0 ? 'N' : 'S'; }
inline char east_or_west(double longitude) { return longitude > 0 ? 'E' : 'W'; }

// ",%02d%02d%02d.%02d" of GGA and RMC: in one run when all four have two digits, as they do.
// Always inline: a call would keep the writer and the record in memory.
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE void put_time(Writer& w, const nmea_time& t) {
  const auto two_digits = [](int v) { return static_cast<unsigned>(v) < 100; };
  if (!NMEAKIT_SIZE_FIRST && two_digits(t.hour) && two_digits(t.minute) && two_digits(t.second) &&
      two_digits(t.hundredths)) {
    if (char* at = w.reserve(10)) {
      at[0] = ',';
      std::uint32_t bytes = ',' ^ '.';
      bytes ^= write_digits_ending_at<2>(at + 3, static_cast<unsigned>(t.hour));
      bytes ^= write_digits_ending_at<2>(at + 5, static_cast<unsigned>(t.minute));
      bytes ^= write_digits_ending_at<2>(at + 7, static_cast<unsigned>(t.second));
      at[7] = '.';
      bytes ^= write_digits_ending_at<2>(at + 10, static_cast<unsigned>(t.hundredths));
      w.add_to_checksum(bytes);
    }
    return;
  }
  put_int_field<2>(w, t.hour);
  put_int_field<2, 0>(w, t.minute);
  put_int_field<2, 0>(w, t.second);
  put_int_field<2, '.'>(w, t.hundredths);
}

// ",%07.4f,%C" of GGA and RMC: a coordinate and its hemisphere.
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE void put_coordinate(Writer& w, double value, char hemisphere) {
  put_real_field<7, 4>(w, value);
  put_char_field(w, hemisphere);
}

// A public conversion: into a record zeroed first, its padding too, so that records compare
// equal byte for byte.
template <typename Record, typename... Page>
void convert_zeroed(void (*convert)(const nmea_info*, Record*, Page...), const nmea_info* info,
                    Record* r, Page... page) {
  std::memset(r, 0, sizeof *r);
  convert(info, r, page...);
}

// ---- Reading ----

// A public reader of one kind: frame, check the kind, read the fields into `r`.
template <typename Record>
int read_kind(const char* text, int length, int options, const char* kind,
              int (*read)(const Sentence&, Record*), Record* r) {
  Sentence s;
  const int framed = frame(text, length, options, &s);
  if (framed != NMEA_READ_OK) return framed;
  if (s.start() != '$' || !s.talker_kind()) return not_read(s);
  return s.kind_code() == kind_code(kind) ? read(s, r) : NMEA_READ_UNKNOWN_KIND;
}

// Reads a framed sentence into a record on this frame, and merges it when it was read.
template <typename Record>
int read_and_merge(const Sentence& s, nmea_info* info, int (*read)(const Sentence&, Record*),
                   void (*merge)(const Record*, nmea_info*)) {
  Record r;
  const int result = read(s, &r);
  if (result == NMEA_READ_OK) merge(&r, info);
  return result;
}

// ---- Merging into nmea_gnss ----

// The letters of the sets that readers take.
inline constexpr char kModeLetters[] = "ADEFMNPRS";  // mode indicators, NMEA 2.3 to 4.11
inline constexpr char kNavStatusLetters[] = "SCUV";  // navigational status, NMEA 4.10

// Sets `*value` from `record` where `record` has `bit`, and marks it known in `g`.
template <typename Value>
void take(nmea_gnss* g, unsigned long long present, unsigned long long bit, Value* value,
          const Value& given) {
  if ((present & bit) == 0) return;
  *value = given;
  g->present |= bit;
}

// A value without sign and its hemisphere letter as one signed value.
inline double signed_by(double value, char hemisphere, char negative) {
  return hemisphere == negative ? -value : value;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_KIND_H
