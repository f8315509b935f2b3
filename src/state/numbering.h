// Which constellation a satellite belongs to and its number there, from what a sentence says of
// it (its number, its system ID, its talker); the one range of numbers that nmea_info keeps;
// and the numbers that each version of NMEA 0183 writes. One table says all of it: the ranges
// of numbers that receivers give each constellation, with where each applies.
#ifndef NMEAKIT_STATE_NUMBERING_H
#define NMEAKIT_STATE_NUMBERING_H

#include <nmea/sentences.h>
#include <nmea/write.h>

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

// The row of `where` that holds `n`, of `system` where that is not UNKNOWN; null for none.
constexpr const NumberRange* range_of(int n, unsigned where, int system = NMEA_SYSTEM_UNKNOWN) {
  for (const NumberRange& r : kNumberRanges) {
    if ((r.where & where) && (system == NMEA_SYSTEM_UNKNOWN || r.system == system) &&
        n >= r.first && n <= r.last) {
      return &r;
    }
  }
  return nullptr;
}

constexpr Placed placed_by(const NumberRange* r, int n) {
  return r != nullptr ? Placed{r->system, n - r->offset} : Placed{NMEA_SYSTEM_UNKNOWN, 0};
}

// The satellite that number `n` stands for in a sentence of system `named` (its system ID,
// else its talker's; UNKNOWN for GN): GPS's sentences also hold SBAS and QZSS, and others'
// numbers past GPS's go by number as a sentence of no system; another system's sentences hold
// its satellites alone.
constexpr Placed place(int n, int named) {
  if (named == NMEA_SYSTEM_UNKNOWN) return placed_by(range_of(n, kByNumber), n);
  if (named == NMEA_SYSTEM_GPS) {
    const NumberRange* r = range_of(n, kUnderGps);
    return placed_by(r != nullptr ? r : range_of(n, kByNumber), n);
  }
  if (named < 0 || named >= NMEA_SYSTEMS) return {NMEA_SYSTEM_UNKNOWN, 0};
  return placed_by(range_of(n, kUnderOwn, named), n);
}

// The system of number `n` where no sentence names one; UNKNOWN where no range holds it.
constexpr int system_by_number(int n) { return place(n, NMEA_SYSTEM_UNKNOWN).system; }

// The row of `system` of `where` or written in `version` (Written bits) whose satellites hold
// `number`.
constexpr const NumberRange* row_for(int system, int number, unsigned where, unsigned written) {
  for (const NumberRange& r : kNumberRanges) {
    if (r.system == system && ((r.where & where) || (r.written & written)) &&
        number >= r.first - r.offset && number <= r.last - r.offset) {
      return &r;
    }
  }
  return nullptr;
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
constexpr int number_in_system(int system, int id) {
  if (system <= NMEA_SYSTEM_UNKNOWN || system >= NMEA_SYSTEMS) return 0;
  for (const NumberRange& r : kNumberRanges) {
    if (r.system == system && id >= r.first && id <= r.last) return id - r.offset;
  }
  return 0;  // every system has a row of its own numbers, offset 0
}

}  // namespace nmea::detail

#endif  // NMEAKIT_STATE_NUMBERING_H
