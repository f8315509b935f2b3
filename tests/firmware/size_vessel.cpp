// A boat's instruments read into the vessel's state: every line to a handler that merges its
// sentence. Measured from the linker map (scripts/check-firmware).
#include <nmea/lines.h>
#include <nmea/vessel.h>

#include "board.h"

namespace {
volatile char input[64];  // what a UART would have received
nmea_reader reader;
nmea_vessel vessel;
void hear(void*, const nmea_line* line) {
  if (line->sentence != nullptr) nmea_vessel_merge(&vessel, line->sentence);
}
}  // namespace

int main() {
  nmea_reader_init(&reader, 0);
  nmea_vessel_init(&vessel);
  char chunk[sizeof input];
  for (unsigned i = 0; i < sizeof input; ++i) chunk[i] = input[i];
  nmea_reader_feed_lines(&reader, chunk, sizeof chunk, hear, nullptr);
  return vessel.depth_below_transducer.kind;
}
