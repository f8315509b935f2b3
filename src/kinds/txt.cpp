// TXT, text transmission: one sentence of a message of up to 99, linked by their identifier.
//   $GNTXT,01,01,02,u-blox AG - www.u-blox.com*4E
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

int read_txt_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_txt& r = out->as.txt;
  r = {};
  FieldReader f(s);
  constexpr std::uint64_t kTotal = 1ULL << 61, kNumber = 1ULL << 62, kIdentifier = 1ULL << 63;
  f.integer64(kTotal, &r.total);
  f.integer64(kNumber, &r.number);
  f.integer64(kIdentifier, &r.identifier);
  const std::uint64_t given = f.present64();
  f.forget(kTotal | kNumber | kIdentifier);
  if ((given & (kTotal | kNumber | kIdentifier)) != (kTotal | kNumber | kIdentifier) ||
      r.total < 1 || r.total > 99 || r.number < 1 || r.number > r.total || r.identifier < 0 ||
      r.identifier > 99) {
    f.reject();
  }
  f.rest(NMEA_HAS_TEXT, r.text, sizeof r.text, &r.length);  // commas belong to the text
  return f.finish64(&r.present);
}

// Sentences 1 to `total` of one identifier, in order, make the message; anything else starts
// it again or drops it.
void merge_txt_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_txt& r = s.as.txt;
  nmea_gnss_reading& m = g->reading;
  if (r.number == 1) {
    m.text_identifier = r.identifier;
    m.text_total = r.total;
    m.text_next = 1;
    m.text_length = 0;
  } else if (m.text_next != r.number || m.text_identifier != r.identifier ||
             m.text_total != r.total) {
    m.text_next = 0;
    return;
  }
  const int room = NMEA_GNSS_TEXT_MAX - m.text_length;
  const int n = r.length < room ? r.length : room;
  std::memcpy(m.text + m.text_length, r.text, static_cast<std::size_t>(n));
  m.text_length += n;
  m.text_next = r.number + 1;
  if (r.number < r.total) return;
  std::memcpy(g->text, m.text, static_cast<std::size_t>(m.text_length));
  g->text[m.text_length] = '\0';
  g->text_length = m.text_length;
  g->text_identifier = m.text_identifier;
  g->present |= NMEA_HAS_TEXT;
  m.text_next = 0;
}

}  // namespace nmea::detail
