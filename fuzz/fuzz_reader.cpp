// The reading direction on any bytes: the stream reader fed in chunks whose sizes come from
// the first byte, fed whole, the whole-text entry, and each kind's reader. The states are heap
// objects of their exact size, so that a write past the satellite slots is caught. Whatever
// the bytes, these hold, and a failure stops the run:
// - each "$" starts one sentence, which the counts take once it ends;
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

long counted(const nmea_reader& r) {
  return static_cast<long>(r.accepted) + r.bad_checksum + r.unknown_kind + r.malformed + r.too_long;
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
  check(reader.length >= -1 && reader.length <= NMEA_READ_MAX + 1);
  long dollars = 0;
  for (int i = 0; i < length; ++i) dollars += text[i] == '$';
  check(counted(reader) + (reader.length >= 0 ? 1 : 0) == dollars);

  auto whole = std::make_unique<nmea_info>();
  nmea_reader once;
  nmea_reader_init(&once, options);
  nmea_reader_feed(&once, text, length, whole.get());
  check(std::memcmp(&once, &reader, offsetof(nmea_reader, buffer)) == 0);  // counts and length
  check(once.length < 0 || once.length > NMEA_READ_MAX ||
        std::memcmp(once.buffer, reader.buffer, static_cast<std::size_t>(once.length)) == 0);
  check(std::memcmp(whole.get(), chunked.get(), sizeof(nmea_info)) == 0);

  // The stream reader waits for the line end that the text's end gives the whole-text entry.
  nmea_reader_feed(&once, "\n", 1, whole.get());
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
