#include "engine/sentence_writer.h"

#include <cstring>

#include "engine/body_scan.h"

namespace nmea::detail {

int finish_body(char* area, char* end) {
  const int length = static_cast<int>(end - area);
  // The scan from the first byte keeps it on the sentence's start; that byte is taken out.
  const unsigned crc =
      scan_body</*kCommas=*/false>(area, length).crc ^ static_cast<unsigned char>(area[0]);
  return write_tail(end, length, crc);
}

int blank(char* area, int capacity) {
  std::memset(area, ' ', static_cast<std::size_t>(capacity));
  return capacity;
}

}  // namespace nmea::detail
