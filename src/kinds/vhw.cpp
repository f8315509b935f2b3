// VHW, heading true and magnetic, and speed through the water in knots and km/h.
//   $SDVHW,231.3,T,229.9,M,6.6,N,12.3,K*71
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads headings and water speed into a record, merges them into the vessel and writes the record
// back. The reader keeps knots and km/h as sent and derives one speed in m/s from them; the merge
// takes only that speed, while the writer prefers the figures as sent. The present bits tie the
// three together: a value whose bit is clear is neither merged nor written as known.
int read_vhw_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_vhw& r = out->as.vhw;
  r = {};
  FieldReader f(s);
  char t = 0, m = 0;
  mark(r.present, NMEA_VHW_HEADING_TRUE, angle_of(f, &r.heading_true, &t, 'T', 0));
  mark(r.present, NMEA_VHW_HEADING_MAGNETIC, angle_of(f, &r.heading_magnetic, &m, 'M', 0));
  mark(r.present, NMEA_VHW_KNOTS, value_in(f, &r.knots, 'N') && r.knots >= 0);
  mark(r.present, NMEA_VHW_KMH, value_in(f, &r.kmh, 'K') && r.kmh >= 0);
  // Knots win where both are given: 6.6 N and 12.3 K make about 3.395 m/s from the knots, not the
  // 3.417 that the km/h would give.
  if ((r.present & NMEA_VHW_KNOTS) != 0) {
    r.speed = r.knots * NMEA_MPS_PER_KNOT;
  } else if ((r.present & NMEA_VHW_KMH) != 0) {
    r.speed = r.kmh / NMEA_KMH_PER_MPS;
  }
  mark(r.present, NMEA_VHW_SPEED, (r.present & (NMEA_VHW_KNOTS | NMEA_VHW_KMH)) != 0);
  return f.result();
}

void merge_vhw_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_vhw& r = s.as.vhw;
  set_if(v->heading_true, r.present, NMEA_VHW_HEADING_TRUE, r.heading_true, s);
  set_if(v->heading_magnetic, r.present, NMEA_VHW_HEADING_MAGNETIC, r.heading_magnetic, s);
  set_if(v->speed_through_water, r.present, NMEA_VHW_SPEED, r.speed, s);
}

int write_vhw_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_vhw& r = s.as.vhw;
  const bool speed = (r.present & NMEA_VHW_SPEED) != 0;
  // The units as sent; where none was (a record made, not read), both from the speed.
  const bool made = speed && (r.present & (NMEA_VHW_KNOTS | NMEA_VHW_KMH)) == 0;
  const bool knots = (r.present & NMEA_VHW_KNOTS) != 0 || made;
  const bool kmh = (r.present & NMEA_VHW_KMH) != 0 || made;
  // Each unit falls back on the speed by itself. A made record of 5 m/s gives about 9.72 knots and
  // 18 km/h; where only knots were sent, h is still computed but goes out under a false flag.
  const double k = (r.present & NMEA_VHW_KNOTS) != 0 ? r.knots : r.speed / NMEA_MPS_PER_KNOT;
  const double h = (r.present & NMEA_VHW_KMH) != 0 ? r.kmh : r.speed * NMEA_KMH_PER_MPS;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "VW"), "VHW");
    put_angle(w, (r.present & NMEA_VHW_HEADING_TRUE) != 0, r.heading_true);
    put_char_field(w, 'T');
    put_angle(w, (r.present & NMEA_VHW_HEADING_MAGNETIC) != 0, r.heading_magnetic);
    put_char_field(w, 'M');
    put_value_unit<1>(w, knots, k, 'N');
    put_value_unit<1>(w, kmh, h, 'K');
    return w;
  });
}

}  // namespace nmea::detail
