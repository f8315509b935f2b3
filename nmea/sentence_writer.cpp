#include <nmea/body_scan.h>
#include <nmea/sentence_writer.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nmea::detail {

unsigned checksum(const char* bytes, int length) {
  return scan_body</*kCommas=*/false>(bytes, length).crc;
}

SentenceWriter put_printf(SentenceWriter w, const char* form, ...) {
  if (w.failed()) return w;
  const int room = w.room();
  std::va_list args;
  va_start(args, form);
  char probe[1];
  // The body may take `room` bytes, and the NUL after them is still inside the area.
  const int n = room > 0
                    ? std::vsnprintf(w.reserve(0), static_cast<std::size_t>(room) + 1, form, args)
                    : std::vsnprintf(probe, 0, form, args);
  va_end(args);
  if (n < 0) {
    w.fail();
  } else {
    w.reserve(n);  // fails when the conversion was cut
  }
  return w;
}

int put_tail(char* area, char* end) {
  const int length = static_cast<int>(end - area);
  // The scan from the first byte keeps it on the sentence's start; that byte is taken out.
  const unsigned crc =
      scan_body</*kCommas=*/false>(area, length).crc ^ static_cast<unsigned char>(area[0]);
  return put_tail(end, length, crc);
}

int blank(char* area, int capacity) {
  std::memset(area, ' ', static_cast<std::size_t>(capacity));
  return capacity;
}

}  // namespace nmea::detail
