// DTM, datum reference: the datum of the positions that follow, and their offsets from the
// reference datum.
//   $GPDTM,W84,,0.0,N,0.0,E,0.0,W84*6F
#include <cmath>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {
namespace {

// A datum code of one to three letters or digits ("W84", "999"), NUL-terminated into `code`.
bool datum_code(FieldReader& f, char (&code)[4]) {
  const Field field = f.next();
  if (field.empty()) return false;
  if (field.length > 3) return false;
  for (int i = 0; i < field.length; ++i) {
    if (!is_upper_or_digit(field.text[i])) return false;
  }
  std::memcpy(code, field.text, static_cast<std::size_t>(field.length));
  code[field.length] = '\0';
  return true;
}

}  // namespace

// $GPDTM,W84,,0.0,N,0.0,E,0.0,W84: local datum, subdivision, latitude offset (minutes) and its
// hemisphere, longitude offset and its, altitude offset (metres), reference datum.
int read_dtm_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_dtm& r = out->as.dtm;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_DATUM, datum_code(f, r.datum));
  datum_code(f, r.subdivision);
  const bool latitude = f.signed_value(&r.latitude_offset, 'N', 'S');
  const bool longitude = f.signed_value(&r.longitude_offset, 'E', 'W');
  const bool altitude = f.real(&r.altitude_offset);
  mark_if(p, NMEA_HAS_DATUM_OFFSETS, latitude && longitude && altitude);
  mark_if(p, NMEA_HAS_REFERENCE_DATUM, datum_code(f, r.reference));
  return f.result();
}

void merge_dtm_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_dtm& r = s.as.dtm;
  const unsigned long long p = r.present;
  if (p & NMEA_HAS_DATUM) {  // a caller's record may lack the NUL
    std::memcpy(g->datum, r.datum, sizeof g->datum - 1);
    g->datum[sizeof g->datum - 1] = '\0';
    g->present |= NMEA_HAS_DATUM;
  }
  take(g, p, NMEA_HAS_DATUM_OFFSETS, &g->datum_latitude_offset, r.latitude_offset);
  take(g, p, NMEA_HAS_DATUM_OFFSETS, &g->datum_longitude_offset, r.longitude_offset);
  take(g, p, NMEA_HAS_DATUM_OFFSETS, &g->datum_altitude_offset, r.altitude_offset);
  if (p & NMEA_HAS_REFERENCE_DATUM) {
    std::memcpy(g->reference_datum, r.reference, sizeof g->reference_datum - 1);
    g->reference_datum[sizeof g->reference_datum - 1] = '\0';
    g->present |= NMEA_HAS_REFERENCE_DATUM;
  }
}

namespace {

// ",code" of a datum the state holds, else an empty field; a code that is none refuses the
// sentence.
template <BodyWriter Writer>
void put_datum(Writer& w, bool known, const char (&code)[4]) {
  w.put(',');
  if (!known) return;
  for (int i = 0; i < 3 && code[i] != '\0'; ++i) {
    if (!is_upper_or_digit(code[i])) return w.fail();
    w.put(code[i]);
  }
}

// A signed offset as its magnitude and the letter of its sign, where `known`.
template <BodyWriter Writer>
void put_offset(Writer& w, bool known, double value, char positive, char negative) {
  put_real_or_empty<4>(w, known, std::fabs(value));
  put_letter_or_empty(w, known ? (value < 0 ? negative : positive) : 0);
}

}  // namespace

// $GPDTM,W84,,0.0000,N,0.0000,E,0.000,W84, where the state holds a datum.
int write_dtm_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_DTM, area, capacity);
  const nmea_gnss* g = o.g;
  if (!holds(o, NMEA_HAS_DATUM)) return out.finish();
  const bool offsets = holds(o, NMEA_HAS_DATUM_OFFSETS);
  out.sentence([&](auto w) {
    put_address(w, o.talker, "DTM");
    put_datum(w, true, g->datum);
    put_empty(w);  // the subdivision, which the state does not keep
    put_offset(w, offsets, g->datum_latitude_offset, 'N', 'S');
    put_offset(w, offsets, g->datum_longitude_offset, 'E', 'W');
    put_real_or_empty<3>(w, offsets, g->datum_altitude_offset);
    put_datum(w, holds(o, NMEA_HAS_REFERENCE_DATUM), g->reference_datum);
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail
