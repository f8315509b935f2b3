#include "engine/write/sentence_writer.h"

#include <cstring>

#include "engine/body_scan.h"

namespace nmea::detail {

unsigned body_checksum(const char* area, const char* end) {
  // The scan from the first byte keeps it on the sentence's start; that byte is taken out.
  return scan_body</*kCommas=*/false>(area, static_cast<int>(end - area)).crc ^
         static_cast<unsigned char>(area[0]);
}

int write_bounded_checked(char* area, int capacity, int longest,
                          CheckedWriter (*layout)(const void* context, CheckedWriter w),
                          const void* context) {
  // In the area or, where the area is shorter than the longest sentence allowed, in a scratch
  // area first, to tell a sentence too long from an area too short.
  const int room = longest + 1;  // and its NUL
  char scratch[NMEA_READ_MAX + 8];
  const bool direct = capacity >= room;
  if (!direct && room > static_cast<int>(sizeof scratch)) return kNoRoom;
  char* to = direct ? area : scratch;
  const CheckedWriter w = layout(context, CheckedWriter(to, room));
  if (w.failed()) return kTooLong;
  const int length = w.finish<HexCase::upper>(to, room);
  if (direct) return length;
  if (length > capacity) return kNoRoom;
  std::memcpy(area, scratch, static_cast<std::size_t>(length));  // and the NUL, where it fits
  if (length < capacity) area[length] = '\0';
  return length;
}

int blank(char* area, int capacity) {
  std::memset(area, ' ', static_cast<std::size_t>(capacity));
  return capacity;
}

}  // namespace nmea::detail
