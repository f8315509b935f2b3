/*
 * Turns a GNSS state and the caller's options into the Output that a sentence layout works from,
 * and runs the layout on it. The settings come first, as the later steps read them: each satellite
 * then gets its written numbers, the fields that sentences repeat are formatted once, and the
 * talker is picked from the satellites used or in view. Output keeps a pointer to the state, so
 * the state must outlive it.
 */
#include "kinds/output.h"

#include "kinds/constellations.h"

namespace nmea::detail {
namespace {

// The fix quality that a mode letter tells, for a state without GGA's.
int quality_of_mode(char mode) {
  switch (mode) {
    case 'A': return 1;
    case 'D': return 2;
    case 'P': return 3;
    case 'R': return 4;
    case 'F': return 5;
    case 'E': return 6;
    case 'M': return 7;
    case 'S': return 8;
    default: return 0;
  }
}

int quality_of(const nmea_gnss* g) {
  int quality = 0;
  if (g->present & NMEA_HAS_QUALITY) {
    quality = g->quality;
  } else if ((g->present & NMEA_HAS_STATUS) && g->status == 'A') {
    quality = (g->present & NMEA_HAS_MODE) ? quality_of_mode(g->mode) : 1;
    // Status A claims a fix, so a mode letter that maps to 0, such as N, still gives quality 1.
    if (quality == 0) quality = 1;
  } else if (g->present & NMEA_HAS_MODE) {
    quality = quality_of_mode(g->mode);
  }
  return quality >= 0 && quality <= 8 ? quality : 0;  // a quality no receiver gives: no fix
}

// One bit per group: GPS, GLONASS, Galileo, BeiDou, QZSS, NavIC.
int count_of(unsigned bits) {
  int n = 0;
  // Each pass clears the lowest set bit, so binary 1010 takes two passes and gives 2.
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

}  // namespace

Output output_of(const nmea_gnss* g, const nmea_write_options* options, nmea_write_report* report) {
  const int version = options != nullptr ? options->version : 0;
  const Version* rules = &kVersions[0];
  for (const Version& v : kVersions) {
    if (v.version == version) rules = &v;
  }
  int decimals = options != nullptr ? options->coordinate_decimals : 0;
  if (decimals < 4 || decimals > 7) decimals = 4;
  Output o;  // its entries are set below, as far as the state has them
  o.g = g;
  o.version = rules;
  o.decimals = decimals;
  o.precise = decimals > 4;
  o.longest = decimals > 4 ? NMEA_READ_MAX + 2 : NMEA_WRITE_MAX;
  o.quality = quality_of(g);
  // The reverse of quality_of_mode, one letter for each quality from 0 to 8: quality 4 gives R.
  // The range check in quality_of keeps the index within these nine letters.
  o.mode = "NADPRFEMS"[o.quality];
  o.talker[0] = 'G';
  o.talker[1] = 'P';
  o.talker[2] = '\0';
  o.used = o.in_view = 0;
  o.report = report;
  o.count = entry_count(g);
  for (int i = 0; i < o.count; ++i) {
    const nmea_gnss_satellite& s = g->satellites[i];
    // Entries share the index of their satellite, so one that cannot be written is stored empty
    // rather than dropped, and then counts in neither set.
    const WrittenEntry e = o.entries[i] = written_entry(*rules, s);
    if (e.group == NMEA_SYSTEM_UNKNOWN) continue;
    o.in_view |= 1u << e.group;
    if (s.flags & NMEA_SAT_USED) o.used |= 1u << e.group;
  }
  // The repeated fields.
  const auto repeated = [](RepeatedText* t, auto layout) {
    const CheckedWriter w = layout(CheckedWriter(t->bytes, sizeof t->bytes));
    // The length is the buffer less the tail kept free and less the room left. A failed layout is
    // marked by -1, and the loop below then adds nothing to the XOR.
    t->length =
        w.failed() ? -1 : static_cast<int>(sizeof t->bytes) - CheckedWriter::kTailAndNul - w.room();
    t->xor_bytes = 0;
    for (int i = 0; i < t->length; ++i) t->xor_bytes ^= static_cast<unsigned char>(t->bytes[i]);
  };
  repeated(&o.time, [&](CheckedWriter w) {
    put_clock(w, true, g->time);
    return w;
  });
  repeated(&o.position, [&](CheckedWriter w) {
    put_coordinates(w, o);
    return w;
  });
  repeated(&o.dops, [&](CheckedWriter w) {
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_PDOP), g->pdop);
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_HDOP), g->hdop);
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_VDOP), g->vdop);
    return w;
  });
  // GP for GPS alone, a constellation's own talker for it alone, GN for several; without a
  // satellite used, by those in view.
  const unsigned named = o.used != 0 ? o.used : o.in_view;
  if (count_of(named) > 1) {
    o.talker[0] = 'G';
    o.talker[1] = 'N';
  } else if (named != 0) {
    for (int system = 1; system < NMEA_SYSTEMS; ++system) {
      if (named == 1u << system) {
        o.talker[0] = rules->systems[system].talker[0];
        o.talker[1] = rules->systems[system].talker[1];
      }
    }
  }
  return o;
}

WrittenEntry written_entry(const Version& v, const nmea_gnss_satellite& s) {
  if (s.system == NMEA_SYSTEM_UNKNOWN || s.system >= NMEA_SYSTEMS || s.id <= 0) return {};
  const int n = number_in_system(s.system, s.id);
  if (n <= 0) return {};
  const VersionSystem& rules = v.systems[s.system];
  if (s.system == NMEA_SYSTEM_SBAS) {
    if (n < 120 || n > 158) return {};
    // Numbers 120 to 151 are written 33 to 64, so 133 becomes 46; 152 to 158 stay as they are.
    const auto written = static_cast<short>(n <= 151 ? n - 87 : n);
    return {rules.group, written, written};
  }
  const int gsv = n + rules.offset, gsa = n + rules.gsa_offset;
  if (gsv > 999 || gsa > 999) return {};
  return {rules.group, static_cast<short>(gsv), static_cast<short>(gsa)};
}

// Returns -1 where the count is unknown, which differs from 0: satellites are listed but none is
// used.
int satellites_used(const Output& o) {
  const nmea_gnss* g = o.g;
  if (g->present & NMEA_HAS_SATS_USED) return g->sats_used < 0 ? -1 : g->sats_used;
  if (g->satellite_count <= 0) return -1;
  const int count = entry_count(g);
  int used = 0;
  for (int i = 0; i < count; ++i) {
    const nmea_gnss_satellite& s = g->satellites[i];
    if (!(s.flags & NMEA_SAT_USED)) continue;
    bool earlier = false;  // the same satellite on another signal
    // Looks back over the earlier entries, so satellite 5 used on two signals and satellite 12 on
    // one make 2.
    for (int j = 0; j < i && !earlier; ++j) {
      const nmea_gnss_satellite& t = g->satellites[j];
      earlier = (t.flags & NMEA_SAT_USED) && t.system == s.system && t.id == s.id;
    }
    used += !earlier;
  }
  return used;
}

// Without a state it returns 0 and does not call write.
int write_kind(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
               nmea_write_report* report, int (*write)(char*, int, const Output&)) {
  if (g == nullptr) return 0;
  return write(area, capacity, output_of(g, options, report));
}

}  // namespace nmea::detail
