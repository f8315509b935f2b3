#include <nmea/sentence_writer.h>
#include <nmea/tok.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nmea::detail {

void SentenceWriter::fill(char c, int count) {
  if (count <= 0) return;
  if (count > room()) {
    failed_ = true;
    return;
  }
  std::memset(area_ + length_, c, static_cast<std::size_t>(count));
  length_ += count;
}

void SentenceWriter::put_printf(const char* spec, ...) {
  if (failed_) return;
  const int room_left = room();
  std::va_list args;
  va_start(args, spec);
  // With no room left the conversion is only measured: an empty one still fits.
  const int n = room_left >= 0 ? std::vsnprintf(area_ + length_, room_left + 1, spec, args)
                               : std::vsnprintf(nullptr, 0, spec, args);
  va_end(args);
  if (n < 0 || n > std::max(room_left, 0)) {
    failed_ = true;
  } else {
    length_ += n;
  }
}

int SentenceWriter::finish() {
  if (capacity_ <= 0) return 0;
  if (failed_) {
    std::memset(area_, ' ', static_cast<std::size_t>(capacity_));
    return capacity_;
  }
  if (length_ == 0) {
    area_[0] = '\0';
    return 0;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const int crc = nmea_calc_crc(area_ + 1, length_ - 1);
  char* tail = area_ + length_;
  tail[0] = '*';
  tail[1] = kHex[crc >> 4];
  tail[2] = kHex[crc & 0xf];
  tail[3] = '\r';
  tail[4] = '\n';
  tail[5] = '\0';
  return length_ + 5;
}

}  // namespace nmea::detail
