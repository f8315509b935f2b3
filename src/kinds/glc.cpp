// GLC, a Loran-C position by its time differences: the group repetition interval (tens of
// microseconds), the master's time of arrival and its status, and five time differences, each
// with its status (B blink, C cycle, S SNR warning, A valid).
//   $GPGLC,9960,,,,,,,,,,,,*75
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

namespace {
bool status_letter(FieldReader& f, char* c) { return f.letter_of(c, "ABCS"); }
}  // namespace

int read_glc_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_glc& r = out->as.glc;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_GLC_GRI, f.integer(&r.gri, 0, 99999));
  const bool master = f.real_from(&r.master, 0);
  const bool master_status = status_letter(f, &r.master_status);
  mark(r.present, NMEA_GLC_MASTER, master);
  if (!master_status) r.master_status = 0;
  for (int i = 0; i < 5; ++i) {
    const bool given = f.real(&r.differences[i]);
    if (!status_letter(f, &r.statuses[i])) r.statuses[i] = 0;
    mark(r.present, NMEA_GLC_DIFFERENCE(i), given);
  }
  return f.result();
}

int write_glc_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_glc& r = s.as.glc;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "GLC");
    put_int_or_empty<1>(w, (r.present & NMEA_GLC_GRI) != 0, r.gri);
    put_real_or_empty<1>(w, (r.present & NMEA_GLC_MASTER) != 0, r.master);
    put_letter_or_empty(w, r.master_status);
    for (int i = 0; i < 5; ++i) {
      put_real_or_empty<1>(w, (r.present & NMEA_GLC_DIFFERENCE(i)) != 0, r.differences[i]);
      put_letter_or_empty(w, r.statuses[i]);
    }
    return w;
  });
}

}  // namespace nmea::detail
