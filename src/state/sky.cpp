#include "state/sky.h"

#include <cstring>

#include "state/numbering.h"

namespace nmea::detail {
namespace {

// The bit of a satellite in a set of them: its number within its system, which the merge
// stores as its id (a caller's state may hold another, which stays within the set).
unsigned bit_of(int, int id) { return static_cast<unsigned>(id) % NMEA_GNSS_NUMBER_BITS; }

bool is_used(const nmea_gnss* g, int system, int id) {
  const unsigned bit = bit_of(system, id);
  return (g->reading.used[system][bit / 64] >> (bit % 64) & 1) != 0;
}

// Sets the used flags of `count` entries from the bitsets, of the systems in `scope` only.
void mark_used(nmea_gnss_satellite* sats, int count, const nmea_gnss* g,
               const bool (&scope)[NMEA_SYSTEMS]) {
  for (int i = 0; i < count; ++i) {
    nmea_gnss_satellite& s = sats[i];
    if (s.system >= NMEA_SYSTEMS || !scope[s.system]) continue;  // a caller's own value
    s.flags = static_cast<unsigned char>((s.flags & ~NMEA_SAT_USED) |
                                         (is_used(g, s.system, s.id) ? NMEA_SAT_USED : 0));
  }
}

// The satellites among the entries, whatever their signals: one bit each per system.
void count_distinct(nmea_gnss* g) {
  unsigned char seen[NMEA_SYSTEMS][NMEA_GNSS_NUMBER_BITS / 8] = {};
  int distinct = 0;
  for (int i = 0; i < g->satellite_count; ++i) {
    const nmea_gnss_satellite& s = g->satellites[i];
    if (s.system >= NMEA_SYSTEMS) continue;
    const unsigned bit = bit_of(s.system, s.id);
    unsigned char& byte = seen[s.system][bit / 8];
    const unsigned char mask = static_cast<unsigned char>(1u << (bit % 8));
    distinct += (byte & mask) == 0;
    byte |= mask;
  }
  g->distinct_satellites = distinct;
}

// Keeps the entries for which `keep` holds, in their order.
template <typename Keep>
void keep_entries(nmea_gnss* g, Keep keep) {
  int kept = 0;
  for (int i = 0; i < g->satellite_count; ++i) {
    if (keep(g->satellites[i])) g->satellites[kept++] = g->satellites[i];
  }
  g->satellite_count = kept;
}

// A complete set: it replaces its group's entries. Where it lists the satellites that its
// group held, in their order (as from one epoch to the next), the distinct count stands.
void commit(nmea_gnss* g) {
  nmea_gnss_pending& p = g->reading.pending;
  int replaced = 0;
  bool same = true;
  keep_entries(g, [&](const nmea_gnss_satellite& s) {
    if (s.source != p.source || s.signal != p.signal) return true;
    same = same && replaced < p.count && p.satellites[replaced].id == s.id &&
           p.satellites[replaced].system == s.system;
    ++replaced;
    return false;
  });
  const int room = NMEA_GNSS_MAX_SATELLITES - g->satellite_count;
  const int n = p.count < room ? p.count : room;
  std::memcpy(g->satellites + g->satellite_count, p.satellites, sizeof p.satellites[0] * n);
  g->satellite_count += n;
  p.next = 0;
  if (!same || replaced != n) count_distinct(g);
}

}  // namespace

void note_fix_time(nmea_gnss* g, const nmea_clock& t) {
  nmea_gnss_reading& r = g->reading;
  const nmea_clock& last = r.epoch_time;
  if (r.epoch != 0 && t.hour == last.hour && t.minute == last.minute && t.second == last.second &&
      t.millisecond == last.millisecond) {
    return;
  }
  r.epoch_time = t;
  ++r.epoch;
  const auto now = static_cast<unsigned char>(r.epoch);
  const int before = g->satellite_count;
  keep_entries(g, [now](const nmea_gnss_satellite& s) {
    return static_cast<unsigned char>(now - s.epoch) < 3;
  });
  if (g->satellite_count != before) count_distinct(g);
}

void merge_gsv_page(nmea_gnss* g, const nmea_gsv& page, int source) {
  constexpr unsigned long long kNumbered = NMEA_HAS_PAGES | NMEA_HAS_PAGE;
  if ((page.present & kNumbered) != kNumbered) return;  // no place in any set
  nmea_gnss_pending& p = g->reading.pending;
  const int signal = (page.present & NMEA_HAS_SIGNAL) != 0 ? page.signal : 0;
  if (page.page == 1) {
    p.source = static_cast<unsigned char>(source);
    p.signal = static_cast<unsigned char>(signal);
    p.pages = static_cast<unsigned char>(page.pages);
    p.next = 1;
    p.count = 0;
  } else if (p.next != page.page || p.source != source || p.signal != signal ||
             p.pages != page.pages) {
    p.next = 0;  // a page out of its set: the set is lost
    return;
  }
  const int capacity = static_cast<int>(sizeof p.satellites / sizeof p.satellites[0]);
  const int first = p.count;
  const int count = page.count < 4 ? page.count : 4;  // a caller's record may say more
  for (int j = 0; j < count && p.count < capacity; ++j) {
    const nmea_gsv_satellite& in = page.satellites[j];
    const Placed placed = place(in.id, source);
    if (placed.system == NMEA_SYSTEM_UNKNOWN)
      continue;  // an empty block, a placeholder, or a
                 // number that no range holds
    nmea_gnss_satellite& out = p.satellites[p.count++];
    out.system = static_cast<unsigned char>(placed.system);
    out.signal = static_cast<unsigned char>(signal);
    out.flags =
        static_cast<unsigned char>(((in.given & NMEA_GIVEN_ELEVATION) ? NMEA_SAT_ELEVATION : 0) |
                                   ((in.given & NMEA_GIVEN_AZIMUTH) ? NMEA_SAT_AZIMUTH : 0) |
                                   ((in.given & NMEA_GIVEN_SNR) ? NMEA_SAT_SNR : 0));
    out.snr = static_cast<unsigned char>(in.snr);
    out.id = static_cast<short>(placed.number);
    out.elevation = static_cast<short>(in.elevation);
    out.azimuth = static_cast<short>(in.azimuth);
    out.source = static_cast<unsigned char>(source);
    out.epoch = static_cast<unsigned char>(g->reading.epoch);
  }
  static constexpr bool kEvery[NMEA_SYSTEMS] = {true, true, true, true, true, true, true, true};
  mark_used(p.satellites + first, p.count - first, g, kEvery);
  p.next = static_cast<unsigned char>(page.page + 1);
  if (page.page == page.pages) commit(g);
}

void merge_gsa_used(nmea_gnss* g, const nmea_gsa& gsa, int named) {
  nmea_gnss_reading& r = g->reading;
  // The constellations it speaks for: its own (GPS's numbers hold SBAS too) and those of the
  // satellites it lists (GPS's may list QZSS), or for a GN GSA without a system ID and without
  // a fix, all of them.
  bool scope[NMEA_SYSTEMS] = {};
  int listed = 0;
  for (const int id : gsa.ids) {
    if (id == 0) continue;
    ++listed;
    scope[place(id, named).system] = true;
  }
  scope[NMEA_SYSTEM_UNKNOWN] = false;
  const bool no_fix = (gsa.present & NMEA_HAS_FIX_MODE) != 0 && gsa.fix_mode <= 1;
  if (named != NMEA_SYSTEM_UNKNOWN) {
    scope[named] = true;
    if (named == NMEA_SYSTEM_GPS) scope[NMEA_SYSTEM_SBAS] = true;
  } else if (listed == 0 && no_fix) {
    for (bool& s : scope) s = true;
  }
  const bool full = listed == NMEA_GSA_SLOTS;
  // The used satellites of each constellation in scope, as 64-bit words of its bits; a
  // constellation's second GSA in a row, after one that filled its twelve slots, goes on.
  constexpr int kWords = NMEA_GNSS_NUMBER_BITS / 64;
  unsigned long long bits[NMEA_SYSTEMS][kWords];
  for (int system = 0; system < NMEA_SYSTEMS; ++system) {
    if (!scope[system]) continue;
    if (r.gsa_run && r.used_full[system]) {
      std::memcpy(bits[system], r.used[system], sizeof bits[system]);
    } else {
      std::memset(bits[system], 0, sizeof bits[system]);
    }
    r.used_full[system] = full;
    if ((gsa.present & NMEA_HAS_FIX_MODE) != 0 && gsa.fix_mode >= 1 && gsa.fix_mode <= 3) {
      g->fix_mode[system] = static_cast<unsigned char>(gsa.fix_mode);
    }
  }
  for (const int id : gsa.ids) {
    const Placed placed = place(id, named);
    if (placed.system == NMEA_SYSTEM_UNKNOWN) continue;
    const unsigned bit = bit_of(placed.system, placed.number);
    bits[placed.system][bit / 64] |= 1ULL << (bit % 64);
  }
  // Receivers repeat their GSA from epoch to epoch: where the bits come out the same, the
  // entries' flags are right already (on the logs, 4 GSA in 5 repeat the one before). Only the
  // constellations in scope are compared, and stored where they changed.
  bool changed = false;
  for (int system = 0; system < NMEA_SYSTEMS; ++system) {
    if (!scope[system] || std::memcmp(bits[system], r.used[system], sizeof bits[system]) == 0) {
      continue;
    }
    std::memcpy(r.used[system], bits[system], sizeof bits[system]);
    changed = true;
  }
  if (!changed) return;
  mark_used(g->satellites, g->satellite_count, g, scope);
  mark_used(r.pending.satellites, r.pending.count, g, scope);
}

}  // namespace nmea::detail
