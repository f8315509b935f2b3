// The multi-constellation reader on any bytes: the stream reader into nmea_gnss fed in chunks
// whose sizes come from the first byte, fed whole, the whole-text entry, the per-sentence
// handler, and one sentence read and merged. The states are heap objects of their exact size,
// so that a write past the satellite entries is caught. Whatever the bytes, these hold, and a
// failure stops the run:
// - the state and the counts do not depend on how the bytes are split;
// - the whole-text entry merges what the stream reader does, given a line end at the end, and
//   so does merging what the handler is handed;
// - a sentence that is rejected changes nothing in the state;
// - the counts in the state stay within its arrays.
#include <nmea/gnss.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

bool same(const nmea_gnss& a, const nmea_gnss& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_bounds(const nmea_gnss& g) {
  check(g.satellite_count >= 0 && g.satellite_count <= NMEA_GNSS_MAX_SATELLITES);
  check(g.distinct_satellites >= 0 && g.distinct_satellites <= g.satellite_count);
  check(g.text_length >= 0 && g.text_length <= NMEA_GNSS_TEXT_MAX && g.text[g.text_length] == 0);
  check(g.reading.pending.count >= 0 && g.reading.pending.count <= 40);
}

struct Handed {
  nmea_gnss state;
  int read;
};

void merge_handed(void* context, const nmea_sentence* s, int result) {
  auto* handed = static_cast<Handed*>(context);
  check((s != nullptr) == (result == NMEA_READ_OK));
  if (s == nullptr) return;
  if (s->kind <= NMEA_KIND_DTM) ++handed->read;  // the kinds that merge into nmea_gnss
  nmea_gnss_merge(s, &handed->state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int chunk = data[0] % 32 + 1;
  const int options = data[0] & 0x80 ? NMEA_READ_LENIENT : 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);

  auto chunked = std::make_unique<nmea_gnss>();
  nmea_gnss_init(chunked.get());
  nmea_reader reader;
  nmea_reader_init(&reader, options);
  int merged = 0;
  for (int at = 0; at < length; at += chunk) {
    const int n = length - at < chunk ? length - at : chunk;
    merged += nmea_reader_feed_gnss(&reader, text + at, n, chunked.get());
  }
  merged += nmea_reader_feed_gnss(&reader, "\n", 1, chunked.get());
  check(merged == reader.accepted);
  check_bounds(*chunked);

  auto whole = std::make_unique<nmea_gnss>();
  nmea_gnss_init(whole.get());
  nmea_reader once;
  nmea_reader_init(&once, options);
  nmea_reader_feed_gnss(&once, text, length, whole.get());
  nmea_reader_feed_gnss(&once, "\n", 1, whole.get());
  check(std::memcmp(&once, &reader, offsetof(nmea_reader, buffer)) == 0);  // the counts
  check(same(*whole, *chunked));

  auto from_text = std::make_unique<nmea_gnss>();
  nmea_gnss_init(from_text.get());
  check(nmea_gnss_parse_text(text, length, from_text.get(), options) == merged);
  check(same(*from_text, *whole));

  auto handed = std::make_unique<Handed>();
  nmea_gnss_init(&handed->state);
  handed->read = 0;
  nmea_reader_init(&once, options);
  nmea_reader_feed_sentences(&once, text, length, merge_handed, handed.get());
  nmea_reader_feed_sentences(&once, "\n", 1, merge_handed, handed.get());
  check(handed->read == merged);
  check(same(handed->state, *whole));

  // The bytes as one sentence, into the state the text left.
  const auto before = std::make_unique<nmea_gnss>(*whole);
  if (nmea_gnss_parse(text, length, whole.get(), options) != NMEA_READ_OK) {
    check(same(*whole, *before));
  }
  check_bounds(*whole);
  return 0;
}
