#include "decoder.h"

#include <algorithm>
#include <cstring>

namespace nmea_decode {
namespace {

// The fix time a sentence gives, which starts a new epoch where it differs from the current
// one's (as nmea_gnss counts epochs: GGA, RMC, GNS and GLL).
const nmea_clock* fix_time(const nmea_sentence& s) {
  switch (s.kind) {
    case NMEA_KIND_GGA: return (s.as.gga.present & NMEA_HAS_TIME) ? &s.as.gga.time : nullptr;
    case NMEA_KIND_RMC: return (s.as.rmc.present & NMEA_HAS_TIME) ? &s.as.rmc.time : nullptr;
    case NMEA_KIND_GNS: return (s.as.gns.present & NMEA_HAS_TIME) ? &s.as.gns.time : nullptr;
    case NMEA_KIND_GLL: return (s.as.gll.present & NMEA_HAS_TIME) ? &s.as.gll.time : nullptr;
    default: return nullptr;
  }
}

bool same_time(const nmea_clock& a, const nmea_clock& b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
         a.millisecond == b.millisecond;
}

long long count_line_ends(const char* from, const char* to) {
  long long n = 0;
  while (from < to) {
    const void* found = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
    if (found == nullptr) break;
    ++n;
    from = static_cast<const char*>(found) + 1;
  }
  return n;
}

// GSV taken as read and left unread, for a format that reports no satellites: its reading and
// merging were a fifth of such a run.
int leave_unread(const nmea_fields*, nmea_sentence*, void*) { return NMEA_READ_OK; }
constexpr nmea_kind_reader kUnreadSatellites[] = {{"GSV", NMEA_KIND_CUSTOM, leave_unread, nullptr}};

}  // namespace

Decoder::Decoder(std::string source, Sink& sink, int options)
    : source_(std::move(source)), sink_(sink), needs_(sink.needs()) {
  nmea_reader_init(&reader_, options);
  nmea_reader_use_tags(&reader_, &tags_);
  nmea_ais_reader_init(&ais_);
  if (needs_.ais) nmea_reader_use_ais(&reader_, &ais_);
  if (!needs_.satellites) {
    reader_.kinds = kUnreadSatellites;
    reader_.kind_count = 1;
  }
  nmea_gnss_init(&gnss_);
  nmea_vessel_init(&vessel_);
}

void Decoder::feed(const char* bytes, int length) { take_chunk(bytes, length, false); }

void Decoder::feed_datagram(const char* bytes, int length) { take_chunk(bytes, length, true); }

void Decoder::take_chunk(const char* bytes, int length, bool datagram) {
  if (stop_ || length <= 0) return;
  bytes_ += static_cast<unsigned>(length);
  chunk_ = bytes;
  chunk_length_ = length;
  datagram_ = datagram;
  counted_to_ = bytes;
  counted_ = 0;
  if (datagram) {
    nmea_reader_feed_datagram(&reader_, bytes, length, on_line, this);
  } else {
    nmea_reader_feed_lines(&reader_, bytes, length, on_line, this);
  }
  lines_before_chunk_ += counted_ + count_line_ends(counted_to_, bytes + length);
  // A datagram's lines are numbered on, one past its last line end.
  if (datagram && bytes[length - 1] != '\n') ++lines_before_chunk_;
  chunk_ = nullptr;
}

void Decoder::finish() {
  if (!stop_) {
    // A last line without its line end is read as the reader reads one: its end is the input's.
    if (reader_.length > 0) {
      static const char kEnd[] = "\n";
      chunk_ = kEnd;
      chunk_length_ = 0;
      counted_to_ = kEnd;
      counted_ = 0;
      datagram_ = false;
      nmea_reader_feed_lines(&reader_, kEnd, 1, on_line, this);
      chunk_ = nullptr;
    }
  }
  if (epochs_ > 0) sink_.epoch(*this);
  sink_.finish(*this);
}

long long Decoder::line_number(const nmea_line& line) {
  const char* at = line.text;
  if (chunk_ != nullptr && at != nullptr && at >= chunk_ && at <= chunk_ + chunk_length_) {
    if (at > counted_to_) {
      counted_ += count_line_ends(counted_to_, at);
      counted_to_ = at;
    }
    return lines_before_chunk_ + counted_ + 1;
  }
  // A line that began in an earlier chunk (the reader held it): every line end before it was
  // in those chunks.
  return lines_before_chunk_ + 1;
}

bool Decoder::ends_in_cr_lf(const nmea_line& line) {
  if (datagram_ || chunk_ == nullptr) return true;
  const char* end = chunk_ + chunk_length_;
  const char* at = nullptr;
  if (line.text != nullptr && line.text >= chunk_ && line.text < end) {
    at = line.text + line.length;
    if (line.trailer != nullptr && line.trailer >= chunk_ && line.trailer < end) {
      at = line.trailer + line.trailer_length;
    }
  } else {
    // Begun in an earlier chunk: it ends at this chunk's first CR or LF.
    at = std::find_if(chunk_, end, [](char c) { return c == '\r' || c == '\n'; });
  }
  if (chunk_length_ == 0) return false;  // ended by the end of the input
  if (at + 1 < end) return at[0] == '\r' && at[1] == '\n';
  // A CR that ends the chunk: its LF is the next chunk's first byte, or the line has none.
  return at < end && at[0] == '\r';
}

void Decoder::on_line(void* context, const nmea_line* line) {
  static_cast<Decoder*>(context)->take(*line);
}

void Decoder::take(const nmea_line& line) {
  if (stop_) return;
  sink_.line(*this, line);
  if (line.result == NMEA_READ_OK) {
    const nmea_sentence& s = *line.sentence;
    if (const nmea_clock* t = fix_time(s)) {
      if (epochs_ == 0 || !same_time(*t, epoch_time_)) {
        if (epochs_ > 0) sink_.epoch(*this);
        ++epochs_;
        epoch_kinds_ = 0;
        epoch_time_ = *t;
      }
    }
    if (s.kind < 64) epoch_kinds_ |= 1ULL << s.kind;
    if (needs_.gnss) nmea_gnss_merge(&s, &gnss_);
    if (needs_.vessel) nmea_vessel_merge(&vessel_, &s);
    sink_.sentence(*this, line);
  }
  if (line.ais != nullptr) sink_.ais(*this, line, *line.ais);
}

}  // namespace nmea_decode
