// PGRME, Garmin's estimated errors: horizontal, vertical and spherical, each in metres with
// its unit letter M.
//   $PGRME,15.0,M,45.0,M,25.0,M*1C
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {
namespace {

// A distance and its unit letter, which must be M (or left empty).
bool metres(FieldReader& f, double* target) {
  double v = 0;
  char unit = 'M';
  const bool given = f.real(&v);
  f.letter(&unit);
  if (!given || unit != 'M' || !(v >= 0)) return false;
  *target = v;
  return true;
}

}  // namespace

int read_pgrme_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_pgrme& r = out->as.pgrme;
  r = {};
  FieldReader f(s);
  mark_if(r.present, NMEA_HAS_HORIZONTAL_ERROR, metres(f, &r.horizontal));
  mark_if(r.present, NMEA_HAS_VERTICAL_ERROR, metres(f, &r.vertical));
  mark_if(r.present, NMEA_HAS_SPHERICAL_ERROR, metres(f, &r.spherical));
  return f.result();
}

int write_pgrme_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_pgrme& r = s.as.pgrme;
  const auto put_metres = [&r](auto& w, unsigned long long bit, double value) {
    const bool known = (r.present & bit) != 0;
    put_real_or_empty<1>(w, known, value);
    put_letter_or_empty(w, known ? 'M' : 0);
  };
  return write_bounded_sentence(area, capacity, NMEA_READ_MAX + 2, [&](auto w) {
    put_start(w, '$', "", "PGRME");
    put_metres(w, NMEA_HAS_HORIZONTAL_ERROR, r.horizontal);
    put_metres(w, NMEA_HAS_VERTICAL_ERROR, r.vertical);
    put_metres(w, NMEA_HAS_SPHERICAL_ERROR, r.spherical);
    return w;
  });
}

}  // namespace nmea::detail
