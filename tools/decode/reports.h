// gpsd's reports of the receiver and the instruments (TPV, SKY, GST) from the states that the
// decoder keeps, in gpsd's members; values gpsd has no member for go in a member object of
// nmea-decode's own, "nmeakit" (named in the manual).
#ifndef NMEA_DECODE_REPORTS_H
#define NMEA_DECODE_REPORTS_H

#include <nmea/gnss.h>
#include <nmea/vessel.h>

#include <string_view>

#include "json.h"

namespace nmea_decode {

// gpsd's fix mode: 0 unknown, 1 none, 2 2D, 3 3D. Each constellation's GSA where one came;
// else GGA's quality (3D with an altitude) or RMC's and GLL's status.
int fix_mode(const nmea_gnss& g);

// "2026-12-21T10:00:00.000Z", or "" without a date and a time.
void iso_time(const nmea_gnss& g, char (&text)[32]);

// gpsd's numbering of a satellite: its PRN, gnssid, svid and sigid.
struct GpsdSatellite {
  int prn, gnssid, svid, sigid;
};
GpsdSatellite gpsd_satellite(const nmea_gnss_satellite& s);

void write_tpv(Json& j, const nmea_gnss& g, const nmea_vessel& v, std::string_view device);
void write_sky(Json& j, const nmea_gnss& g, std::string_view device);
void write_gst(Json& j, const nmea_gnss& g, std::string_view device);

}  // namespace nmea_decode

#endif  // NMEA_DECODE_REPORTS_H
