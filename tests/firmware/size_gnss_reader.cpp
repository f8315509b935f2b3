// The multi-constellation reader: frames sentences of the eleven kinds from bytes and merges
// them into nmea_gnss. Its library code is measured from the linker map
// (scripts/check-firmware).
#include <nmea/gnss.h>

#include "board.h"

namespace {
volatile char input[64];  // what a UART would have received
nmea_gnss state;
nmea_reader reader;
}  // namespace

int main() {
  nmea_gnss_init(&state);
  nmea_reader_init(&reader, 0);
  char chunk[sizeof input];
  for (unsigned i = 0; i < sizeof input; ++i) chunk[i] = input[i];
  const int merged = nmea_reader_feed_gnss(&reader, chunk, sizeof chunk, &state);
  return merged + state.satellite_count;
}
