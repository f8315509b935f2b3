// The layout of an AIS message or application: its fields as (first bit, width, form, member),
// read out of the bits into a record and written back by the same walk.
#ifndef NMEAKIT_AIS_LAYOUT_H
#define NMEAKIT_AIS_LAYOUT_H

#include <cstdint>
#include <cstring>

#include "ais/bits.h"

namespace nmea::detail::ais {

enum Form : unsigned char { kUnsigned, kSigned, kText };

// A field: its first bit, its width in bits (a text's: six a character), its form, and the byte
// offset of its member (an int or unsigned, or a char array of width / 6 + 1) in the record.
struct FieldLayout {
  unsigned short start;
  unsigned char width;
  unsigned char form;
  unsigned short offset;
};

// The `count` fields at `fields`, out of `b` into the record at `base`.
inline void read_fields(const Bits& b, const FieldLayout* fields, int count, void* base) {
  auto* record = static_cast<unsigned char*>(base);
  for (int i = 0; i < count; ++i) {
    const FieldLayout& f = fields[i];
    unsigned char* member = record + f.offset;
    if (f.form == kText) {
      get_text(b, f.start, f.width / 6, reinterpret_cast<char*>(member));
    } else {
      const std::uint32_t v = f.form == kSigned
                                  ? static_cast<std::uint32_t>(get_signed(b, f.start, f.width))
                                  : get(b, f.start, f.width);
      std::memcpy(member, &v, sizeof v);  // an int or an unsigned: the same bytes
    }
  }
}

// The same fields, out of the record at `base` into the writer, spare bits as zeros.
inline void write_fields(Writer& w, const FieldLayout* fields, int count, const void* base) {
  const auto* record = static_cast<const unsigned char*>(base);
  for (int i = 0; i < count; ++i) {
    const FieldLayout& f = fields[i];
    if (w.count < f.start) w.put_bits(0, f.start - w.count);
    const unsigned char* member = record + f.offset;
    if (f.form == kText) {
      w.put_text(reinterpret_cast<const char*>(member), f.width / 6);
    } else {
      std::uint32_t v;
      std::memcpy(&v, member, sizeof v);
      if (f.form == kSigned) {
        w.put_signed(static_cast<std::int32_t>(v), f.width);
      } else {
        w.put(v, f.width);
      }
    }
  }
}

template <int N>
constexpr int size_of(const FieldLayout (&)[N]) {
  return N;
}
#define NMEA_AIS_READ(b, fields, record) read_fields(b, fields, size_of(fields), record)
#define NMEA_AIS_WRITE(w, fields, record) write_fields(w, fields, size_of(fields), record)

// Raw data from bit `start` up to `end`, at most `room_bits`, into `data`; its bits.
inline int read_data(const Bits& b, int start, int end, unsigned char* data, int room_bits) {
  int bits = end - start;
  if (bits < 0) bits = 0;
  if (bits > room_bits) bits = room_bits;
  const int bytes = (bits + 7) / 8;
  for (int i = 0; i < bytes; ++i) {
    const int width = bits - 8 * i >= 8 ? 8 : bits - 8 * i;
    data[i] = static_cast<unsigned char>(get(b, start + 8 * i, width) << (8 - width));
  }
  return bits;
}

inline void write_data(Writer& w, const unsigned char* data, int bits) {
  for (int i = 0; i < bits; i += 8) {
    const int width = bits - i >= 8 ? 8 : bits - i;
    w.put(static_cast<std::uint32_t>(data[i / 8]) >> (8 - width), width);
  }
}

// Decodes and encodes a message from and into bits (messages.cpp).
int decode_bits(const Bits& b, nmea_ais* m);
bool encode_bits(const nmea_ais* m, Writer& w);

}  // namespace nmea::detail::ais

#endif  // NMEAKIT_AIS_LAYOUT_H
