// RSA, the rudder angles, starboard (or single) and port, each taken with its status A.
//   $IIRSA,10.5,A,,V*4D
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads RSA into a record of two rudder angles, merges them into the vessel's state and writes
// them back. The record keeps no status: an angle's bit in `present` means that it came with
// status A, so the merge needs no further check and the writer derives the letters from the bits.
int read_rsa_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_rsa& r = out->as.rsa;
  r = {};
  FieldReader f(s);
  double starboard = 0, port = 0;
  char a = 0, b = 0;
  const bool has_starboard = f.real(&starboard);
  // status() stands first in the && so that its field is used up whatever it holds; all four
  // fields are read before anything is stored.
  const bool valid_starboard = status(f, &a) && a == 'A';
  const bool has_port = f.real(&port);
  const bool valid_port = status(f, &b) && b == 'A';
  if (has_starboard && valid_starboard) {
    r.starboard = starboard;
    r.present |= NMEA_RSA_STARBOARD;
  }
  if (has_port && valid_port) {
    r.port = port;
    r.present |= NMEA_RSA_PORT;
  }
  return f.result();
}

void merge_rsa_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_rsa& r = s.as.rsa;
  set_if(v->rudder, r.present, NMEA_RSA_STARBOARD, r.starboard, s);
  set_if(v->rudder_port, r.present, NMEA_RSA_PORT, r.port, s);
}

int write_rsa_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_rsa& r = s.as.rsa;
  const bool starboard = (r.present & NMEA_RSA_STARBOARD) != 0;
  const bool port = (r.present & NMEA_RSA_PORT) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "II"), "RSA");
    put_real_or_empty<1>(w, starboard, r.starboard);
    // A missing angle gets V: 10.5 to starboard alone is written 10.5,A,,V. An angle read with V
    // was dropped, so its field comes out empty.
    put_char_field(w, starboard ? 'A' : 'V');
    put_real_or_empty<1>(w, port, r.port);
    put_char_field(w, port ? 'A' : 'V');
    return w;
  });
}

}  // namespace nmea::detail
