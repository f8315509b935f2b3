// The twelve satellite slots of nmea_info, as the GSA and GSV merges fill them.
//
// The slots list each satellite once. A constellation's satellites stand together (its
// block), the blocks in the order in which their GSV sets first arrived, each in the order of
// its set, and a used satellite that no GSV has listed yet waits at its block's end. Where the
// twelve are full, a new satellite takes the place of the last one that is not used.
#ifndef NMEAKIT_STATE_SATELLITE_SLOTS_H
#define NMEAKIT_STATE_SATELLITE_SLOTS_H

#include <nmea/info.h>
#include <nmea/sentence.h>

#include "state/numbering.h"

namespace nmea::detail {

// The constellation of a number of nmea_info's one range (NMEA_SYSTEM_*; UNKNOWN where no
// range holds it).
constexpr int family_of(int prn) { return system_by_number(prn); }

// One bit per constellation, for sets of them.
constexpr unsigned family_bit(int prn) { return 1u << family_of(prn); }

// The block a satellite stands in: GPS's talker sends GPS, SBAS and QZSS in one set.
constexpr int block_of(int prn) {
  const int f = family_of(prn);
  return f == NMEA_SYSTEM_SBAS || f == NMEA_SYSTEM_QZSS ? NMEA_SYSTEM_GPS : f;
}

// The blocks of the twelve slots, worked out once, for a merge that walks them many times:
// kEmpty for an empty slot. The functions below that take a Blocks keep it as they move the
// satellites. With them (and GSA's own shortcuts), a GSA that churns its twelve used
// satellites, none in view, is read in 9,960 instructions a sentence, where it took 12,600;
// the twelve logs into nmea_info in 1,578 a sentence instead of 1,627.
struct Blocks {
  static constexpr unsigned char kEmpty = 0xff;
  unsigned char of[NMEA_MAX_SATELLITES];
  explicit Blocks(const nmea_info* info) {
    for (int k = 0; k < NMEA_MAX_SATELLITES; ++k) {
      const int prn = info->sats[k].prn;
      of[k] = prn == 0 ? kEmpty : static_cast<unsigned char>(block_of(prn));
    }
  }
};

// The slot that holds `prn`, -1 for none.
int slot_of(const nmea_info* info, int prn);

// The first slot of `block`; where it has none, the slot after the last satellite.
int block_start(const nmea_info* info, int block);
int block_start(const Blocks& blocks, int block);

// The slot after the block that starts at `start`.
int block_end(const nmea_info* info, int start, int block);
int block_end(const Blocks& blocks, int start, int block);

// Puts `sat` at `slot` (up to NMEA_MAX_SATELLITES, the end), moving the entries from there on
// down into the first empty slot after it, else over the last one that is not used; with
// `anywhere`, an unused one before `slot` may go, the ones between moving up. Returns the slot
// it took, -1 where every candidate is used.
int insert_slot(nmea_info* info, int slot, const nmea_satellite& sat, bool anywhere,
                Blocks* blocks = nullptr);

// Moves the entry at `from` to `to`, the entries between shifting by one.
void move_slot(nmea_info* info, int from, int to, Blocks* blocks = nullptr);

// Removes the entry at `slot`, the later ones moving up.
void remove_slot(nmea_info* info, int slot, Blocks* blocks = nullptr);

// Merges a GSV page into the twelve slots; `system` is its talker's NMEA_SYSTEM_, `signal` its
// NMEA 4.10 signal ID (0 for none).
void merge_gsv_info(const nmea_gpgsv* r, nmea_info* info, int system, int signal);

}  // namespace nmea::detail

#endif  // NMEAKIT_STATE_SATELLITE_SLOTS_H
