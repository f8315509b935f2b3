// gpsd's identifiers of a satellite signal (gnssid, svid, sigid), from an entry of nmea_gnss,
// for the tests that take gpsd as their peer.
#ifndef NMEA_TESTS_GPSD_IDS_H
#define NMEA_TESTS_GPSD_IDS_H

#include <nmea/gnss.h>

#include <map>
#include <tuple>
#include <utility>

namespace nmea_test {

// gpsd's numbering of a satellite, from what nmeakit keeps: the system, the number as the
// sentence gave it, the NMEA signal ID (gpsd's sigid is u-blox's numbering of the signal).
struct GpsdId {
  int gnssid, svid, sigid;
  bool operator<(const GpsdId& o) const {
    return std::tie(gnssid, svid, sigid) < std::tie(o.gnssid, o.svid, o.sigid);
  }
};

inline int ubx_signal(int system, int nmea) {
  // gpsd's nmea_to_ubx_table; a signal it does not list (BeiDou 4, say) it reports as 0.
  static const std::map<std::pair<int, int>, int> kTable = {
      {{NMEA_SYSTEM_GPS, 1}, 0},     {{NMEA_SYSTEM_GPS, 5}, 4},      {{NMEA_SYSTEM_GPS, 6}, 3},
      {{NMEA_SYSTEM_GPS, 7}, 6},     {{NMEA_SYSTEM_GPS, 8}, 7},      {{NMEA_SYSTEM_SBAS, 1}, 0},
      {{NMEA_SYSTEM_GLONASS, 1}, 0}, {{NMEA_SYSTEM_GLONASS, 3}, 2},  {{NMEA_SYSTEM_GALILEO, 1}, 3},
      {{NMEA_SYSTEM_GALILEO, 2}, 5}, {{NMEA_SYSTEM_GALILEO, 4}, 10}, {{NMEA_SYSTEM_GALILEO, 5}, 8},
      {{NMEA_SYSTEM_GALILEO, 7}, 0}, {{NMEA_SYSTEM_BEIDOU, 1}, 0},   {{NMEA_SYSTEM_BEIDOU, 3}, 5},
      {{NMEA_SYSTEM_BEIDOU, 5}, 7},  {{NMEA_SYSTEM_BEIDOU, 8}, 4},   {{NMEA_SYSTEM_BEIDOU, 11}, 2},
      {{NMEA_SYSTEM_QZSS, 1}, 0},    {{NMEA_SYSTEM_QZSS, 4}, 1},     {{NMEA_SYSTEM_QZSS, 5}, 4},
      {{NMEA_SYSTEM_QZSS, 6}, 5},    {{NMEA_SYSTEM_QZSS, 7}, 8},     {{NMEA_SYSTEM_QZSS, 8}, 9},
  };
  const auto found = kTable.find({system, nmea});
  return found != kTable.end() ? found->second : 0;
}

inline GpsdId gpsd_id(const nmea_gnss_satellite& s) {
  const int id = s.id;
  switch (s.system) {
    case NMEA_SYSTEM_GPS: return {0, id, ubx_signal(s.system, s.signal)};
    case NMEA_SYSTEM_SBAS: return {1, id <= 64 ? id + 87 : id, ubx_signal(s.system, s.signal)};
    case NMEA_SYSTEM_GALILEO:
      return {2, id > 300 ? id - 300 : id > 100 ? id - 100 : id, ubx_signal(s.system, s.signal)};
    case NMEA_SYSTEM_BEIDOU:
      return {3, id > 400 ? id - 400 : id > 200 ? id - 200 : id, ubx_signal(s.system, s.signal)};
    case NMEA_SYSTEM_QZSS: return {5, id > 192 ? id - 192 : id, ubx_signal(s.system, s.signal)};
    case NMEA_SYSTEM_GLONASS: return {6, id > 64 ? id - 64 : id, ubx_signal(s.system, s.signal)};
    case NMEA_SYSTEM_NAVIC:
      return {7, id > 900 ? id - 900 : id >= 500 ? id - 500 : id, ubx_signal(s.system, s.signal)};
    default: return {-1, id, s.signal};
  }
}

}  // namespace nmea_test

#endif  // NMEA_TESTS_GPSD_IDS_H
