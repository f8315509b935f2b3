// The conformant writer: every kind from nmea_gnss (nmea_write). Its library code is measured
// from the linker map (scripts/check-firmware).
#include <nmea/write.h>

#include "board.h"

namespace {
nmea_gnss state;
char area[2048];
volatile int chosen;  // what the program would write
}  // namespace

int main() {
  nmea_gnss_init(&state);
  const nmea_write_options options = {chosen, 0};
  return nmea_write(area, sizeof area, &state, NMEA_WRITE_ALL, &options, nullptr);
}
