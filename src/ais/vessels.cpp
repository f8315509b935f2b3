// The table of vessels heard: each MMSI's latest position report and static data, found
// through an index of open addressing, aged out by the program's clock.
#include <nmea/ais.h>

#include <climits>
#include <cstring>

namespace {

constexpr int kIndex = 2 * NMEA_AIS_VESSELS;  // at most half full

int home_of(unsigned mmsi) { return static_cast<int>((mmsi * 2654435761u) % kIndex); }

// The index place of `mmsi`: its own, or the empty one where it would go.
int place_of(const nmea_ais_vessels* t, unsigned mmsi) {
  int i = home_of(mmsi);
  while (t->index[i] != 0 && t->vessels[t->index[i] - 1].mmsi != mmsi) i = (i + 1) % kIndex;
  return i;
}

// Rebuilds the index from the vessels: after one leaves (open addressing has no simple delete).
void reindex(nmea_ais_vessels* t) {
  std::memset(t->index, 0, sizeof t->index);
  for (int v = 0; v < t->count; ++v)
    t->index[place_of(t, t->vessels[v].mmsi)] = static_cast<short>(v + 1);
}

long long heard(const nmea_ais_vessel& v) {
  return v.position_time > v.static_time ? v.position_time : v.static_time;
}

// The entry of `mmsi`, made where it has none (the one heard longest ago giving way when the
// table is full).
nmea_ais_vessel* entry_of(nmea_ais_vessels* t, unsigned mmsi) {
  const int place = place_of(t, mmsi);
  if (t->index[place] != 0) return &t->vessels[t->index[place] - 1];
  if (t->count == NMEA_AIS_VESSELS) {
    int oldest = 0;
    for (int v = 1; v < t->count; ++v) {
      if (heard(t->vessels[v]) < heard(t->vessels[oldest])) oldest = v;
    }
    t->vessels[oldest] = t->vessels[t->count - 1];
    --t->count;
    if (t->gave_way < INT_MAX) ++t->gave_way;
    reindex(t);
    return entry_of(t, mmsi);
  }
  nmea_ais_vessel& v = t->vessels[t->count];
  v = {};
  v.mmsi = mmsi;
  t->index[place] = static_cast<short>(++t->count);
  return &v;
}

// What every position report holds: where, how exactly, and the second of its time stamp; and
// speed and course where the report has them (a base station's and an aid's do not move).
template <typename Report>
void take_fix(nmea_ais_vessel* v, const Report& r) {
  v->lon = r.lon;
  v->lat = r.lat;
  v->accuracy = r.accuracy;
  v->second = r.second;
}
template <typename Report>
void take_motion(nmea_ais_vessel* v, const Report& r) {
  take_fix(v, r);
  v->speed = r.speed;
  v->course = r.course;
}

void take_position(nmea_ais_vessel* v, const nmea_ais& m, int kind, long long now) {
  v->kind = kind;
  v->present = m.present;
  v->position_time = now;
  v->turn = -128;
  v->heading = 511;
  v->status = 15;
  switch (m.type) {
    case 1:
    case 2:
    case 3: {
      const nmea_ais_position& r = m.as.position;
      take_motion(v, r);
      v->status = r.status;
      v->turn = r.turn;
      v->heading = r.heading;
      break;
    }
    case 4:
    case 21:
      if (m.type == 4) {
        take_fix(v, m.as.base_station);
      } else {
        take_fix(v, m.as.aid);
      }
      v->speed = 1023;
      v->course = 3600;
      break;
    case 9: take_motion(v, m.as.aircraft); break;
    case 18:
    case 19:
      take_motion(v, m.as.class_b);
      v->heading = m.as.class_b.heading;
      break;
    case 27: {  // in the units of the others: 1/10 minute to 1/10 000, degrees to tenths
      const nmea_ais_long_range& r = m.as.long_range;
      v->status = r.status;
      v->lon = r.lon == 108600 ? 108600000 : r.lon * 1000;
      v->lat = r.lat == 54600 ? 54600000 : r.lat * 1000;
      v->speed = r.speed == 63 ? 1023 : r.speed * 10;
      v->course = r.course >= 360 ? 3600 : r.course * 10;
      v->accuracy = r.accuracy;
      v->second = 60;
      break;
    }
    default: break;
  }
}

// A record's text (NUL-terminated within its array) into an entry's, cut to fit.
void copy_text(char* to, const char* from, std::size_t size) {
  std::size_t n = 0;
  while (n + 1 < size && from[n] != '\0') {
    to[n] = from[n];
    ++n;
  }
  to[n] = '\0';
}

void take_dimensions(nmea_ais_vessel* v, int bow, int stern, int port, int starboard) {
  v->to_bow = bow;
  v->to_stern = stern;
  v->to_port = port;
  v->to_starboard = starboard;
}

}  // namespace

void nmea_ais_vessels_init(nmea_ais_vessels* table) {
  if (table != nullptr) std::memset(table, 0, sizeof *table);
}

const nmea_ais_vessel* nmea_ais_vessels_take(nmea_ais_vessels* t, const nmea_ais* m,
                                             long long now) {
  if (t == nullptr || m == nullptr) return nullptr;
  int kind = 0;
  switch (m->type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 27: kind = NMEA_AIS_CLASS_A; break;
    case 4: kind = NMEA_AIS_CLASS_BASE; break;
    case 9: kind = NMEA_AIS_CLASS_SAR; break;
    case 18:
    case 19:
    case 24: kind = NMEA_AIS_CLASS_B; break;
    case 21: kind = NMEA_AIS_CLASS_ATON; break;
    default: return nullptr;
  }
  nmea_ais_vessel* v = entry_of(t, m->mmsi);
  switch (m->type) {
    case 5: {
      const nmea_ais_voyage& r = m->as.voyage;
      copy_text(v->shipname, r.shipname, sizeof v->shipname);
      copy_text(v->callsign, r.callsign, sizeof v->callsign);
      copy_text(v->destination, r.destination, sizeof v->destination);
      v->imo = r.imo;
      v->shiptype = r.shiptype;
      take_dimensions(v, r.to_bow, r.to_stern, r.to_port, r.to_starboard);
      v->epfd = r.epfd;
      v->eta_month = r.month;
      v->eta_day = r.day;
      v->eta_hour = r.hour;
      v->eta_minute = r.minute;
      v->draught = r.draught;
      v->static_time = now;
      if (v->kind == 0) v->kind = kind;
      break;
    }
    case 24: {
      const nmea_ais_static_data& r = m->as.static_data;
      if (r.parts & NMEA_AIS_PART_A) copy_text(v->shipname, r.shipname, sizeof v->shipname);
      if (r.parts & NMEA_AIS_PART_B) {
        v->shiptype = r.shiptype;
        copy_text(v->callsign, r.callsign, sizeof v->callsign);
        take_dimensions(v, r.to_bow, r.to_stern, r.to_port, r.to_starboard);
      }
      v->static_time = now;
      if (v->kind == 0) v->kind = kind;
      break;
    }
    case 19:
    case 21:
      take_position(v, *m, kind, now);
      if (m->type == 19) {
        const nmea_ais_class_b& r = m->as.class_b;
        copy_text(v->shipname, r.shipname, sizeof v->shipname);
        v->shiptype = r.shiptype;
        take_dimensions(v, r.to_bow, r.to_stern, r.to_port, r.to_starboard);
        v->epfd = r.epfd;
      } else {
        const nmea_ais_aid& r = m->as.aid;
        copy_text(v->shipname, r.name, sizeof v->shipname);
        v->shiptype = r.aid_type;
        take_dimensions(v, r.to_bow, r.to_stern, r.to_port, r.to_starboard);
        v->epfd = r.epfd;
      }
      v->static_time = now;
      break;
    default: take_position(v, *m, kind, now); break;
  }
  return v;
}

const nmea_ais_vessel* nmea_ais_vessels_find(const nmea_ais_vessels* t, unsigned mmsi) {
  if (t == nullptr) return nullptr;
  const int place = place_of(t, mmsi);
  return t->index[place] != 0 ? &t->vessels[t->index[place] - 1] : nullptr;
}

int nmea_ais_vessels_expire(nmea_ais_vessels* t, long long now, long long max_age) {
  if (t == nullptr) return 0;
  int kept = 0, dropped = 0;
  for (int v = 0; v < t->count; ++v) {
    if (now - heard(t->vessels[v]) > max_age) {
      ++dropped;
    } else {
      t->vessels[kept++] = t->vessels[v];
    }
  }
  t->count = kept;
  if (dropped > 0) reindex(t);
  return dropped;
}
