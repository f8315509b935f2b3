// The reading direction on any bytes: the stream reader fed in chunks whose sizes come from
// the first byte, fed whole, the whole-text entry, and each kind's reader. The states are heap
// objects of their exact size, so that a write past the satellite slots is caught. Whatever
// the bytes, these hold, and a failure stops the run:
// - every byte fed is in a line counted, between lines, or held of the line not yet ended;
// - the state and the counts do not depend on how the bytes are split;
// - the whole-text entry merges what the stream reader does, given a line end at the end.
#include <nmea/parse.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// The counts of two readers are the same, and so are their unfinished lines.
bool same_counts(const nmea_reader& a, const nmea_reader& b) {
  return std::memcmp(&a, &b, offsetof(nmea_reader, buffer)) == 0 &&
         a.proprietary == b.proprietary && a.encapsulated == b.encapsulated &&
         a.tag_blocks == b.tag_blocks && a.bad_tag_blocks == b.bad_tag_blocks &&
         a.bytes_fed == b.bytes_fed && a.bytes_in_lines == b.bytes_in_lines &&
         a.bytes_between == b.bytes_between &&
         (a.length <= 0 ||
          std::memcmp(a.buffer, b.buffer, static_cast<std::size_t>(a.length)) == 0);
}

bool accounts_for_every_byte(const nmea_reader& r) {
  return r.bytes_fed == r.bytes_in_lines + r.bytes_between +
                            static_cast<unsigned long long>(r.length > 0 ? r.length : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int chunk = data[0] % 32 + 1;
  const int options = data[0] & 0x80 ? NMEA_READ_LENIENT : 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);

  auto chunked = std::make_unique<nmea_info>();
  nmea_reader reader;
  nmea_reader_init(&reader, options);
  int accepted = 0;
  for (int at = 0; at < length; at += chunk) {
    const int n = length - at < chunk ? length - at : chunk;
    accepted += nmea_reader_feed(&reader, text + at, n, chunked.get());
  }
  check(accepted == reader.accepted);
  check(reader.length >= -2 && reader.length <= NMEA_READ_LINE_MAX);
  check(accounts_for_every_byte(reader));

  auto whole = std::make_unique<nmea_info>();
  nmea_reader once;
  nmea_reader_init(&once, options);
  nmea_reader_feed(&once, text, length, whole.get());
  check(same_counts(once, reader));
  check(std::memcmp(whole.get(), chunked.get(), sizeof(nmea_info)) == 0);

  // The stream reader waits for the line end that the text's end gives the whole-text entry.
  nmea_reader_feed(&once, "\n", 1, whole.get());
  check(accounts_for_every_byte(once));
  auto from_text = std::make_unique<nmea_info>();
  check(nmea_parse_text(text, length, from_text.get(), options) == once.accepted);
  check(std::memcmp(from_text.get(), whole.get(), sizeof(nmea_info)) == 0);

  nmea_gpgga gga;
  nmea_gpgsa gsa;
  nmea_gpgsv gsv;
  nmea_gprmc rmc;
  nmea_gpvtg vtg;
  auto again = std::make_unique<nmea_info>();
  if (nmea_parse_GPGGA(text, length, &gga, 0) == NMEA_READ_OK) nmea_GPGGA2info(&gga, again.get());
  if (nmea_parse_GPGSA(text, length, &gsa, 0) == NMEA_READ_OK) nmea_GPGSA2info(&gsa, again.get());
  if (nmea_parse_GPGSV(text, length, &gsv, 0) == NMEA_READ_OK) nmea_GPGSV2info(&gsv, again.get());
  if (nmea_parse_GPRMC(text, length, &rmc, 0) == NMEA_READ_OK) nmea_GPRMC2info(&rmc, again.get());
  if (nmea_parse_GPVTG(text, length, &vtg, 0) == NMEA_READ_OK) nmea_GPVTG2info(&vtg, again.get());
  return 0;
}
