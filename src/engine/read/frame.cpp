#include "engine/read/frame.h"

#include <nmea/parse.h>

#include <cstring>

#include "engine/body_scan.h"
#include "engine/characters.h"

namespace nmea::detail {

int frame(const char* text, int length, int options, Sentence* s) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  if (length > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
  if (length < 2 || (text[0] != '$' && text[0] != '!')) return NMEA_READ_MALFORMED;
  const BodyScan scan = scan_body(text + 1, length - 1);
  const int result = frame_scanned(text, length, options,
                                   {text + length, scan.crc, scan.low_commas, scan.high_commas}, s);
  // A "$" inside: cut short by the next sentence, where the checksum holds.
  const bool whole = result == NMEA_READ_BAD_CHECKSUM || result == NMEA_READ_TOO_LONG;
  return scan.dollar && !whole ? NMEA_READ_MALFORMED : result;
}

}  // namespace nmea::detail
