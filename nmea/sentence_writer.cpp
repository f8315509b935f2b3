#include <nmea/sentence_writer.h>

#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace nmea::detail {

// XOR of the bytes, sixteen at a time in two words: the bytes of the words fold into one at
// the end.
unsigned checksum(const char* bytes, int length) {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  int i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t words[2];
    std::memcpy(words, bytes + i, sizeof words);
    a ^= words[0];
    b ^= words[1];
  }
  if (i + 8 <= length) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    a ^= word;
    i += 8;
  }
  if (std::endian::native == std::endian::little && i < length && length >= 8) {
    // The last word again, overlapping: shifted so that only its unread bytes count.
    std::uint64_t word;
    std::memcpy(&word, bytes + length - 8, sizeof word);
    b ^= word >> (8 * (8 - (length - i)));
    i = length;
  }
  unsigned tail = 0;
  for (; i < length; ++i) tail ^= static_cast<unsigned char>(bytes[i]);
  return fold_bytes(a ^ b) ^ (tail & 0xff);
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

int SentenceWriter::finish(char* area, int capacity) const {
  if (area == nullptr || capacity <= 0) return 0;
  if (failed()) {
    std::memset(area, ' ', static_cast<std::size_t>(capacity));
    return capacity;
  }
  const int length = static_cast<int>(at_ - area);
  if (length == 0) {
    area[0] = '\0';
    return 0;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const unsigned crc = checksum(area + 1, length - 1);
  char* tail = at_;
  tail[0] = '*';
  tail[1] = kHex[crc >> 4];
  tail[2] = kHex[crc & 0xf];
  tail[3] = '\r';
  tail[4] = '\n';
  tail[5] = '\0';
  return length + 5;
}

}  // namespace nmea::detail
