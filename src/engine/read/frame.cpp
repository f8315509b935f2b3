#include "engine/read/frame.h"

#include <nmea/parse.h>

#include <cstring>

#include "engine/body_scan.h"
#include "engine/characters.h"

namespace nmea::detail {

int frame(const char* text, int length, int options, Sentence* s) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  if (length < 2 || (text[0] != '$' && text[0] != '!')) return NMEA_READ_MALFORMED;
  // Longer than a sentence may be: one with a trailer after its checksum, whose scan stops
  // there.
  int scanned = length;
  if (length > NMEA_READ_MAX) {
    const void* found = std::memchr(text + 1, '*', NMEA_READ_MAX - 1);
    const char* star = static_cast<const char*>(found);
    if (star == nullptr || star + 3 - text > NMEA_READ_MAX || text + length - (star + 3) > NMEA_READ_MAX) {
      return NMEA_READ_TOO_LONG;
    }
    scanned = static_cast<int>(star + 3 - text);
  }
  const BodyScan scan = scan_body(text + 1, scanned - 1);
  const int result = frame_scanned(text, length, options,
                                   {text + scanned, scan.crc, scan.low_commas, scan.high_commas}, s);
  // A "$" inside: cut short by the next sentence, where the checksum holds.
  const bool whole = result == NMEA_READ_BAD_CHECKSUM || result == NMEA_READ_TOO_LONG;
  return scan.dollar && !whole ? NMEA_READ_MALFORMED : result;
}
}  // namespace nmea::detail
