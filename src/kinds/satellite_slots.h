// The twelve satellite slots of nmea_info, as the GSA and GSV merges fill them.
//
// The slots list each satellite once. A constellation's satellites stand together (its
// block), the blocks in the order in which their GSV sets first arrived, each in the order of
// its set, and a used satellite that no GSV has listed yet waits at its block's end. Where the
// twelve are full, a new satellite takes the place of the last one that is not used.
#ifndef NMEAKIT_KINDS_SATELLITE_SLOTS_H
#define NMEAKIT_KINDS_SATELLITE_SLOTS_H

#include <nmea/info.h>
#include <nmea/sentence.h>

namespace nmea::detail {

// The families of satellite numbers that receivers give the constellations (NMEA 4.0 and
// earlier, with the extended numbers of NMEA 4.1 receivers: Galileo 301 on, BeiDou 401 on).
enum class PrnFamily { gps, sbas, glonass, qzss, beidou, galileo, other };

constexpr PrnFamily prn_family(int prn) {
  if (prn <= 32) return PrnFamily::gps;
  if (prn <= 64) return PrnFamily::sbas;
  if (prn <= 96) return PrnFamily::glonass;
  if (prn >= 193 && prn <= 200) return PrnFamily::qzss;
  if ((prn >= 201 && prn <= 264) || (prn >= 401 && prn <= 463)) return PrnFamily::beidou;
  if (prn >= 301 && prn <= 336) return PrnFamily::galileo;
  return PrnFamily::other;
}

// One bit per family, for sets of them.
constexpr unsigned family_bit(int prn) { return 1u << static_cast<int>(prn_family(prn)); }

// The block a satellite stands in: GPS's talker sends GPS, SBAS and QZSS in one set.
constexpr PrnFamily block_of(int prn) {
  const PrnFamily f = prn_family(prn);
  return f == PrnFamily::sbas || f == PrnFamily::qzss ? PrnFamily::gps : f;
}

// The slot that holds `prn`, -1 for none.
int slot_of(const nmea_info* info, int prn);

// The first slot of `block`; where it has none, the slot after the last satellite.
int block_start(const nmea_info* info, PrnFamily block);

// The slot after the block that starts at `start`.
int block_end(const nmea_info* info, int start, PrnFamily block);

// Puts `sat` at `slot` (up to NMEA_MAX_SATELLITES, the end), moving the entries from there on
// down into the first empty slot after it, else over the last one that is not used; with
// `anywhere`, an unused one before `slot` may go, the ones between moving up. Returns the slot
// it took, -1 where every candidate is used.
int insert_slot(nmea_info* info, int slot, const nmea_satellite& sat, bool anywhere);

// Moves the entry at `from` to `to`, the entries between shifting by one.
void move_slot(nmea_info* info, int from, int to);

// Removes the entry at `slot`, the later ones moving up.
void remove_slot(nmea_info* info, int slot);

// Merges a GSV page into the twelve slots; `system` is its talker's NMEA_SYSTEM_, `signal` its
// NMEA 4.10 signal ID (0 for none).
void merge_gsv_info(const nmea_gpgsv* r, nmea_info* info, int system, int signal);

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_SATELLITE_SLOTS_H
