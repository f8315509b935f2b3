// The vessel's state written as sentences: each kind's record made from the state's readings,
// then written by the kind's own writer (nmea_write_sentence).
#include <nmea/lines.h>
#include <nmea/units.h>
#include <nmea/vessel.h>
#include <nmea/write.h>

#include <cstring>

namespace {

// Writes a vessel's state as a run of sentences in one buffer. nmea_vessel_write goes through the
// kinds in a fixed order; for a wanted one it takes a zeroed sentence from `sentence_of`, copies
// in the readings that are known, sets their present bits and hands it to Output, which appends
// it. Instrument kinds are left out where their main reading is unknown, while XTE, BOD, RMB, APB
// and AAM are written without an active leg too, then with their leg fields unset. Once a sentence
// finds no room, nothing more is written and the whole call reports it.
struct Output {
  char* area;
  int capacity;
  int used = 0;
  bool full = false;

  // Writes `s`; a sentence too long is left out, one without room ends the output.
  void put(const nmea_sentence& s) {
    // Once full, a later and shorter sentence is not tried either, so the output has no gap that
    // depends on the room.
    if (full) return;
    const int n = nmea_write_sentence(area + used, capacity - used, &s);
    // Other results of 0 or less drop just this sentence, and the ones after it still go out.
    if (n == NMEA_WRITE_NO_ROOM) {
      full = true;
    } else if (n > 0) {
      used += n;
    }
  }
};

// Starts a sentence with the talker its reading came from, or `fallback` where the reading is
// unknown or names none. `fallback` needs two characters.
nmea_sentence sentence_of(int kind, const nmea_reading& source, const char* fallback) {
  nmea_sentence s;
  // Clears the present bits and the counts too; the code below relies on it when it adds bits with
  // |= and counts transducers up from 0.
  std::memset(&s, 0, sizeof s);
  s.kind = kind;
  const char* talker = source.kind != 0 && source.talker[0] != '\0' ? source.talker : fallback;
  std::memcpy(s.talker, talker, 2);
  return s;
}

// A merge stores the kind of the sentence it read, and a state fresh from nmea_vessel_init has 0
// there. The value cannot tell, since 0 is a proper reading.
bool known(const nmea_reading& r) { return r.kind != 0; }

// A text of the state into a record's.
void copy(char* target, const char* text) {
  std::memcpy(target, text, std::strlen(text) + 1);  // both NMEA_WAYPOINT_MAX + 1 long
}

}  // namespace

// Returns the bytes written, 0 if nothing was due. On NMEA_WRITE_NO_ROOM the area may already hold
// the sentences that did fit, but their length is not given.
int nmea_vessel_write(char* area, int capacity, const nmea_vessel* v,
                      const nmea_vessel_write_options* options) {
  if (area == nullptr || capacity <= 0 || v == nullptr) return NMEA_WRITE_NO_ROOM;
  // A zero in either option means its default, so a zeroed options struct acts like a null one.
  const unsigned long long kinds =
      options != nullptr && options->kinds != 0 ? options->kinds : NMEA_VESSEL_KINDS;
  const int version = options != nullptr && options->version != 0 ? options->version : 411;
  // Versions before 2.3 have no mode field, so its bit is set only from there on.
  const bool modes = version >= NMEA_VERSION_2_3;
  const auto wanted = [&](int kind) { return (kinds & NMEA_VESSEL_KIND(kind)) != 0; };
  Output out{area, capacity};
  // A known cross-track error counts as a leg even where no route is marked active. Without a leg,
  // the navigation sentences below carry no stale values from the state.
  const bool leg = v->route_active != 0 || known(v->cross_track);

  // The sensor's heading decides; a deviation or variation alone makes no HDG.
  if (wanted(NMEA_KIND_HDG) && known(v->heading_sensor)) {
    nmea_sentence s = sentence_of(NMEA_KIND_HDG, v->heading_sensor, "HC");
    nmea_hdg& r = s.as.hdg;
    r.sensor_heading = v->heading_sensor.value;
    r.present = NMEA_HDG_SENSOR;
    if (known(v->deviation)) r.deviation = v->deviation.value, r.present |= NMEA_HDG_DEVIATION;
    if (known(v->variation)) r.variation = v->variation.value, r.present |= NMEA_HDG_VARIATION;
    out.put(s);
  }
  if (wanted(NMEA_KIND_HDM) && known(v->heading_magnetic)) {
    nmea_sentence s = sentence_of(NMEA_KIND_HDM, v->heading_magnetic, "HC");
    s.as.hdm = {v->heading_magnetic.value, NMEA_HDM_HEADING};
    out.put(s);
  }
  if (wanted(NMEA_KIND_ROT) && known(v->rate_of_turn)) {
    nmea_sentence s = sentence_of(NMEA_KIND_ROT, v->rate_of_turn, "HE");
    // The state holds no status for the rate, so a known one is sent as valid, 'A'.
    s.as.rot = {v->rate_of_turn.value, 'A', NMEA_ROT_RATE | NMEA_ROT_STATUS};
    out.put(s);
  }
  // One rudder is enough. The starboard one gives the talker where it is known, and the bits tell
  // which of the two values count.
  if (wanted(NMEA_KIND_RSA) && (known(v->rudder) || known(v->rudder_port))) {
    nmea_sentence s =
        sentence_of(NMEA_KIND_RSA, known(v->rudder) ? v->rudder : v->rudder_port, "II");
    s.as.rsa = {v->rudder.value, v->rudder_port.value,
                (known(v->rudder) ? NMEA_RSA_STARBOARD : 0u) |
                    (known(v->rudder_port) ? NMEA_RSA_PORT : 0u)};
    out.put(s);
  }
  // The three depth kinds share one record layout and differ only in kind and reading, so one loop
  // serves them. The references spare copies of the readings.
  const struct {
    int kind;
    const nmea_reading& depth;
  } depths[] = {{NMEA_KIND_DBT, v->depth_below_transducer},
                {NMEA_KIND_DBS, v->depth_below_surface},
                {NMEA_KIND_DBK, v->depth_below_keel}};
  for (const auto& d : depths) {
    if (!wanted(d.kind) || !known(d.depth)) continue;
    nmea_sentence s = sentence_of(d.kind, d.depth, "SD");
    s.as.depth.depth = d.depth.value;
    s.as.depth.present = NMEA_DEPTH;  // all three units, from the metres
    out.put(s);
  }
  if (wanted(NMEA_KIND_DPT) && known(v->dpt_depth)) {
    nmea_sentence s = sentence_of(NMEA_KIND_DPT, v->dpt_depth, "SD");
    // An unknown offset is still copied, but without its bit; the third value has no reading here
    // and stays 0.
    s.as.dpt = {v->dpt_depth.value, v->transducer_offset.value, 0,
                NMEA_DPT_DEPTH | (known(v->transducer_offset) ? NMEA_DPT_OFFSET : 0u)};
    out.put(s);
  }
  if (wanted(NMEA_KIND_MTW) && known(v->water_temperature)) {
    nmea_sentence s = sentence_of(NMEA_KIND_MTW, v->water_temperature, "YX");
    s.as.mtw = {v->water_temperature.value, v->water_temperature.value, 'C', NMEA_MTW_TEMPERATURE};
    out.put(s);
  }
  // Needs the speed: the headings only go along with it and never make a VHW by themselves.
  if (wanted(NMEA_KIND_VHW) && known(v->speed_through_water)) {
    nmea_sentence s = sentence_of(NMEA_KIND_VHW, v->speed_through_water, "VW");
    nmea_vhw& r = s.as.vhw;
    r.speed = v->speed_through_water.value;
    r.present = NMEA_VHW_SPEED;
    if (known(v->heading_true))
      r.heading_true = v->heading_true.value, r.present |= NMEA_VHW_HEADING_TRUE;
    if (known(v->heading_magnetic)) {
      r.heading_magnetic = v->heading_magnetic.value;
      r.present |= NMEA_VHW_HEADING_MAGNETIC;
    }
    out.put(s);
  }
  // Either distance is enough; the total gives the talker where both are known.
  if (wanted(NMEA_KIND_VLW) && (known(v->log_total) || known(v->log_trip))) {
    nmea_sentence s =
        sentence_of(NMEA_KIND_VLW, known(v->log_total) ? v->log_total : v->log_trip, "VW");
    s.as.vlw.total = v->log_total.value;
    s.as.vlw.trip = v->log_trip.value;
    s.as.vlw.present =
        (known(v->log_total) ? NMEA_VLW_TOTAL : 0u) | (known(v->log_trip) ? NMEA_VLW_TRIP : 0u);
    out.put(s);
  }
  if (wanted(NMEA_KIND_MWV)) {
    // Up to two MWV go out, 'R' for the apparent wind and 'T' for the true one. A row is skipped
    // only if both its angle and its speed are unknown.
    const struct {
      char reference;
      const nmea_reading& angle;
      const nmea_reading& speed;
    } winds[] = {{'R', v->apparent_wind_angle, v->apparent_wind_speed},
                 {'T', v->true_wind_angle, v->true_wind_speed}};
    for (const auto& w : winds) {
      if (!known(w.angle) && !known(w.speed)) continue;
      nmea_sentence s = sentence_of(NMEA_KIND_MWV, known(w.angle) ? w.angle : w.speed, "WI");
      nmea_mwv& r = s.as.mwv;
      r.reference = w.reference;
      r.status = 'A';
      r.present = NMEA_MWV_STATUS;
      if (known(w.angle)) r.angle = w.angle.value, r.present |= NMEA_MWV_ANGLE;
      if (known(w.speed)) {
        r.speed = w.speed.value;
        // The state's speed is in metres per second and the unit given is 'N', knots: 5.144 m/s
        // becomes about 10.
        r.as_sent = w.speed.value / NMEA_MPS_PER_KNOT;
        r.unit = 'N';
        r.present |= NMEA_MWV_SPEED;
      }
      out.put(s);
    }
  }
  // The true direction or the speed calls for the sentence; the magnetic direction is added if
  // known, but does not call for it alone.
  if (wanted(NMEA_KIND_MWD) && (known(v->wind_direction_true) || known(v->wind_speed))) {
    nmea_sentence s =
        sentence_of(NMEA_KIND_MWD,
                    known(v->wind_direction_true) ? v->wind_direction_true : v->wind_speed, "WI");
    nmea_mwd& r = s.as.mwd;
    if (known(v->wind_direction_true))
      r.direction_true = v->wind_direction_true.value, r.present |= NMEA_MWD_TRUE;
    if (known(v->wind_direction_magnetic)) {
      r.direction_magnetic = v->wind_direction_magnetic.value;
      r.present |= NMEA_MWD_MAGNETIC;
    }
    if (known(v->wind_speed)) r.speed = v->wind_speed.value, r.present |= NMEA_MWD_SPEED;
    out.put(s);
  }
  if (wanted(NMEA_KIND_XDR) && v->transducer_count > 0) {
    // Four transducers a sentence, which keeps one within 82 bytes with names of up to 10.
    for (int first = 0; first < v->transducer_count; first += 4) {
      // The first transducer of each four gives the talker for all of them. Ten transducers make
      // three sentences, of 4, 4 and 2.
      nmea_sentence s = sentence_of(NMEA_KIND_XDR, v->transducers[first].reading, "II");
      nmea_xdr& r = s.as.xdr;
      for (int i = first; i < v->transducer_count && i < first + 4; ++i) {
        const nmea_vessel_transducer& t = v->transducers[i];
        // The count starts at 0 in the zeroed record, so it serves as the index and ends as the
        // number filled in.
        nmea_transducer& x = r.transducers[r.count++];
        x.type = t.type;
        x.unit = t.unit;
        x.given = 1;
        x.value = t.reading.value;
        std::memcpy(x.name, t.name, sizeof x.name);
      }
      out.put(s);
    }
  }
  // The state keeps the side in the sign, the sentences in a letter: -0.12 becomes 0.12 with 'R',
  // 0.12 keeps its value with 'L'. Both are used only where the error is known.
  const double xte = v->cross_track.value < 0 ? -v->cross_track.value : v->cross_track.value;
  const char steer = v->cross_track.value < 0 ? 'R' : 'L';
  // 'A' goes with a leg, 'N' says that there is none to steer by.
  const char mode = leg ? 'A' : 'N';
  if (wanted(NMEA_KIND_XTE)) {
    nmea_sentence s = sentence_of(NMEA_KIND_XTE, v->cross_track, "GP");
    nmea_xte& r = s.as.xte;
    if (leg && known(v->cross_track)) {
      // Sets the whole record, `present` included, so the mode's bit has to be added after it. The
      // mode given here does not count without that bit.
      r = {'A', 'A', xte, steer, mode, NMEA_XTE_STATUS | NMEA_XTE_ERROR};
    }
    if (modes) r.mode = mode, r.present |= NMEA_XTE_MODE;
    out.put(s);
  }
  if (wanted(NMEA_KIND_BOD)) {
    nmea_sentence s = sentence_of(NMEA_KIND_BOD, v->bearing_origin_true, "GP");
    nmea_bod& r = s.as.bod;
    // Without a leg the bearings and names are left out, though the state may still hold them from
    // an earlier route.
    if (leg) {
      if (known(v->bearing_origin_true))
        r.bearing_true = v->bearing_origin_true.value, r.present |= NMEA_BOD_TRUE;
      if (known(v->bearing_origin_magnetic)) {
        r.bearing_magnetic = v->bearing_origin_magnetic.value;
        r.present |= NMEA_BOD_MAGNETIC;
      }
      if (v->destination[0] != '\0')
        copy(r.destination, v->destination), r.present |= NMEA_BOD_DESTINATION;
      if (v->origin[0] != '\0') copy(r.origin, v->origin), r.present |= NMEA_BOD_ORIGIN;
    }
    out.put(s);
  }
  if (wanted(NMEA_KIND_RMB)) {
    // The cross-track error gives the talker even where it is unknown; `sentence_of` then falls
    // back to "GP".
    nmea_sentence s = sentence_of(NMEA_KIND_RMB, v->cross_track, "GP");
    nmea_rmb& r = s.as.rmb;
    if (leg) {
      r.status = 'A';
      r.present = NMEA_RMB_STATUS;
      if (known(v->cross_track)) r.cross_track = xte, r.steer = steer, r.present |= NMEA_RMB_ERROR;
      if (v->origin[0] != '\0') copy(r.origin, v->origin), r.present |= NMEA_RMB_ORIGIN;
      if (v->destination[0] != '\0')
        copy(r.destination, v->destination), r.present |= NMEA_RMB_DESTINATION;
      // One bit stands for the whole position, and the latitude's reading speaks for the longitude
      // too.
      if (known(v->destination_latitude)) {
        r.latitude = v->destination_latitude.value;
        r.longitude = v->destination_longitude.value;
        r.present |= NMEA_RMB_POSITION;
      }
      if (known(v->range)) r.range = v->range.value, r.present |= NMEA_RMB_RANGE;
      if (known(v->bearing_to_destination_true)) {
        r.bearing = v->bearing_to_destination_true.value;
        r.present |= NMEA_RMB_BEARING;
      }
      if (known(v->closing_speed))
        r.closing = v->closing_speed.value, r.present |= NMEA_RMB_CLOSING;
      // Anything but 'A', an arrival never set included, is sent as 'V', so with a leg the field
      // is always given.
      r.arrival = v->arrival == 'A' ? 'A' : 'V';
      r.present |= NMEA_RMB_ARRIVAL;
    }
    if (modes) r.mode = mode, r.present |= NMEA_RMB_MODE;
    out.put(s);
  }
  if (wanted(NMEA_KIND_APB)) {
    nmea_sentence s = sentence_of(NMEA_KIND_APB, v->cross_track, "GP");
    nmea_apb& r = s.as.apb;
    if (leg) {
      // Both statuses are 'A' whenever there is a leg, and NMEA_APB_STATUS is the one bit set for
      // them.
      r.status = r.cycle_lock = 'A';
      r.present = NMEA_APB_STATUS;
      if (known(v->cross_track)) r.cross_track = xte, r.steer = steer, r.present |= NMEA_APB_ERROR;
      r.arrival = v->arrival == 'A' ? 'A' : 'V';
      r.perpendicular = v->perpendicular == 'A' ? 'A' : 'V';
      r.present |= NMEA_APB_ARRIVAL | NMEA_APB_PERPENDICULAR;
      // Each bearing in one reference: true where the state holds it, else magnetic.
      const auto bearing = [&](const nmea_reading& t, const nmea_reading& m, double* value,
                               char* reference, unsigned bit) {
        // With neither reading the bit stays clear and the fields keep their zeros.
        if (!known(t) && !known(m)) return;
        *value = known(t) ? t.value : m.value;
        *reference = known(t) ? 'T' : 'M';
        r.present |= bit;
      };
      // Each of the three picks its reference by itself, so one APB may mix 'T' and 'M'.
      bearing(v->bearing_origin_true, v->bearing_origin_magnetic, &r.origin_bearing,
              &r.origin_reference, NMEA_APB_ORIGIN_BEARING);
      bearing(v->bearing_to_destination_true, v->bearing_to_destination_magnetic, &r.bearing,
              &r.bearing_reference, NMEA_APB_BEARING);
      bearing(v->heading_to_steer_true, v->heading_to_steer_magnetic, &r.heading,
              &r.heading_reference, NMEA_APB_HEADING);
      if (v->destination[0] != '\0')
        copy(r.destination, v->destination), r.present |= NMEA_APB_DESTINATION;
    }
    if (modes) r.mode = mode, r.present |= NMEA_APB_MODE;
    out.put(s);
  }
  if (wanted(NMEA_KIND_AAM)) {
    nmea_sentence s = sentence_of(NMEA_KIND_AAM, v->cross_track, "GP");
    nmea_aam& r = s.as.aam;
    // AAM has no mode to add, so without a leg the record goes to the writer with nothing set.
    if (leg) {
      r.arrival = v->arrival == 'A' ? 'A' : 'V';
      r.perpendicular = v->perpendicular == 'A' ? 'A' : 'V';
      r.present = NMEA_AAM_ARRIVAL;
      if (v->destination[0] != '\0')
        copy(r.waypoint, v->destination), r.present |= NMEA_AAM_WAYPOINT;
    }
    out.put(s);
  }
  // Unlike the navigation kinds above, HSC does not look at `leg`: a known heading to steer, true
  // or magnetic, is what calls for it.
  if (wanted(NMEA_KIND_HSC) &&
      (known(v->heading_to_steer_true) || known(v->heading_to_steer_magnetic))) {
    nmea_sentence s = sentence_of(
        NMEA_KIND_HSC,
        known(v->heading_to_steer_true) ? v->heading_to_steer_true : v->heading_to_steer_magnetic,
        "AP");
    // Both values are copied, known or not; the bits tell which ones count.
    s.as.hsc = {v->heading_to_steer_true.value, v->heading_to_steer_magnetic.value,
                (known(v->heading_to_steer_true) ? NMEA_HSC_TRUE : 0u) |
                    (known(v->heading_to_steer_magnetic) ? NMEA_HSC_MAGNETIC : 0u)};
    out.put(s);
  }
  if (out.full) return NMEA_WRITE_NO_ROOM;
  // The NUL is added only if a byte is left and is not counted, so output that fills the area
  // exactly has none.
  if (out.used < capacity) area[out.used] = '\0';
  return out.used;
}
