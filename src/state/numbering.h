// Which constellation a satellite belongs to and its number there, from what a sentence says of
// it (its number, its system ID, its talker); the one range of numbers that nmea_info keeps;
// and the numbers that each version of NMEA 0183 writes. One table says all of it: the ranges
// of numbers that receivers give each constellation, with where each applies.
#ifndef NMEAKIT_STATE_NUMBERING_H
#define NMEAKIT_STATE_NUMBERING_H

#include <nmea/sentences.h>
#include <nmea/write.h>

#include <type_traits>

#include "engine/portability.h"

namespace nmea::detail {

// The system a talker names; UNKNOWN for GN (several) and anything not a GNSS talker.
struct TalkerSystem {
  char talker[3];
  unsigned char system;
};
inline constexpr TalkerSystem kTalkers[] = {
    {"GP", NMEA_SYSTEM_GPS},    {"GL", NMEA_SYSTEM_GLONASS}, {"GA", NMEA_SYSTEM_GALILEO},
    {"GB", NMEA_SYSTEM_BEIDOU}, {"BD", NMEA_SYSTEM_BEIDOU},  {"GQ", NMEA_SYSTEM_QZSS},
    {"QZ", NMEA_SYSTEM_QZSS},   {"GI", NMEA_SYSTEM_NAVIC},
};

inline int system_of_talker(const char* talker) {
  for (const TalkerSystem& t : kTalkers) {
    if (t.talker[0] == talker[0] && t.talker[1] == talker[1]) return t.system;
  }
  return NMEA_SYSTEM_UNKNOWN;
}

// Where a range of numbers applies.
enum Where : unsigned char {
  kByNumber = 1,  // a sentence that names no system: GN without a system ID
  kUnderGps = 2,  // GPS's sentences (GP, system ID 1), which also list SBAS and, before 4.11, QZSS
  kUnderOwn = 4,  // the sentences of the range's own system (talker or system ID), but GPS's
  kExtended = 8,  // nmea_info's one range: NMEA 2.3 to 4.0 and their common extensions
};

// The versions that write a system's satellites in a range (bits of written_in()).
enum Written : unsigned char { kIn23 = 1, kIn410 = 2, kIn411 = 4, kInAll = 7 };

// Numbers `first` to `last` of a sentence stand for satellites `first - offset` to `last -
// offset` of `system`: GPS and QZSS PRN, SBAS PRN 120 to 158, GLONASS slot, Galileo, BeiDou and
// NavIC PRN. The rows of one system's range do not overlap for any of `where`, nor do the rows
// by number, nor those under GPS.
struct NumberRange {
  short first, last;
  unsigned char system;
  short offset;
  unsigned char where;    // Where bits
  unsigned char written;  // Written bits
};

// The sources are those of the reference sheet: u-blox's ZED-F9P interface description,
// Appendix A (ublox-R04), gpsd's driver and its NMEA notes (gpsd-drv, gpsd-NMEA), Unicore's and
// Quectel's receivers as gpsd quotes them.
inline constexpr NumberRange kNumberRanges[] = {
    // GPS 1 to 32 in every numbering (ublox-R04, gpsd-NMEA).
    {1, 32, NMEA_SYSTEM_GPS, 0, kByNumber | kUnderGps | kExtended, kInAll},
    // SBAS PRN 120 to 151 as 33 to 64, PRN - 87 (ublox-R04; gpsd-NMEA "Satellite IDs").
    {33, 64, NMEA_SYSTEM_SBAS, -87, kByNumber | kUnderGps | kExtended, kInAll},
    // GLONASS slots as 64 + slot (ublox-R04; gpsd-NMEA: 65 to 88, 89 to 96 spares).
    {65, 96, NMEA_SYSTEM_GLONASS, 64, kByNumber | kUnderOwn | kExtended, kInAll},
    // GLONASS slots from 1 under GL, as some receivers send them (gpsd-drv, gpsd-NMEA).
    {1, 32, NMEA_SYSTEM_GLONASS, 0, kUnderOwn, 0},
    // SBAS as its PRN (gpsd-drv 120 to 158; ublox-R04's extended numbering writes 152 to 158).
    {120, 158, NMEA_SYSTEM_SBAS, 0, kByNumber | kUnderGps | kExtended, kIn410 | kIn411},
    // QZSS 1 to 8 as 193 to 200 (ublox-R04 193 to 197; Unicore's UM620S and u-blox's extended
    // 4.10 to 202, gpsd-drv).
    {193, 200, NMEA_SYSTEM_QZSS, 192, kByNumber | kUnderGps | kUnderOwn | kExtended, kIn410},
    // QZSS 9 and 10 as 201 and 202 under GPS only: by number they are BeiDou's (Quectel).
    {201, 202, NMEA_SYSTEM_QZSS, 192, kUnderGps | kUnderOwn, kIn410},
    // QZSS 1 to 10 under GQ (NMEA 4.11, gpsd-NMEA).
    {1, 10, NMEA_SYSTEM_QZSS, 0, kUnderOwn, kIn411},
    // BeiDou 1 to 63 as 201 to 263 (Quectel, gpsd-drv).
    {201, 263, NMEA_SYSTEM_BEIDOU, 200, kByNumber | kUnderOwn, 0},
    // Galileo 1 to 36 as 301 to 336 (ublox-R04 extended).
    {301, 336, NMEA_SYSTEM_GALILEO, 300, kByNumber | kUnderOwn | kExtended, 0},
    // Galileo 1 to 36 under GA (ublox-R04 4.1x strict; NMEA 4.11, gpsd-NMEA).
    {1, 36, NMEA_SYSTEM_GALILEO, 0, kUnderOwn, kIn410 | kIn411},
    // BeiDou 1 to 63 as 401 to 463 (ublox-R04 extended 401 to 437; gpsd's gps.h 1 to 63).
    {401, 463, NMEA_SYSTEM_BEIDOU, 400, kByNumber | kUnderOwn | kExtended, 0},
    // BeiDou 1 to 63 under GB or BD (ublox-R04 4.1x; NMEA 4.11).
    {1, 63, NMEA_SYSTEM_BEIDOU, 0, kUnderOwn, kIn410 | kIn411},
    // NavIC 1 to 18 as 501 to 518 (gpsd-drv, non-standard) and 901 to 918 (Allystar, gpsd-drv).
    {501, 518, NMEA_SYSTEM_NAVIC, 500, kByNumber | kUnderOwn | kExtended, 0},
    {901, 918, NMEA_SYSTEM_NAVIC, 900, kByNumber | kUnderOwn, 0},
    // NavIC 1 to 18 under GI (NMEA 4.11: 1 to 15, gpsd-NMEA).
    {1, 18, NMEA_SYSTEM_NAVIC, 0, kUnderOwn, kIn410 | kIn411},
};

// A satellite: its system (UNKNOWN where no range holds the number) and its number there.
struct Placed {
  int system;
  int number;
};

// ---- The lookups ----
// Each reads a table of its own that the compiler takes from kNumberRanges: the rows of one
// context (and one system), sorted by their first number, so that a lookup stops at the first
// row past the number. Against one walk of every row for every lookup, reading the twelve logs
// takes 16% fewer instructions into nmea_info (1,647 instead of 1,954 per sentence) and 12%
// fewer into nmea_gnss (1,543 instead of 1,752), under scripts/instructions.

inline constexpr int kAnySystem = -1;

constexpr bool row_in(const NumberRange& r, unsigned where, int system) {
  return (r.where & where) != 0 && (system == kAnySystem || r.system == system);
}

constexpr int rows_in(unsigned where, int system) {
  int n = 0;
  for (const NumberRange& r : kNumberRanges) n += row_in(r, where, system);
  return n;
}

// The rows of `Where` (any of its bits) and of `System` (kAnySystem for all), by first number.
template <unsigned Where, int System>
struct RowsOf {
  static constexpr int kCount = rows_in(Where, System);
  struct Rows {
    NumberRange rows[kCount > 0 ? kCount : 1];
  };
  static constexpr Rows kRows = [] {
    Rows out{};
    int n = 0;
    for (const NumberRange& r : kNumberRanges) {
      if (!row_in(r, Where, System)) continue;
      int at = n++;
      for (; at > 0 && out.rows[at - 1].first > r.first; --at) out.rows[at] = out.rows[at - 1];
      out.rows[at] = r;
    }
    return out;
  }();
};

// The row of `Where` and `System` that holds sentence number `n`; null for none.
template <unsigned Where, int System>
constexpr const NumberRange* find_range(int n) {
  using Table = RowsOf<Where, System>;
  for (int i = 0; i < Table::kCount; ++i) {
    const NumberRange& r = Table::kRows.rows[i];
    if (n < r.first) return nullptr;  // the rows of one context do not overlap
    if (n <= r.last) return &r;
  }
  return nullptr;
}

// Whether the rows of `where` (and `system`) leave no number to two of them.
constexpr bool disjoint(unsigned where, int system) {
  for (const NumberRange& a : kNumberRanges) {
    for (const NumberRange& b : kNumberRanges) {
      if (&a == &b || !row_in(a, where, system) || !row_in(b, where, system)) continue;
      if (a.first <= b.last && b.first <= a.last) return false;
    }
  }
  return true;
}
static_assert(disjoint(kByNumber, kAnySystem) && disjoint(kUnderGps, kAnySystem));
static_assert([] {
  for (int system = 0; system < NMEA_SYSTEMS; ++system) {
    if (!disjoint(0xff, system)) return false;
  }
  return true;
}());

constexpr Placed placed_by(const NumberRange* r, int n) {
  return r != nullptr ? Placed{r->system, n - r->offset} : Placed{NMEA_SYSTEM_UNKNOWN, 0};
}

// The row of `where` (of `system` where it is not kAnySystem) that holds `n`, walking all the
// rows: the size-first build's one lookup, in the least code.
constexpr const NumberRange* walk_ranges(int n, unsigned where, int system) {
  for (const NumberRange& r : kNumberRanges) {
    if (row_in(r, where, system) && n >= r.first && n <= r.last) return &r;
  }
  return nullptr;
}

// Calls `f` with the system as a constant of its type (std::integral_constant), for the
// tables of each.
template <typename F>
constexpr auto for_system(int system, F f) {
  switch (system) {
    case NMEA_SYSTEM_GPS: return f(std::integral_constant<int, NMEA_SYSTEM_GPS>{});
    case NMEA_SYSTEM_GLONASS: return f(std::integral_constant<int, NMEA_SYSTEM_GLONASS>{});
    case NMEA_SYSTEM_GALILEO: return f(std::integral_constant<int, NMEA_SYSTEM_GALILEO>{});
    case NMEA_SYSTEM_BEIDOU: return f(std::integral_constant<int, NMEA_SYSTEM_BEIDOU>{});
    case NMEA_SYSTEM_QZSS: return f(std::integral_constant<int, NMEA_SYSTEM_QZSS>{});
    case NMEA_SYSTEM_NAVIC: return f(std::integral_constant<int, NMEA_SYSTEM_NAVIC>{});
    case NMEA_SYSTEM_SBAS: return f(std::integral_constant<int, NMEA_SYSTEM_SBAS>{});
    default: return f(std::integral_constant<int, NMEA_SYSTEM_UNKNOWN>{});
  }
}

// The satellite that number `n` stands for in a sentence of system `named` (its system ID,
// else its talker's; UNKNOWN for GN): GPS's sentences also hold SBAS and QZSS, and others'
// numbers past GPS's go by number as a sentence of no system; another system's sentences hold
// its satellites alone.
constexpr Placed place(int n, int named) {
  if constexpr (NMEAKIT_SIZE_FIRST) {
    if (named == NMEA_SYSTEM_GPS) {
      const NumberRange* r = walk_ranges(n, kUnderGps, kAnySystem);
      return placed_by(r != nullptr ? r : walk_ranges(n, kByNumber, kAnySystem), n);
    }
    const bool own = named > NMEA_SYSTEM_UNKNOWN && named < NMEA_SYSTEMS;
    if (!own && named != NMEA_SYSTEM_UNKNOWN) return {NMEA_SYSTEM_UNKNOWN, 0};
    return placed_by(walk_ranges(n, own ? kUnderOwn : kByNumber, own ? named : kAnySystem), n);
  }
  if (named == NMEA_SYSTEM_UNKNOWN) {
    return placed_by(find_range<kByNumber, kAnySystem>(n), n);
  }
  if (named == NMEA_SYSTEM_GPS) {
    const NumberRange* r = find_range<kUnderGps, kAnySystem>(n);
    return placed_by(r != nullptr ? r : find_range<kByNumber, kAnySystem>(n), n);
  }
  return for_system(named, [n](auto system) {
    return placed_by(find_range<kUnderOwn, decltype(system)::value>(n), n);
  });
}

// The system of number `n` where no sentence names one; UNKNOWN where no range holds it.
constexpr int system_by_number(int n) { return place(n, NMEA_SYSTEM_UNKNOWN).system; }

// The row of `system`, of `where` or written in `written` (Written bits), whose satellites hold
// `number`.
constexpr const NumberRange* row_for(int system, int number, unsigned where, unsigned written) {
  if constexpr (NMEAKIT_SIZE_FIRST) {
    for (const NumberRange& r : kNumberRanges) {
      if (r.system == system && ((r.where & where) || (r.written & written)) &&
          number >= r.first - r.offset && number <= r.last - r.offset) {
        return &r;
      }
    }
    return nullptr;
  }
  return for_system(system, [=](auto s) -> const NumberRange* {
    using Table = RowsOf<0xff, decltype(s)::value>;
    for (int i = 0; i < Table::kCount; ++i) {
      const NumberRange& r = Table::kRows.rows[i];
      if (((r.where & where) || (r.written & written)) && number >= r.first - r.offset &&
          number <= r.last - r.offset) {
        return &r;
      }
    }
    return nullptr;
  });
}

// The number of satellite `number` of `system` in nmea_info's one range, 0 where that range
// has none for it (QZSS 9 and 10, whose 201 and 202 are BeiDou's there).
constexpr int extended_number(int system, int number) {
  const NumberRange* r = row_for(system, number, kExtended, 0);
  return r != nullptr ? number + r->offset : 0;
}

// The number that version `written` (a Written bit) gives satellite `number` of `system` in
// sentences; 0 where that version cannot write it.
constexpr int written_number(int system, int number, unsigned written) {
  const NumberRange* r = row_for(system, number, 0, written);
  return r != nullptr ? number + r->offset : 0;
}

// The Written bit of a version.
constexpr unsigned written_in(int version) {
  return version == NMEA_VERSION_2_3 ? kIn23 : version == NMEA_VERSION_4_10 ? kIn410 : kIn411;
}

// The number within its system of a satellite of a state, whichever numbering its `id` is in
// (a caller's state may hold GLONASS 65 to 96 or 1 to 32): 0 where it is none of the system's.
// Every system has a row of its own numbers, offset 0.
constexpr int number_in_system(int system, int id) {
  if constexpr (NMEAKIT_SIZE_FIRST) {
    if (system <= NMEA_SYSTEM_UNKNOWN || system >= NMEA_SYSTEMS) return 0;
    const NumberRange* r = walk_ranges(id, 0xff, system);
    return r != nullptr ? id - r->offset : 0;
  }
  return for_system(system, [id](auto s) {
    const NumberRange* r = find_range<0xff, decltype(s)::value>(id);
    return r != nullptr ? id - r->offset : 0;
  });
}

}  // namespace nmea::detail

#endif  // NMEAKIT_STATE_NUMBERING_H
