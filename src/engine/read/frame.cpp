#include "engine/read/frame.h"

#include <nmea/parse.h>

#include <cstring>

#include "engine/body_scan.h"
#include "engine/characters.h"

namespace nmea::detail {
namespace {

// Where a sentence's checksum starts: its "*hh" at the end, else its first "*" with two bytes
// after it, and after them what some receivers append to the sentence (USCG's receiver
// metadata after a comma, spaces): its trailer. Null for no checksum.
const char* checksum_star(const char* text, int length) {
  if (length >= 4 && text[length - 3] == '*') return text + length - 3;
  const void* found = std::memchr(text + 1, '*', static_cast<std::size_t>(length - 1));
  const char* star = static_cast<const char*>(found);
  return star != nullptr && text + length - star >= 3 ? star : nullptr;
}

}  // namespace

int frame_unusual(const char* text, int length, int options, const LineScan& scan, Sentence* s) {
  if (length < 2) return NMEA_READ_MALFORMED;
  const char* star = checksum_star(text, length);
  if (star == nullptr) {
    if (length > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
    if ((options & NMEA_READ_LENIENT) == 0) return NMEA_READ_BAD_CHECKSUM;  // none
    return frame_fields(text + 1, length - 1, scan.low_commas, scan.high_commas, s);
  }
  if (star + 3 - text > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
  const int n = static_cast<int>(star - text - 1);
  // The scan took "*hh" and as much of the trailer as it did: out of the checksum again, and
  // the trailer's commas out of the masks.
  unsigned crc = scan.crc;
  for (const char* q = star; q < scan.stop; ++q) crc ^= static_cast<unsigned char>(*q);
  std::uint64_t low_commas = scan.low_commas, high_commas = scan.high_commas;
  if (n < 64) {
    low_commas &= (std::uint64_t{1} << n) - 1;
    high_commas = 0;
  } else {
    high_commas &= (std::uint64_t{1} << (n - 64)) - 1;
  }
  const int high = hex_value(star[1]);
  const int low = hex_value(star[2]);
  if (high < 0 || low < 0 || crc != static_cast<unsigned>(high * 16 + low)) {
    return NMEA_READ_BAD_CHECKSUM;
  }
  return frame_fields(text + 1, n, low_commas, high_commas, s);
}

int frame(const char* text, int length, int options, Sentence* s) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  if (length < 2 || (text[0] != '$' && text[0] != '!')) return NMEA_READ_MALFORMED;
  // Longer than a sentence may be: one with a trailer after its checksum, whose scan stops
  // there.
  int scanned = length;
  if (length > NMEA_READ_MAX) {
    const void* found = std::memchr(text + 1, '*', NMEA_READ_MAX - 1);
    const char* star = static_cast<const char*>(found);
    if (star == nullptr || star + 3 - text > NMEA_READ_MAX ||
        text + length - (star + 3) > NMEA_READ_MAX) {
      return NMEA_READ_TOO_LONG;
    }
    scanned = static_cast<int>(star + 3 - text);
  }
  const BodyScan scan = scan_body(text + 1, scanned - 1);
  const int result = frame_scanned(
      text, length, options, {text + scanned, scan.crc, scan.low_commas, scan.high_commas}, s);
  // A "$" inside: cut short by the next sentence, where the checksum holds.
  const bool whole = result == NMEA_READ_BAD_CHECKSUM || result == NMEA_READ_TOO_LONG;
  return scan.dollar && !whole ? NMEA_READ_MALFORMED : result;
}
}  // namespace nmea::detail
