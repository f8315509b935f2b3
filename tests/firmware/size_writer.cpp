// The smallest writer: nmea_generate of a navigation state. Its library code is measured from
// the linker map (scripts/check-firmware).
#include <nmea/generate.h>

#include "board.h"

namespace {
volatile double latitude = 5000.0, longitude = 3600.0;  // what a navigation filter gives
nmea_info info;
char area[512];
}  // namespace

int main() {
  info.fix_quality = 1;
  info.latitude = latitude;
  info.longitude = longitude;
  const int n = nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL);
  board_write(area, n);
  return 0;
}
