// A plotter's AIS receiver: VDM lines framed and checked, their fragments put together, messages
// of types 1 to 3, 5, 18, 19 and 24 decoded into the table of vessels. Measured from the linker
// map (scripts/check-firmware).
#include <nmea/ais.h>

#include "board.h"

namespace {
volatile char input[84];  // a line a UART would have received
nmea_ais_reader reader;
nmea_ais_vessels vessels;
nmea_ais message;
}  // namespace

int main() {
  nmea_ais_reader_init(&reader);
  nmea_ais_vessels_init(&vessels);
  char line[sizeof input];
  for (unsigned i = 0; i < sizeof input; ++i) line[i] = input[i];
  if (nmea_ais_reader_take_line(&reader, line, sizeof line, &message) == 1) {
    nmea_ais_vessels_take(&vessels, &message, 0);
  }
  return vessels.count;
}
