// The smallest reader: frames sentences from bytes and merges them into nmea_info. Its
// library code is measured from the linker map (scripts/check-firmware).
#include <nmea/parse.h>

#include "board.h"

namespace {
volatile char input[64];  // what a UART would have received
nmea_info info;
nmea_reader reader;
}  // namespace

int main() {
  nmea_reader_init(&reader, 0);
  char chunk[sizeof input];
  for (unsigned i = 0; i < sizeof input; ++i) chunk[i] = input[i];
  const int merged = nmea_reader_feed(&reader, chunk, sizeof chunk, &info);
  return merged + info.fix_quality;
}
