// A C++ program on nmeakit: the five sentences of a receiver in the Alps, with every field of
// GGA read back through the typed scanner. Exit status 0 when they round-trip.
#include <nmea/nmea.h>
#include <nmea/tok.hpp>

#include <cstdio>
#include <string_view>

int main() {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.fix_quality = 1;
  info.fix_dimension = 3;
  info.latitude = 4649.8320;  // 46 degrees 49.8320 minutes north
  info.longitude = 1017.4400;
  info.altitude = 2221.5;
  info.sats_in_use = 7;
  info.sats_in_view = 9;
  char area[1024];
  const int n = nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL);
  std::fwrite(area, 1, static_cast<std::size_t>(n), stdout);

  char time[12];
  double latitude = 0, altitude = 0;
  char north = 0;
  int quality = 0, satellites = 0;
  const int fields =
      nmea::scan(std::string_view(area, n), "$GPGGA,%s,%f,%c,%f,%c,%d,%d,%f,%f,M", time, &latitude,
                 &north, nullptr, nullptr, &quality, &satellites, nullptr, &altitude);
  const bool same = fields == 9 && latitude == 4649.832 && north == 'N' && quality == 1 &&
                    satellites == 7 && altitude == 2221.5;
  return same ? 0 : 1;
}
