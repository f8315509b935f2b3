// Which constellation a satellite belongs to, from what a sentence says of it: its system ID
// (NMEA 4.10 and 4.11), its talker, or for a mixed talker the satellite-number ranges of NMEA
// 2.3 to 4.0. Written down once here, as tables.
#ifndef NMEAKIT_KINDS_CONSTELLATIONS_H
#define NMEAKIT_KINDS_CONSTELLATIONS_H

#include <nmea/sentences.h>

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

// The satellite-number ranges of NMEA 2.3 to 4.0 and their common extensions, for numbers
// that no system ID or talker places.
struct NumberRange {
  short first, last;
  unsigned char system;
};
inline constexpr NumberRange kNumberRanges[] = {
    {1, 32, NMEA_SYSTEM_GPS},        {33, 64, NMEA_SYSTEM_SBAS},     {65, 96, NMEA_SYSTEM_GLONASS},
    {120, 158, NMEA_SYSTEM_SBAS},    {193, 200, NMEA_SYSTEM_QZSS},   {201, 264, NMEA_SYSTEM_BEIDOU},
    {301, 356, NMEA_SYSTEM_GALILEO}, {401, 437, NMEA_SYSTEM_BEIDOU}, {500, 518, NMEA_SYSTEM_NAVIC},
    {901, 918, NMEA_SYSTEM_NAVIC},
};

inline int system_of_number(int id) {
  for (const NumberRange& r : kNumberRanges) {
    if (id >= r.first && id <= r.last) return r.system;
  }
  return NMEA_SYSTEM_UNKNOWN;
}

// The system of satellite `id` that a sentence of system `named` (its system ID, else its
// talker's; UNKNOWN for GN) lists. GPS's numbers also hold SBAS (33 to 64 and 120 to 158) and,
// before 4.11, QZSS (193 to 202); every other named system holds its satellites alone.
inline int system_of(int id, int named) {
  if (named == NMEA_SYSTEM_UNKNOWN) return system_of_number(id);
  if (named == NMEA_SYSTEM_GPS) {
    // u-blox's extended 4.10 numbers QZSS 193 to 202 among GPS's, past BeiDou's 201.
    if (id >= 193 && id <= 202) return NMEA_SYSTEM_QZSS;
    const int by_number = system_of_number(id);
    return by_number == NMEA_SYSTEM_SBAS ? by_number : NMEA_SYSTEM_GPS;
  }
  return named;
}

// One satellite's number within its system, whichever numbering a sentence used for it (GSV
// and GSA of one receiver may differ: BeiDou 8 in GSV, 208 in GSA): the offsets of the
// extended ranges taken off, SBAS as its PRN (120 to 158). Used flags and distinct satellites
// go by it.
struct Offsets {
  short first[2];   // numbers from here on (0: no range)
  short offset[2];  // less this
};
inline constexpr Offsets kOffsets[NMEA_SYSTEMS] = {
    {},                        // unknown
    {},                        // GPS
    {{65, 0}, {64, 0}},        // GLONASS
    {{301, 101}, {300, 100}},  // Galileo
    {{401, 201}, {400, 200}},  // BeiDou
    {{193, 0}, {192, 0}},      // QZSS
    {{901, 500}, {900, 500}},  // NavIC
    {{33, 0}, {-87, 0}},       // SBAS
};

inline int number_in_system(int system, int id) {
  if (system < 0 || system >= NMEA_SYSTEMS) return id;
  const Offsets& o = kOffsets[system];
  for (int k = 0; k < 2; ++k) {
    if (o.first[k] == 0 || id < o.first[k]) continue;
    // SBAS's 33 to 64 are PRN 120 to 151; its numbers from 120 on are PRNs already.
    if (system == NMEA_SYSTEM_SBAS && id > 64) return id;
    return id - o.offset[k];
  }
  return id;
}

// The number of a satellite in the one range of numbers that NMEA 2.3 to 4.0 and its common
// extensions give all systems (GPS 1 to 32, SBAS 33 to 64, GLONASS 65 to 96, QZSS 193 on,
// Galileo 301 on, BeiDou 401 on, NavIC 500 on), which nmea_info keeps, having no constellation
// of its own.
inline int extended_number(int system, int id) {
  const int n = number_in_system(system, id);
  switch (system) {
    case NMEA_SYSTEM_SBAS: return n >= 120 && n <= 151 ? n - 87 : n;
    case NMEA_SYSTEM_GLONASS: return 64 + n;
    case NMEA_SYSTEM_GALILEO: return 300 + n;
    case NMEA_SYSTEM_BEIDOU: return 400 + n;
    case NMEA_SYSTEM_QZSS: return 192 + n;
    case NMEA_SYSTEM_NAVIC: return 500 + n;
    default: return id;
  }
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_CONSTELLATIONS_H
