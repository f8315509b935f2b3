// The reading direction on any bytes: the stream reader fed in chunks whose sizes come from
// the first byte, the whole-text entry, and each kind's reader. The state is a heap object of
// its exact size, so that a write past its satellite slots is caught.
#include <nmea/parse.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int chunk = data[0] % 32 + 1;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);

  auto info = std::make_unique<nmea_info>();
  nmea_reader reader;
  nmea_reader_init(&reader, data[0] & 0x80 ? NMEA_READ_LENIENT : 0);
  int accepted = 0;
  for (int at = 0; at < length; at += chunk) {
    accepted +=
        nmea_reader_feed(&reader, text + at, length - at < chunk ? length - at : chunk, info.get());
  }
  if (accepted != reader.accepted || reader.length > NMEA_READ_MAX + 1) __builtin_trap();

  auto again = std::make_unique<nmea_info>();
  nmea_parse_text(text, length, again.get(), NMEA_READ_LENIENT);

  nmea_gpgga gga;
  nmea_gpgsa gsa;
  nmea_gpgsv gsv;
  nmea_gprmc rmc;
  nmea_gpvtg vtg;
  if (nmea_parse_GPGGA(text, length, &gga, 0) == NMEA_READ_OK) nmea_GPGGA2info(&gga, again.get());
  if (nmea_parse_GPGSA(text, length, &gsa, 0) == NMEA_READ_OK) nmea_GPGSA2info(&gsa, again.get());
  if (nmea_parse_GPGSV(text, length, &gsv, 0) == NMEA_READ_OK) nmea_GPGSV2info(&gsv, again.get());
  if (nmea_parse_GPRMC(text, length, &rmc, 0) == NMEA_READ_OK) nmea_GPRMC2info(&rmc, again.get());
  if (nmea_parse_GPVTG(text, length, &vtg, 0) == NMEA_READ_OK) nmea_GPVTG2info(&vtg, again.get());
  return 0;
}
