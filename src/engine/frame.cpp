/*
 * Finds sentences in raw text and checks the frame of one before its fields are read. next_line
 * only locates a sentence and says how it ended, while frame verifies its checksum and address and
 * fills a Sentence. That Sentence points into the caller's text, which must outlive it. Neither
 * function keeps state between calls.
 */
#include "engine/frame.h"

#include <nmea/parse.h>

#include <cstring>

#include "engine/body_scan.h"
#include "engine/characters.h"

namespace nmea::detail {
namespace {

int hex_value(char c) {
  const int v = digit_value(c);
  // digit_value also knows letters past F, for larger radixes.
  return v < 16 ? v : -1;
}

}  // namespace

// Needs p < end, since *p is read before any search.
Line next_line(const char* p, const char* end) {
  // The next line usually starts with its "$": no search for it.
  const void* dollar = *p == '$' ? p : std::memchr(p, '$', static_cast<std::size_t>(end - p));
  if (dollar == nullptr) return {Line::none, end, end, end};
  const char* start = static_cast<const char*>(dollar);
  const bool fits = end - start <= NMEA_READ_MAX;
  // One byte past the limit, so a sentence of exactly NMEA_READ_MAX bytes still finds its stop.
  const char* bound = fits ? end : start + NMEA_READ_MAX + 1;
  // A stop right after the "$" first: each byte of a run of "$" is a sentence of its own.
  const char* stop = start + 1 < bound && (start[1] == '$' || start[1] == '\r' || start[1] == '\n')
                         ? start + 1
                         : find_sentence_stop(start + 1, bound);
  if (stop < bound) {
    if (*stop == '$') return {Line::cut, start, stop, stop};
    // The LF of a CR LF stays behind; the next search for "$" passes over it.
    return {Line::whole, start, stop, stop + 1};
  }
  if (fits) return {Line::open, start, end, end};
  // Everything before `bound` was already searched.
  stop = find_sentence_stop(bound, end);
  if (stop == end) return {Line::open_too_long, start, end, end};
  return {Line::too_long, start, stop, *stop == '$' ? stop : stop + 1};
}

int frame(const char* text, int length, int options, Sentence* s) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  if (length > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
  if (length < 2 || text[0] != '$') return NMEA_READ_MALFORMED;
  const bool starred = length >= 4 && text[length - 3] == '*';
  if (!starred && (options & NMEA_READ_LENIENT) == 0) return NMEA_READ_BAD_CHECKSUM;  // none
  const char* body = text + 1;
  // "$GPGGA,1*hh" has 11 bytes: 11 - 3 - 1 leaves 7, "GPGGA,1".
  const int n = (starred ? length - 3 : length) - 1;
  BodyScan scan = scan_body(body, n);
  if (starred) {
    const int high = hex_value(text[length - 2]);
    const int low = hex_value(text[length - 1]);
    if (high < 0 || low < 0 || scan.crc != static_cast<unsigned>(high * 16 + low)) {
      return NMEA_READ_BAD_CHECKSUM;
    }
  }
  if (scan.dollar) return NMEA_READ_MALFORMED;  // cut short by the next sentence
  // Clears the address's own comma from the masks, as Sentence::count() relies on. With no comma,
  // `fields` becomes n + 1 and the count 0.
  const int first_comma = take_comma(scan.low_commas, scan.high_commas);
  const int address_length = first_comma >= 0 ? first_comma : n;
  for (int i = 0; i < address_length; ++i) {
    if (!is_upper_or_digit(body[i])) return NMEA_READ_MALFORMED;
  }
  if (address_length != 5 || body[0] == 'P') return NMEA_READ_UNKNOWN_KIND;  // "P": proprietary
  *s = {body, n, address_length + 1, scan.low_commas, scan.high_commas};
  return NMEA_READ_OK;
}

}  // namespace nmea::detail
