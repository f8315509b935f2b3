// Every line handed to a program, without reading TAG blocks (they are framed, counted and
// skipped): the program links none of the TAG block reader. Measured from the linker map
// (scripts/check-firmware).
#include <nmea/lines.h>

#include "board.h"

namespace {
volatile char input[64];  // what a UART would have received
nmea_reader reader;
int lines;
void hear(void*, const nmea_line* line) { lines += line->result == NMEA_READ_OK; }
}  // namespace

int main() {
  nmea_reader_init(&reader, 0);
  char chunk[sizeof input];
  for (unsigned i = 0; i < sizeof input; ++i) chunk[i] = input[i];
  return nmea_reader_feed_lines(&reader, chunk, sizeof chunk, hear, nullptr) + lines;
}
