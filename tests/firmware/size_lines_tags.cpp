// Every line handed to a program, TAG blocks read and gathered by group. Measured from the
// linker map (scripts/check-firmware), beside the reader that does not read them.
#include <nmea/lines.h>

#include "board.h"

namespace {
volatile char input[64];  // what a UART would have received
nmea_reader reader;
nmea_tag_state tags;
int lines;
void hear(void*, const nmea_line* line) { lines += line->tag != nullptr; }
}  // namespace

int main() {
  nmea_reader_init(&reader, 0);
  nmea_reader_use_tags(&reader, &tags);
  char chunk[sizeof input];
  for (unsigned i = 0; i < sizeof input; ++i) chunk[i] = input[i];
  return nmea_reader_feed_lines(&reader, chunk, sizeof chunk, hear, nullptr) + lines;
}
