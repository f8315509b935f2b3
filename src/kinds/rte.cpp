// RTE, one sentence of a route: the count of its sentences, this one's number, the mode (c
// complete, w working), the route's identifier and its waypoints in order. The vessel's state
// puts a route's sentences together in order; a route of more waypoints than it keeps is cut,
// and what it cut counted.
//   $GPRTE,2,1,c,0,W3IWI,DRIVWY,32CEDR,32-29,32BKLD,32-I95,32-US1,BW-32,BW-198*69
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_rte_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_rte& r = out->as.rte;
  r.total = r.number = r.count = r.dropped = 0;
  r.mode = 0;
  r.route[0] = '\0';
  r.present = 0;
  FieldReader f(s);
  if (!f.integer(&r.total, 1, 99)) f.reject();
  if (!f.integer(&r.number, 1, r.total > 0 ? r.total : 99)) f.reject();
  char mode = 0;
  const Field m = f.next();
  if (m.length == 1 && (m.text[0] == 'c' || m.text[0] == 'w')) mode = m.text[0];
  r.mode = mode;
  waypoint(f, r.route);
  while (f.more()) {
    const Field w = f.next();
    if (w.empty()) continue;
    if (r.count == NMEA_RTE_MAX || w.length > NMEA_WAYPOINT_MAX) {
      ++r.dropped;
      continue;
    }
    std::memcpy(r.waypoints[r.count], w.text, static_cast<std::size_t>(w.length));
    r.waypoints[r.count][w.length] = '\0';
    ++r.count;
  }
  mark(r.present, NMEA_RTE_ROUTE, f.result() == NMEA_READ_OK);
  return f.result();
}

void merge_rte_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_rte& r = s.as.rte;
  if (r.number == 1) {
    v->route_count = v->route_dropped = 0;
    v->route_sentences = 0;
    v->route_mode = r.mode;
    copy_text(v->route, r.route, sizeof v->route);
  } else if (r.number != v->route_sentences + 1 || std::strcmp(r.route, v->route) != 0) {
    v->route_sentences = 0;  // a sentence out of order: the route waits for its first again
    return;
  }
  v->route_sentences = r.number;
  v->route_dropped += r.dropped;
  for (int i = 0; i < r.count; ++i) {
    if (v->route_count == NMEA_VESSEL_ROUTE) {
      ++v->route_dropped;
      continue;
    }
    copy_text(v->route_waypoints[v->route_count++], r.waypoints[i], NMEA_WAYPOINT_MAX + 1);
  }
  v->route_complete = r.number == r.total;
}

int write_rte_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_rte& r = s.as.rte;
  if (r.total < 1 || r.total > 99 || r.number < 1 || r.number > r.total || r.count < 0 ||
      r.count > NMEA_RTE_MAX || (r.mode != 'c' && r.mode != 'w')) {
    return kTooLong;
  }
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GP"), "RTE");
    put_int_field<1>(w, r.total);
    put_int_field<1>(w, r.number);
    put_char_field(w, r.mode);
    put_waypoint(w, r.route[0] != '\0', r.route);
    for (int i = 0; i < r.count; ++i) put_waypoint(w, true, r.waypoints[i]);
    return w;
  });
}

}  // namespace nmea::detail
