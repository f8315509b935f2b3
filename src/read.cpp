// Reading sentences into nmea_info: one sentence of any kind through the table of kinds, a
// whole text, and the stream reader of bytes as they arrive.
#include <nmea/parse.h>

#include <cstring>

#include "engine/body_scan.h"
#include "engine/read/frame.h"
#include "engine/read/stream_reader.h"
#include "kinds/table.h"

using nmea::detail::Line;
using nmea::detail::next_line;
using nmea::detail::Sentence;

namespace {

// The codes and readers of the table of nmea_info's kinds.
constexpr auto kReaders =
    nmea::detail::columns(nmea::detail::kInfoKinds, &nmea::detail::InfoKind::code_number,
                          &nmea::detail::InfoKind::read_into);

// Reads a framed sentence into `info` through that table.
int read_framed(const Sentence& s, nmea_info* info) {
  if (s.start() != '$' || !s.talker_kind()) return nmea::detail::not_read(s);
  const unsigned code = s.kind_code();
  for (const auto& reader : kReaders.rows) {
    if (reader.first == code) return reader.second(s, info);
  }
  return NMEA_READ_UNKNOWN_KIND;
}

// Reads a sentence that next_line found, from the scan it made.
int read_line(const Line& line, nmea_info* info, int options) {
  Sentence s;
  const int framed = nmea::detail::frame_line(line, options, &s);
  return framed == NMEA_READ_OK ? read_framed(s, info) : framed;
}

}  // namespace

int nmea_parse(const char* text, int length, nmea_info* info, int options) {
  Sentence s;
  const int framed = nmea::detail::frame(text, length, options, &s);
  return framed == NMEA_READ_OK ? read_framed(s, info) : framed;
}

int nmea_parse_text(const char* text, int length, nmea_info* info, int options) {
  if (text == nullptr || length <= 0) return 0;
  // The text's end ends its last sentence, as a line end would.
  auto take = [&](const Line& line, int unread, int) {
    return unread >= 0 ? unread : read_line(line, info, options);
  };
  return nmea::detail::walk_text(nullptr, text, text + length, true, false, take);
}

void nmea_reader_init(nmea_reader* reader, int options) {
  std::memset(reader, 0, sizeof *reader);
  reader->options = options;
  reader->length = nmea::detail::kBetween;
  reader->line_start = 1;
}

// Complete sentences are read where they lie in the chunk; only a sentence that the chunk
// ends in is copied, to wait for the rest.
int nmea_reader_feed(nmea_reader* reader, const char* bytes, int length, nmea_info* info) {
  return nmea::detail::feed_reader(reader, bytes, length, [&](const Line& line, int unread, int) {
    return unread >= 0 ? unread : read_line(line, info, reader->options);
  });
}
