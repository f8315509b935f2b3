// RMA, recommended minimum Loran-C data: status, position, the two time differences, speed
// over ground in knots (kept in m/s), course true, variation and a mode letter some receivers
// append.
//   $GPRMA,A,4917.24,N,12309.57,W,12345.6,23456.7,2.5,054.7,1.1,E*67
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

// Reads an RMA sentence into an nmea_rma record and writes such a record back. Both go through the
// fields in the same order, and the bits of `present` carry from one to the other which values are
// there. The record holds speed in metres a second and variation as one signed number, so each
// side converts these.
int read_rma_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_rma& r = out->as.rma;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_RMA_STATUS, status(f, &r.status));
  mark(r.present, NMEA_RMA_POSITION, f.position(&r.latitude, &r.longitude));
  // Both are read before they are tested together: in one && an empty first field would leave the
  // second unread, and the speed would be taken from it.
  const bool a = f.real(&r.difference_a);
  const bool b = f.real(&r.difference_b);
  mark(r.present, NMEA_RMA_DIFFERENCES, a && b);
  double knots = 0;
  // A negative speed is dropped, though its field is used up. 2.5 knots are kept as about 1.286
  // m/s.
  if (f.real(&knots) && knots >= 0) {
    r.speed = knots * NMEA_MPS_PER_KNOT;
    r.present |= NMEA_RMA_SPEED;
  }
  mark(r.present, NMEA_RMA_COURSE, angle(f, &r.course));
  mark(r.present, NMEA_RMA_VARIATION, f.signed_value(&r.variation, 'E', 'W'));
  mark(r.present, NMEA_RMA_MODE, f.letter_of(&r.mode, "ADEMSN"));
  return f.result();
}

int write_rma_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_rma& r = s.as.rma;
  const bool differences = (r.present & NMEA_RMA_DIFFERENCES) != 0;
  const bool variation = (r.present & NMEA_RMA_VARIATION) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "RMA");
    put_status(w, (r.present & NMEA_RMA_STATUS) != 0 ? r.status : 0);
    put_record_position(w, (r.present & NMEA_RMA_POSITION) != 0, r.latitude, r.longitude);
    put_real_or_empty<1>(w, differences, r.difference_a);
    put_real_or_empty<1>(w, differences, r.difference_b);
    put_real_or_empty<1>(w, (r.present & NMEA_RMA_SPEED) != 0, r.speed / NMEA_MPS_PER_KNOT);
    put_angle(w, (r.present & NMEA_RMA_COURSE) != 0, r.course);
    // The sign goes into the letter: -1.1 is written as 1.1,W, and zero takes E.
    put_real_or_empty<1>(w, variation, r.variation < 0 ? -r.variation : r.variation);
    put_letter_or_empty(w, variation ? (r.variation < 0 ? 'W' : 'E') : 0);
    // The mode is the last field, so without one its comma is left out too.
    if ((r.present & NMEA_RMA_MODE) != 0) put_letter_or_empty(w, r.mode);
    return w;
  });
}

}  // namespace nmea::detail
