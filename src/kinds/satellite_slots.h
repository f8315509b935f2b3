// The twelve satellite slots of nmea_info, as the GSA and GSV merges fill them.
#ifndef NMEAKIT_KINDS_SATELLITE_SLOTS_H
#define NMEAKIT_KINDS_SATELLITE_SLOTS_H

#include <nmea/info.h>

#include <algorithm>

namespace nmea::detail {

// The families of satellite numbers that receivers give the constellations (NMEA 4.0 and
// earlier).
enum class PrnFamily { gps, sbas, glonass, qzss, beidou, galileo, other };

constexpr PrnFamily prn_family(int prn) {
  if (prn <= 32) return PrnFamily::gps;
  if (prn <= 64) return PrnFamily::sbas;
  if (prn <= 96) return PrnFamily::glonass;
  if (prn >= 193 && prn <= 200) return PrnFamily::qzss;
  if (prn >= 201 && prn <= 264) return PrnFamily::beidou;
  if (prn >= 301 && prn <= 336) return PrnFamily::galileo;
  return PrnFamily::other;
}

// One bit per family, for sets of them.
constexpr unsigned family_bit(int prn) { return 1u << static_cast<int>(prn_family(prn)); }

// The slots that hold satellites in view: the first `sats_in_view`, at most twelve.
inline int filled_slots(const nmea_info* info) {
  return std::clamp(info->sats_in_view, 0, NMEA_MAX_SATELLITES);
}

// The slot from `from` up to `to` that holds `prn`; -1 when none does.
inline int slot_of(const nmea_info* info, int prn, int from, int to) {
  for (int k = from; k < to; ++k) {
    if (info->sats[k].prn == prn) return k;
  }
  return -1;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_SATELLITE_SLOTS_H
