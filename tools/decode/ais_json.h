// AIS messages as gpsd's JSON reports them (class AIS): its members, their order and, scaled,
// its units (degrees, knots, metres); unscaled, the values as transmitted.
#ifndef NMEA_DECODE_AIS_JSON_H
#define NMEA_DECODE_AIS_JSON_H

#include <nmea/ais.h>

#include <string_view>

#include "json.h"

namespace nmea_decode {

// Whether gpsd makes a report of `m`: a type 24 part only once joined to the other part.
bool gpsd_reports(const nmea_ais& m);

void write_ais_json(Json& j, const nmea_ais& m, std::string_view device, bool scaled);

}  // namespace nmea_decode

#endif  // NMEA_DECODE_AIS_JSON_H
