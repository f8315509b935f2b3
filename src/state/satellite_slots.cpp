// The twelve satellite slots of nmea_info: finding, inserting, moving and removing entries.
#include "state/satellite_slots.h"

namespace nmea::detail {

int slot_of(const nmea_info* info, int prn) {
  for (int k = 0; k < NMEA_MAX_SATELLITES; ++k) {
    if (info->sats[k].prn == prn) return k;
  }
  return -1;
}

// Without the block, the result is the slot after the last occupied one, which is
// NMEA_MAX_SATELLITES when the last slot is taken; insert_slot accepts that value.
int block_start(const nmea_info* info, int block) {
  int after_last = 0;
  for (int k = 0; k < NMEA_MAX_SATELLITES; ++k) {
    const int prn = info->sats[k].prn;
    if (prn == 0) continue;
    if (block_of(prn) == block) return k;
    after_last = k + 1;
  }
  return after_last;
}

// Gives the info overload's answer from the cached blocks, so `blocks` must match the slots.
int block_start(const Blocks& blocks, int block) {
  int after_last = 0;
  for (int k = 0; k < NMEA_MAX_SATELLITES; ++k) {
    if (blocks.of[k] == Blocks::kEmpty) continue;
    if (blocks.of[k] == block) return k;
    after_last = k + 1;
  }
  return after_last;
}

int block_end(const Blocks& blocks, int start, int block) {
  int k = start;
  while (k < NMEA_MAX_SATELLITES && blocks.of[k] == block) ++k;
  return k;
}

int block_end(const nmea_info* info, int start, int block) {
  int k = start;
  while (k < NMEA_MAX_SATELLITES && info->sats[k].prn != 0 && block_of(info->sats[k].prn) == block)
    ++k;
  return k;
}

// Returns the slot finally used, which can be one less than asked, or -1 with nothing changed.
int insert_slot(nmea_info* info, int slot, const nmea_satellite& sat, bool anywhere,
                Blocks* blocks) {
  nmea_satellite* sats = info->sats;
  if (slot < 0 || slot > NMEA_MAX_SATELLITES) return -1;  // the end: after the twelfth
  int victim = slot;
  while (victim < NMEA_MAX_SATELLITES && sats[victim].prn != 0) ++victim;
  // With no empty slot from `slot` on, the last entry not used in the fix gives way; entries
  // before `slot` qualify only with `anywhere`.
  if (victim == NMEA_MAX_SATELLITES) {
    victim = NMEA_MAX_SATELLITES - 1;
    const int lowest = anywhere ? 0 : slot;
    while (victim >= lowest && sats[victim].used_in_fix != 0) --victim;
    if (victim < lowest) return -1;
  }
  // With victim 3 and slot 7, entries 4 to 6 move to 3 to 5 and the new one takes 6, still ahead
  // of entry 7.
  if (victim < slot) --slot;  // an unused entry before the slot goes: the ones between move up
  move_slot(info, victim, slot, blocks);
  // `sat` must not refer to an entry of info->sats, because the move above has already shifted
  // those.
  sats[slot] = sat;
  if (blocks != nullptr) {
    blocks->of[slot] =
        sat.prn == 0 ? Blocks::kEmpty : static_cast<unsigned char>(block_of(sat.prn));
  }
  return slot;
}

// Rotates the entries between the two slots, keeping their order: from 2 to 5, entries 3 to 5 move
// to 2 to 4. Both must be valid slots.
void move_slot(nmea_info* info, int from, int to, Blocks* blocks) {
  nmea_satellite* sats = info->sats;
  const nmea_satellite moving = sats[from];
  const int step = from < to ? 1 : -1;
  for (int k = from; k != to; k += step) sats[k] = sats[k + step];
  sats[to] = moving;
  if (blocks == nullptr) return;
  const unsigned char block = blocks->of[from];
  for (int k = from; k != to; k += step) blocks->of[k] = blocks->of[k + step];
  blocks->of[to] = block;
}

void remove_slot(nmea_info* info, int slot, Blocks* blocks) {
  // Closing the gap first keeps the remaining order and leaves the removed entry last, to be
  // cleared.
  move_slot(info, slot, NMEA_MAX_SATELLITES - 1, blocks);
  info->sats[NMEA_MAX_SATELLITES - 1] = {};
  if (blocks != nullptr) blocks->of[NMEA_MAX_SATELLITES - 1] = Blocks::kEmpty;
}

}  // namespace nmea::detail
