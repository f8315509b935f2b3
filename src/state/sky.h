// The satellites of nmea_gnss: GSV sets replacing their group's entries when complete, the
// used flags that each constellation's GSA gives, and the fix epochs that age groups out.
#ifndef NMEAKIT_STATE_SKY_H
#define NMEAKIT_STATE_SKY_H

#include <nmea/gnss.h>

#include <cstdint>

namespace nmea::detail {

// Brings the counts of a state that a caller may have set (the entries, the set arriving, the
// texts) within their arrays, so that no merge reads or writes past them: one unsigned
// compare each, where they are.
inline void bound_counts(nmea_gnss* g) {
  const auto bound = [](int& count, int most) {
    if (static_cast<unsigned>(count) > static_cast<unsigned>(most)) count = count < 0 ? 0 : most;
  };
  bound(g->satellite_count, NMEA_GNSS_MAX_SATELLITES);
  bound(g->reading.pending.count, NMEA_GNSS_PENDING_MAX);
  bound(g->reading.text_length, NMEA_GNSS_TEXT_MAX);
  bound(g->text_length, NMEA_GNSS_TEXT_MAX);
}

// The time of a fix sentence (GGA, RMC, GNS, GLL): a time other than the last one starts a new
// fix epoch, at which the entries whose set has not come for two epochs go.
void note_fix_time(nmea_gnss* g, const nmea_clock& time);

// One GSV page of the set of talker system `source` (UNKNOWN for GN).
void merge_gsv_page(nmea_gnss* g, const nmea_gsv& page, int source);

// The used satellites of one GSA of system `named` (its system ID, else its talker's; UNKNOWN
// for GN without a system ID).
void merge_gsa_used(nmea_gnss* g, const nmea_gsa& gsa, int named);

}  // namespace nmea::detail

#endif  // NMEAKIT_STATE_SKY_H
