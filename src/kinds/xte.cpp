// XTE, cross-track error: two statuses, the distance off the track in nautical miles (kept in
// metres), the direction to steer and, from NMEA 2.3, the mode.
//   $GPXTE,A,A,0.67,L,N*6F
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads the error with its two statuses, gives the vessel a signed distance when both are A, and
// writes the record back with the distance in nautical miles.
int read_xte_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_xte& r = out->as.xte;
  r = {};
  FieldReader f(s);
  const bool first = status(f, &r.status);
  const bool second = status(f, &r.cycle_lock);
  mark(r.present, NMEA_XTE_STATUS, first && second);
  mark(r.present, NMEA_XTE_ERROR, cross_track(f, &r.cross_track, &r.steer, true));
  mark(r.present, NMEA_XTE_MODE, f.letter_of(&r.mode, "ADEMSN"));
  // The statuses stand only as a pair. With one missing both are cleared, so the merge, which
  // tests the letters and not the bit, takes no error.
  if (!first || !second) r.status = r.cycle_lock = 0;
  return f.result();
}

void merge_xte_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_xte& r = s.as.xte;
  if (r.status == 'A' && r.cycle_lock == 'A') {
    // Positive means steer left, so the vessel is right of the track: 0.67 miles with L gives
    // 1240.84 m, with R -1240.84.
    set_if(v->cross_track, r.present, NMEA_XTE_ERROR,
           r.steer == 'L' ? r.cross_track : -r.cross_track, s);
  }
}

int write_xte_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_xte& r = s.as.xte;
  const bool error = (r.present & NMEA_XTE_ERROR) != 0;
  // Put as a negated comparison so that NaN is refused along with negative distances.
  if (error && !(r.cross_track >= 0)) return kTooLong;
  const bool status = (r.present & NMEA_XTE_STATUS) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "XTE");
    put_status(w, status ? r.status : 0);
    put_status(w, status ? r.cycle_lock : 0);
    put_real_or_empty<2>(w, error, r.cross_track / NMEA_METRES_PER_NAUTICAL_MILE);
    put_letter_or_empty(w, error ? r.steer : 0);
    put_char_field(w, 'N');
    if ((r.present & NMEA_XTE_MODE) != 0) put_letter_or_empty(w, r.mode);
    return w;
  });
}

}  // namespace nmea::detail
