// AIS from any bytes: the first byte's low three bits are the fill bits and the rest a payload,
// decoded, encoded and decoded again; the same bytes as lines through the line reader with its
// AIS reader and a table of vessels. Payloads and records are heap objects of their exact size,
// so that a read past one shows. These hold, and a failure stops the run:
// - a message decoded encodes, and what it encodes to decodes to a message that encodes to the
//   same payload (one round reaches a fixed point: a short field's padding is written out);
// - an application decoded encodes back into a message that encodes;
// - every message the reader hands over is decoded, and the table keeps at most its size.
#include <nmea/ais.h>
#include <nmea/lines.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

struct Heard {
  nmea_ais_vessels* vessels;
  long messages = 0;
  long long clock = 0;
};

void hear(void* context, const nmea_line* line) {
  auto* heard = static_cast<Heard*>(context);
  if (line->ais == nullptr) return;
  ++heard->messages;
  check(line->ais->type >= 1 && line->ais->type <= 27);
  nmea_ais_vessels_take(heard->vessels, line->ais, heard->clock += 1000);
  check(heard->vessels->count <= NMEA_AIS_VESSELS);
  nmea_ais_application app;
  nmea_ais_decode_application(line->ais, &app);
}

std::string encoded(const nmea_ais& m, int* fill) {
  char payload[NMEA_AIS_PAYLOAD_MAX + 1];
  const int n = nmea_ais_encode(&m, payload, NMEA_AIS_PAYLOAD_MAX, fill);
  return std::string(payload, static_cast<std::size_t>(n > 0 ? n : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int fill = data[0] & 7;
  const int length = static_cast<int>(size - 1);
  auto payload = std::make_unique<char[]>(size);
  std::memcpy(payload.get(), data + 1, size - 1);

  auto m = std::make_unique<nmea_ais>();
  if (nmea_ais_decode(payload.get(), length, fill, m.get()) == NMEA_AIS_OK) {
    int fill1 = 0;
    const std::string once = encoded(*m, &fill1);
    check(!once.empty());
    auto again = std::make_unique<nmea_ais>();
    check(nmea_ais_decode(once.data(), static_cast<int>(once.size()), fill1, again.get()) ==
          NMEA_AIS_OK);
    int fill2 = 0;
    check(encoded(*again, &fill2) == once && fill2 == fill1);

    nmea_ais_application app;
    if (nmea_ais_decode_application(m.get(), &app) != NMEA_AIS_APP_NONE) {
      auto back = std::make_unique<nmea_ais>(*m);
      if (nmea_ais_encode_application(&app, back.get()) == 1) {
        char a[NMEA_AIS_PAYLOAD_MAX + 1];
        int fill3 = 0;
        check(nmea_ais_encode(back.get(), a, NMEA_AIS_PAYLOAD_MAX, &fill3) > 0);
      }
    }
  }

  // The bytes as lines: the reader's messages, into the table of vessels.
  auto ais = std::make_unique<nmea_ais_reader>();
  auto vessels = std::make_unique<nmea_ais_vessels>();
  nmea_ais_vessels_init(vessels.get());
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_use_ais(&reader, ais.get());
  Heard heard{vessels.get()};
  nmea_reader_feed_lines(&reader, payload.get(), length, hear, &heard);
  nmea_reader_feed_lines(&reader, "\n", 1, hear, &heard);
  check(heard.messages == ais->messages);
  nmea_ais_vessels_expire(vessels.get(), heard.clock, 2000);
  return 0;
}
