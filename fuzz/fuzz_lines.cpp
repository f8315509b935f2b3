// Every line of any bytes, with TAG blocks read: the line reader fed in chunks whose sizes
// come from the first byte and fed whole, the same bytes as a datagram, and each byte range
// as a TAG block. States and records are heap objects of their exact size. These hold, and a
// failure stops the run:
// - the handler hears each line once, and the counts take each line once;
// - every byte fed is in a line, between lines, or held of the line not yet ended;
// - the lines and counts do not depend on how the bytes are split;
// - a TAG block read is written again and read back to the same parameters;
// - the vessel's state keeps its tables within their sizes.
#include <nmea/lines.h>
#include <nmea/vessel.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// What the handler heard: each line's result, text and TAG block, in one string.
struct Heard {
  std::string log;
  long lines = 0;
  nmea_vessel vessel = {};  // every sentence merged into the vessel's state too
};

void hear(void* context, const nmea_line* line) {
  auto* heard = static_cast<Heard*>(context);
  ++heard->lines;
  heard->log += static_cast<char>('0' + line->result);
  // A stream drops a line too long as it goes, so its text is not there to hand over.
  if (line->text != nullptr && line->result != NMEA_READ_TOO_LONG) {
    heard->log.append(line->text, static_cast<std::size_t>(line->length));
  }
  if (line->trailer != nullptr) {
    heard->log += '|';
    heard->log.append(line->trailer, static_cast<std::size_t>(line->trailer_length));
  }
  heard->log += static_cast<char>('0' + line->tag_result + 2);
  if (line->tag != nullptr) heard->log.append(line->tag->source);
  check((line->result == NMEA_READ_OK) == (line->sentence != nullptr));
  if (line->sentence != nullptr) {
    nmea_vessel_merge(&heard->vessel, line->sentence);
    check(heard->vessel.transducer_count <= NMEA_VESSEL_TRANSDUCERS);
  }
  heard->log += '\n';
}

long counted(const nmea_reader& r) {
  return static_cast<long>(r.accepted) + r.bad_checksum + r.unknown_kind + r.malformed +
         r.too_long + r.proprietary + r.encapsulated;
}

bool accounts_for_every_byte(const nmea_reader& r) {
  return r.bytes_fed == r.bytes_in_lines + r.bytes_between +
                            static_cast<unsigned long long>(r.length > 0 ? r.length : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Chunks of 1 to 64 bytes, or of up to 505 for lines that one chunk carries most of.
  const int chunk = (data[0] & 0x40) != 0 ? 1 + (data[0] & 0x3f) * 8 : 1 + (data[0] & 0x3f);
  const int options = data[0] & 0x80 ? NMEA_READ_LENIENT : 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);

  auto tags = std::make_unique<nmea_tag_state>();
  nmea_reader reader;
  nmea_reader_init(&reader, options);
  nmea_reader_use_tags(&reader, tags.get());
  Heard chunked;
  for (int at = 0; at < length; at += chunk) {
    const int n = length - at < chunk ? length - at : chunk;
    nmea_reader_feed_lines(&reader, text + at, n, hear, &chunked);
  }
  check(accounts_for_every_byte(reader));
  check(chunked.lines == counted(reader));

  auto tags_once = std::make_unique<nmea_tag_state>();
  nmea_reader once;
  nmea_reader_init(&once, options);
  nmea_reader_use_tags(&once, tags_once.get());
  Heard whole;
  nmea_reader_feed_lines(&once, text, length, hear, &whole);
  check(whole.log == chunked.log);
  check(counted(once) == counted(reader) && once.tag_blocks == reader.tag_blocks &&
        once.bad_tag_blocks == reader.bad_tag_blocks &&
        once.bytes_in_lines == reader.bytes_in_lines);

  // As a datagram, its end ends its last line, as a line end ends the stream's.
  nmea_reader_feed_lines(&once, "\n", 1, hear, &whole);
  auto tags_datagram = std::make_unique<nmea_tag_state>();
  nmea_reader datagram;
  nmea_reader_init(&datagram, options);
  nmea_reader_use_tags(&datagram, tags_datagram.get());
  Heard read;
  auto bytes = std::make_unique<char[]>(static_cast<std::size_t>(length));
  std::memcpy(bytes.get(), text, static_cast<std::size_t>(length));
  nmea_reader_feed_datagram(&datagram, bytes.get(), length, hear, &read);
  check(accounts_for_every_byte(datagram));
  check(read.lines == counted(datagram));
  if (length < 6 || std::memcmp(text, NMEA_DATAGRAM_HEADER, 6) != 0) {
    check(read.log == whole.log && counted(datagram) == counted(once));
  }

  // The bytes as a TAG block: one read is written and read again the same.
  auto tag = std::make_unique<nmea_tag>();
  if (nmea_tag_read(bytes.get(), length, tag.get(), options) == NMEA_READ_OK) {
    char block[NMEA_READ_MAX + 1];
    const int n = nmea_tag_write(block, sizeof block, tag.get());
    if (n > 0) {
      auto again = std::make_unique<nmea_tag>();
      check(nmea_tag_read(block, n, again.get(), 0) == NMEA_READ_OK);
      check(again->present == tag->present && again->time == tag->time &&
            again->line == tag->line && again->group_id == tag->group_id &&
            std::strcmp(again->source, tag->source) == 0 &&
            std::strcmp(again->other, tag->other) == 0);
    }
  }
  return 0;
}
