// TXT, text transmission: one sentence of a message of up to 99, linked by their identifier.
//   $GNTXT,01,01,02,u-blox AG - www.u-blox.com*4E
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {

namespace {

// The text of a sentence with its "^hh" codes decoded into `out` (which holds `n` bytes at
// least), and its length; a "^" without two hex digits after it stays as it is.
int decoded(const char* text, int n, char* out) {
  int length = 0;
  for (int i = 0; i < n; ++i) {
    const int high = i + 2 < n && text[i] == '^' ? hex_value(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low >= 0) {
      out[length++] = static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out[length++] = text[i];
    }
  }
  return length;
}

}  // namespace

int read_txt_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_txt& r = out->as.txt;
  r = {};
  FieldReader f(s);
  // The numbers frame the message: all three, within their ranges, or it is malformed.
  const bool total = f.integer(&r.total), number = f.integer(&r.number);
  const bool identifier = f.integer(&r.identifier);
  if (!total || !number || !identifier || r.total < 1 || r.total > 99 || r.number < 1 ||
      r.number > r.total || r.identifier < 0 || r.identifier > 99) {
    f.reject();
  }
  const char* text = nullptr;
  int length = 0;
  if (f.rest(&text, &length, NMEA_TXT_MAX)) {  // commas belong to the text
    r.length = decoded(text, length, r.text);
    r.text[r.length] = '\0';
    r.present |= NMEA_HAS_TEXT;
  }
  return f.result();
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
  const int length = r.length < 0 ? 0 : r.length > NMEA_TXT_MAX ? NMEA_TXT_MAX : r.length;
  const int n = length < room ? length : room;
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

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {
namespace {

// Whether NMEA reserves `c`, so that text carries it as "^hh" ("^" itself included).
bool reserved(unsigned char c) {
  return c < 0x20 || c > 0x7e || c == '$' || c == '*' || c == ',' || c == '!' || c == '\\' ||
         c == '^' || c == '~';
}

// The bytes that `c` takes in a sentence.
int width_of(unsigned char c) { return reserved(c) ? 3 : 1; }

}  // namespace

// $GNTXT,tt,nn,ii,text: the message in sentences of up to 61 characters, its escapes whole.
int write_txt_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_TXT, area, capacity);
  const nmea_gnss* g = o.g;
  const int length = g->text_length < 0                    ? 0
                     : g->text_length > NMEA_GNSS_TEXT_MAX ? NMEA_GNSS_TEXT_MAX
                                                           : g->text_length;
  // No sentence for no text: a TXT with an empty text is one readers reject.
  if (!holds(o, NMEA_HAS_TEXT) || length == 0) return out.finish();
  const auto* text = reinterpret_cast<const unsigned char*>(g->text);
  // Where each sentence's text ends.
  int total = 0;
  for (int at = 0, width = 0; at < length; ++at) {
    width += width_of(text[at]);
    if (width > NMEA_TXT_MAX) {
      ++total;
      width = width_of(text[at]);
    }
  }
  total += 1;
  if (total > 99) return out.finish();  // cannot be: 244 characters make at most 12
  int at = 0;
  for (int number = 1; number <= total && !out.full(); ++number) {
    int end = at;
    for (int width = 0; end < length && width + width_of(text[end]) <= NMEA_TXT_MAX; ++end) {
      width += width_of(text[end]);
    }
    out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
      put_address(w, o.talker, "TXT");
      put_digits(w, static_cast<std::uint64_t>(total), 2, ',');
      put_digits(w, static_cast<std::uint64_t>(number), 2, ',');
      const int identifier = g->text_identifier;
      if (identifier < 0 || identifier > 99) {
        w.fail();
        return w;
      }
      put_digits(w, static_cast<std::uint64_t>(identifier), 2, ',');
      w.put(',');
      for (int i = at; i < end; ++i) {
        const unsigned char c = text[i];
        if (!reserved(c)) {
          w.put(static_cast<char>(c));
          continue;
        }
        w.put('^');
        w.put("0123456789ABCDEF"[c >> 4]);
        w.put("0123456789ABCDEF"[c & 0xf]);
      }
      return w;
    });
    at = end;
  }
  return out.finish();
}

}  // namespace nmea::detail

using namespace nmea::detail;

int nmea_write_txt(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_txt_gnss);
}
