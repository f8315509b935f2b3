// WPL, a waypoint's position and name: into the vessel's table of waypoints heard.
//   $GPWPL,4917.16,N,12310.64,W,003*65
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_wpl_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_wpl& r = out->as.wpl;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_WPL_POSITION, f.position(&r.latitude, &r.longitude));
  mark(r.present, NMEA_WPL_NAME, waypoint(f, r.name));
  return f.result();
}

// By name: a waypoint heard again moves; a new one takes the next entry, and one that finds
// the table full is counted.
void merge_wpl_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_wpl& r = s.as.wpl;
  const unsigned both = NMEA_WPL_POSITION | NMEA_WPL_NAME;
  if ((r.present & both) != both) return;
  nmea_vessel_waypoint* entry = nullptr;
  for (int i = 0; i < v->waypoint_count && entry == nullptr; ++i) {
    if (std::strcmp(v->waypoints[i].name, r.name) == 0) entry = &v->waypoints[i];
  }
  if (entry == nullptr) {
    if (v->waypoint_count == NMEA_VESSEL_WAYPOINTS) {
      ++v->waypoints_dropped;
      return;
    }
    entry = &v->waypoints[v->waypoint_count++];
    copy_text(entry->name, r.name, sizeof entry->name);
  }
  entry->latitude = r.latitude;
  entry->longitude = r.longitude;
}

int write_wpl_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_wpl& r = s.as.wpl;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "WPL");
    put_record_position(w, (r.present & NMEA_WPL_POSITION) != 0, r.latitude, r.longitude);
    put_waypoint(w, (r.present & NMEA_WPL_NAME) != 0, r.name);
    return w;
  });
}

}  // namespace nmea::detail
