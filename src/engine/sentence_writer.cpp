#include "engine/sentence_writer.h"

#include <cstring>

#include "engine/body_scan.h"

namespace nmea::detail {

unsigned body_checksum(const char* area, const char* end) {
  // The scan from the first byte keeps it on the sentence's start; that byte is taken out.
  return scan_body</*kCommas=*/false>(area, static_cast<int>(end - area)).crc ^
         static_cast<unsigned char>(area[0]);
}

int blank(char* area, int capacity) {
  std::memset(area, ' ', static_cast<std::size_t>(capacity));
  return capacity;
}

}  // namespace nmea::detail
