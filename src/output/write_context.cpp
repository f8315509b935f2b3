#include "output/write_context.h"

#include <cstring>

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
    if (quality == 0) quality = 1;
  } else if (g->present & NMEA_HAS_MODE) {
    quality = quality_of_mode(g->mode);
  }
  return quality >= 0 && quality <= 8 ? quality : 0;  // a quality no receiver gives: no fix
}

// Each entry's first entry of its satellite, through a table keyed by system and number of
// twice as many slots as entries, a power of two (128 for the default 64: never more than half
// full).
constexpr int slots_for(int entries) {
  int slots = 128;
  while (slots < 2 * entries) slots *= 2;
  return slots;
}

void find_first_entries(WriteContext& o) {
  static_assert(NMEA_GNSS_MAX_SATELLITES < 255, "entries are indexed by a byte");
  constexpr int kSlots = slots_for(NMEA_GNSS_MAX_SATELLITES);
  unsigned short keys[kSlots];
  unsigned char index[kSlots];  // 1 + the first entry's index; 0 for an empty slot
  std::memset(index, 0, sizeof index);
  for (int i = 0; i < o.count; ++i) {
    const nmea_gnss_satellite& s = o.g->satellites[i];
    const auto key = static_cast<unsigned short>((s.system & 0x3f) << 10 | (s.id & 0x3ff));
    unsigned slot = (key * 40503u >> 9) & (kSlots - 1);
    while (index[slot] != 0 && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
    if (index[slot] == 0) {
      keys[slot] = key;
      index[slot] = static_cast<unsigned char>(i + 1);
    }
    o.first_of[i] = static_cast<unsigned char>(index[slot] - 1);
  }
}

// The version of `options`, 4.11 for none and for a number that is no version.
const Version& version_of(const nmea_write_options* options) {
  const int version = options != nullptr ? options->version : 0;
  for (const Version& v : kVersions) {
    if (v.version == version) return v;
  }
  return kVersions[0];
}

// Writes by `layout` into `t`, for the sentences of the write to copy.
template <typename Layout>
void write_repeated(RepeatedText* t, Layout layout) {
  const CheckedWriter w = layout(CheckedWriter(t->bytes, sizeof t->bytes));
  t->length =
      w.failed() ? -1 : static_cast<int>(sizeof t->bytes) - CheckedWriter::kTailAndNul - w.room();
  t->xor_bytes = 0;
  for (int i = 0; i < t->length; ++i) t->xor_bytes ^= static_cast<unsigned char>(t->bytes[i]);
}

// The time, the position and the dilutions, written once.
void write_repeated_fields(WriteContext& o) {
  const nmea_gnss* g = o.g;
  write_repeated(&o.time, [&](CheckedWriter w) {
    put_clock(w, true, g->time);
    return w;
  });
  write_repeated(&o.position, [&](CheckedWriter w) {
    put_coordinates(w, o);
    return w;
  });
  write_repeated(&o.dops, [&](CheckedWriter w) {
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_PDOP), g->pdop);
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_HDOP), g->hdop);
    put_real_or_empty<2>(w, holds(o, NMEA_HAS_VDOP), g->vdop);
    return w;
  });
}

// The talker of the fix sentences: GP for GPS alone, a constellation's own talker for it
// alone, GN for several (or for one the version has no talker for); without a satellite used,
// by those in view.
void choose_talker(WriteContext& o) {
  unsigned used = 0, seen = 0;
  for (int i = 0; i < o.count; ++i) {
    const nmea_gnss_satellite& s = o.g->satellites[i];
    if (s.system == NMEA_SYSTEM_UNKNOWN || s.system >= NMEA_SYSTEMS) continue;
    seen |= 1u << s.system;
    if (s.flags & NMEA_SAT_USED) used |= 1u << s.system;
  }
  const unsigned named = used != 0 ? used : seen;
  const char* talker = "GP";
  bool first = true;
  for (int system = 1; system < NMEA_SYSTEMS; ++system) {
    if (!(named & (1u << system))) continue;
    const char* own = o.version->systems[system].talker;
    if (first || (talker[0] == own[0] && talker[1] == own[1])) {
      talker = own;
    } else {
      talker = "GN";
    }
    first = false;
  }
  o.talker[0] = talker[0];
  o.talker[1] = talker[1];
  o.talker[2] = '\0';
}

}  // namespace

WriteContext context_of(const nmea_gnss* g, const nmea_write_options* options,
                        nmea_write_report* report) {
  const Version& rules = version_of(options);
  int decimals = options != nullptr ? options->coordinate_decimals : 0;
  if (decimals < 4 || decimals > 7) decimals = 4;
  WriteContext o;  // its entries are set below, as far as the state has them
  o.g = g;
  o.version = &rules;
  o.decimals = decimals;
  o.precise = decimals > 4;
  o.longest = decimals > 4 ? NMEA_READ_MAX + 2 : NMEA_WRITE_MAX;
  o.quality = quality_of(g);
  // 2.3 has no letters for RTK and precise fixes: RTK's are differential, as u-blox's GLL
  // and VTG write them, and a precise one autonomous.
  o.mode = (rules.version == NMEA_VERSION_2_3 ? "NADADDEMS" : NMEA_QUALITY_MODES)[o.quality];
  o.used = o.in_view = 0;
  o.report = report;
  o.count = entry_count(g);
  for (int i = 0; i < o.count; ++i) {
    const nmea_gnss_satellite& s = g->satellites[i];
    const WrittenEntry e = o.entries[i] = written_entry(rules, s);
    if (e.group == NMEA_SYSTEM_UNKNOWN) continue;
    o.in_view |= 1u << e.group;
    if (s.flags & NMEA_SAT_USED) o.used |= 1u << e.group;
  }
  find_first_entries(o);
  write_repeated_fields(o);
  choose_talker(o);
  return o;
}

WrittenEntry written_entry(const Version& v, const nmea_gnss_satellite& s) {
  const int group = s.system < NMEA_SYSTEMS ? v.systems[s.system].group : NMEA_SYSTEM_UNKNOWN;
  if (group == NMEA_SYSTEM_UNKNOWN) return {};
  const int number = written_number(s.system, number_in_system(s.system, s.id), v.written);
  if (number <= 0) return {};
  return {static_cast<unsigned char>(group), static_cast<short>(number)};
}

int satellites_used(const WriteContext& o) {
  const int used = satellites_used_of(o);
  // 2.3's GGA counts two digits of used satellites up to 12.
  return o.version->version == NMEA_VERSION_2_3 && used > 12 ? 12 : used;
}

int satellites_used_of(const WriteContext& o) {
  const nmea_gnss* g = o.g;
  if (g->present & NMEA_HAS_SATS_USED) return g->sats_used < 0 ? -1 : g->sats_used;
  if (g->satellite_count <= 0) return -1;
  bool counted[NMEA_GNSS_MAX_SATELLITES] = {};  // by a satellite's first entry
  int used = 0;
  for (int i = 0; i < o.count; ++i) {
    if (!(g->satellites[i].flags & NMEA_SAT_USED) || counted[o.first_of[i]]) continue;
    counted[o.first_of[i]] = true;
    ++used;
  }
  return used;
}

int write_kind(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
               nmea_write_report* report, int (*write)(char*, int, const WriteContext&)) {
  if (g == nullptr) return 0;
  if (area == nullptr || capacity < 0) capacity = 0;
  const int count = write(area, capacity, context_of(g, options, report));
  if (count < capacity) area[count] = '\0';  // as nmea_write leaves it
  return count;
}

}  // namespace nmea::detail
