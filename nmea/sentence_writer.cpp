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
  static constexpr char kHex[] = "0123456789abcdef";
  const int length = static_cast<int>(end - area);
  const unsigned crc = checksum(area + 1, length - 1);
  end[0] = '*';
  end[1] = kHex[crc >> 4];
  end[2] = kHex[crc & 0xf];
  end[3] = '\r';
  end[4] = '\n';
  end[5] = '\0';
  return length + 5;
}

int blank(char* area, int capacity) {
  std::memset(area, ' ', static_cast<std::size_t>(capacity));
  return capacity;
}

}  // namespace nmea::detail
