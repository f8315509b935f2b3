// ROT, rate of turn in degrees a minute, negative to port, and its status.
//   $HEROT,0.0,A*2B
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads ROT into a record, merges its rate into the vessel's state and writes the record back.
// Rate and status have separate bits, so a rate with a bad status stays in the record and can be
// written again, but is not merged.
int read_rot_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_rot& r = out->as.rot;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_ROT_RATE, f.real(&r.rate));
  mark(r.present, NMEA_ROT_STATUS, status(f, &r.status));
  return f.result();
}

void merge_rot_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_rot& r = s.as.rot;
  // Status V or none leaves the vessel's earlier rate as it was.
  if (r.status == 'A') set_if(v->rate_of_turn, r.present, NMEA_ROT_RATE, r.rate, s);
}

int write_rot_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_rot& r = s.as.rot;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "HE"), "ROT");
    put_real_or_empty<1>(w, (r.present & NMEA_ROT_RATE) != 0, r.rate);
    put_status(w, (r.present & NMEA_ROT_STATUS) != 0 ? r.status : 0);
    return w;
  });
}

}  // namespace nmea::detail
