// The bits of an AIS payload: unarmored from its characters, six bits each, most significant
// first; read as fields of any width, signed or not, and as six-bit text; and written back.
#ifndef NMEAKIT_AIS_BITS_H
#define NMEAKIT_AIS_BITS_H

#include <nmea/ais.h>

#include <cstdint>
#include <cstring>

#include "engine/portability.h"

namespace nmea::detail::ais {

// A message's bits, with zero bytes after them, so that a field that runs past the end reads
// zeros (and a read of eight bytes never leaves the array).
struct Bits {
  static constexpr int kBytes = (NMEA_AIS_MESSAGE_BITS + 7) / 8;
  unsigned char bytes[kBytes + 8];
  int count;  // bits
  bool bad_characters;
};

// The six bits of each armored character as gpsd reads them (the code less 48, and less 8 more
// above 40), with 0x40 set for a character outside the two runs of the armoring ("0" to "W",
// "`" to "w"). A table: a load in place of the comparisons of each character.
struct SixbitTable {
  unsigned char value[256];
};
constexpr SixbitTable make_sixbit_table() {
  SixbitTable t{};
  for (int code = 0; code < 256; ++code) {
    int v = code - 48;
    if (v > 40) v -= 8;
    const bool bad = code < '0' || code > 'w' || (code > 'W' && code < '`');
    t.value[code] =
        static_cast<unsigned char>((static_cast<unsigned>(v) & 0x3f) | (bad ? 0x40 : 0));
  }
  return t;
}
inline constexpr SixbitTable kSixbit = make_sixbit_table();

// Unarmors `length` characters less `fill` bits into `out`; false where they hold more bits
// than a message may.
inline bool unarmor(const char* payload, int length, int fill, Bits* out) {
  if (length < 0 || length * 6 > NMEA_AIS_MESSAGE_BITS + 5) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(payload);
  unsigned bad = 0;
  int at = 0, i = 0;
  // Four characters make three bytes: no carry from one group to the next (a third of the
  // instructions of a character at a time).
  for (; i + 4 <= length; i += 4) {
    const unsigned a = kSixbit.value[in[i]], b = kSixbit.value[in[i + 1]];
    const unsigned c = kSixbit.value[in[i + 2]], d = kSixbit.value[in[i + 3]];
    bad |= a | b | c | d;
    const std::uint32_t group = (a & 0x3f) << 18 | (b & 0x3f) << 12 | (c & 0x3f) << 6 | (d & 0x3f);
    out->bytes[at] = static_cast<unsigned char>(group >> 16);
    out->bytes[at + 1] = static_cast<unsigned char>(group >> 8);
    out->bytes[at + 2] = static_cast<unsigned char>(group);
    at += 3;
  }
  std::uint32_t accumulator = 0;
  int held = 0;
  for (; i < length; ++i) {
    const unsigned v = kSixbit.value[in[i]];
    bad |= v;
    accumulator = accumulator << 6 | (v & 0x3f);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out->bytes[at++] = static_cast<unsigned char>(accumulator >> held);
    }
  }
  if (held > 0) out->bytes[at++] = static_cast<unsigned char>(accumulator << (8 - held));
  out->bad_characters = (bad & 0x40) != 0;
  std::memset(out->bytes + at, 0, sizeof out->bytes - static_cast<std::size_t>(at));
  out->count = length * 6 - (fill > 0 ? fill : 0);
  if (out->count < 0) out->count = 0;
  // The fill bits are zeros of the message, not of its last character's value.
  if (fill > 0 && out->count < length * 6) {
    const int last = out->count / 8, kept = out->count % 8;
    out->bytes[last] &= static_cast<unsigned char>(0xff00 >> kept);
    std::memset(out->bytes + last + 1, 0, sizeof out->bytes - static_cast<std::size_t>(last) - 1);
  }
  return true;
}

// `width` bits (1 to 32) from bit `start`, below NMEA_AIS_MESSAGE_BITS: zeros past the message
// (unarmor leaves its bytes zero past its bits), as gpsd reads a field that the message ends in.
inline std::uint32_t get(const Bits& b, int start, int width) {
  // Eight bytes from the field's first: any field of 32 bits at any bit offset.
  const std::uint64_t word = nmea::detail::load_big_endian64(b.bytes + start / 8);
  return static_cast<std::uint32_t>((word << (start % 8)) >> (64 - width));
}

inline std::int32_t get_signed(const Bits& b, int start, int width) {
  const std::uint32_t v = get(b, start, width);
  const std::uint32_t sign = std::uint32_t{1} << (width - 1);
  return static_cast<std::int32_t>((v ^ sign) - sign);
}

// `chars` six-bit characters from bit `start` into `out` (room for chars + 1), decoded as
// gpsd does: up to the first "@", without the spaces at its end.
inline void get_text(const Bits& b, int start, int chars, char* out) {
  int n = 0;
  for (int i = 0; i < chars; ++i) {
    const unsigned v = get(b, start + 6 * i, 6);
    if (v == 0) break;  // "@": the end
    out[n++] = static_cast<char>(v < 32 ? v + 64 : v);
  }
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
}

// The bits of a message being written.
struct Writer {
  unsigned char bytes[Bits::kBytes + 8] = {};
  int count = 0;
  bool ok = true;

  // `width` bits of `value`, which must fit them.
  void put(std::uint32_t value, int width) {
    if (width < 32 && (value >> width) != 0) ok = false;
    put_bits(value, width);
  }
  void put_signed(std::int32_t value, int width) {
    const std::int32_t most = static_cast<std::int32_t>((std::uint32_t{1} << (width - 1)) - 1);
    if (value > most || value < -most - 1) ok = false;
    put_bits(static_cast<std::uint32_t>(value) &
                 static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1),
             width);
  }
  // `chars` characters of `text`, "@" after its end; false for a character six bits cannot hold.
  void put_text(const char* text, int chars) {
    int i = 0;
    for (; i < chars && text[i] != '\0'; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 64 && c < 96) {
        put_bits(c - 64u, 6);
      } else if (c >= 32 && c < 64) {
        put_bits(c, 6);
      } else {
        ok = false;
        put_bits(0, 6);
      }
    }
    if (i == chars && text[i] != '\0') ok = false;  // longer than the field
    for (; i < chars; ++i) put_bits(0, 6);
  }
  // `width` bits, the low 32 of them `value`'s and any above zero (a run of spare bits).
  void put_bits(std::uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      if (count >= NMEA_AIS_MESSAGE_BITS) {
        ok = false;
        return;
      }
      if (i < 32 && ((value >> i) & 1u) != 0) {
        bytes[count / 8] |= static_cast<unsigned char>(0x80 >> (count % 8));
      }
      ++count;
    }
  }
  // The armored characters of the bits: padded with zeros to a whole character.
  int armor(char* out, int capacity, int* fill) const {
    const int chars = (count + 5) / 6;
    if (chars + 1 > capacity) return 0;
    Bits b;
    std::memcpy(b.bytes, bytes, sizeof bytes);
    b.count = chars * 6;
    for (int i = 0; i < chars; ++i) {
      const unsigned v = get(b, 6 * i, 6);
      out[i] = static_cast<char>(v < 40 ? v + 48 : v + 56);
    }
    out[chars] = '\0';
    *fill = chars * 6 - count;
    return chars;
  }
};

}  // namespace nmea::detail::ais

#endif  // NMEAKIT_AIS_BITS_H
