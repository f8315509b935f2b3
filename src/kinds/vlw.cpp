// VLW, distances through the water (total and since reset) and, from NMEA 3.0, over the
// ground, in nautical miles: kept in metres.
//   $SDVLW,,N,545.6,N,1109.4,N,393.6,N*44
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

namespace {
// Distances are turned from nautical miles into metres on reading and divided back on writing, so
// the record and the vessel hold metres: 1109.4 becomes 2054608.8. A missing or negative distance
// returns false before *metres is touched, which leaves the zero the record was cleared to, and
// its present bit unset.
bool miles(FieldReader& f, double* metres) {
  double nm = 0;
  if (!value_in(f, &nm, 'N') || nm < 0) return false;
  *metres = nm * NMEA_METRES_PER_NAUTICAL_MILE;
  return true;
}
}  // namespace

int read_vlw_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_vlw& r = out->as.vlw;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_VLW_TOTAL, miles(f, &r.total));
  mark(r.present, NMEA_VLW_TRIP, miles(f, &r.trip));
  mark(r.present, NMEA_VLW_GROUND_TOTAL, miles(f, &r.ground_total));
  mark(r.present, NMEA_VLW_GROUND_TRIP, miles(f, &r.ground_trip));
  return f.result();
}

// Only the distances through the water go to the vessel; those over the ground stay in the record.
void merge_vlw_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_vlw& r = s.as.vlw;
  set_if(v->log_total, r.present, NMEA_VLW_TOTAL, r.total, s);
  set_if(v->log_trip, r.present, NMEA_VLW_TRIP, r.trip, s);
}

int write_vlw_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_vlw& r = s.as.vlw;
  const double nm = NMEA_METRES_PER_NAUTICAL_MILE;
  // One ground distance is enough to write both pairs, so a lone trip still stands in the fourth
  // place. With neither, the sentence ends after the water pairs.
  const bool ground = (r.present & (NMEA_VLW_GROUND_TOTAL | NMEA_VLW_GROUND_TRIP)) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "VW"), "VLW");
    put_value_unit<1>(w, (r.present & NMEA_VLW_TOTAL) != 0, r.total / nm, 'N');
    put_value_unit<1>(w, (r.present & NMEA_VLW_TRIP) != 0, r.trip / nm, 'N');
    if (ground) {
      put_value_unit<1>(w, (r.present & NMEA_VLW_GROUND_TOTAL) != 0, r.ground_total / nm, 'N');
      put_value_unit<1>(w, (r.present & NMEA_VLW_GROUND_TRIP) != 0, r.ground_trip / nm, 'N');
    }
    return w;
  });
}

}  // namespace nmea::detail
