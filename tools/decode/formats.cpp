/*
 * Picks the sink that turns one input into the chosen format, and writes the text that frames the
 * output of all inputs. make_sink matches the format's name to a maker and can wrap the result in
 * a sink that reports rejected lines before passing them on. Those reports go through Shared::say,
 * whose lock keeps lines from different threads whole. For gpx and geojson the prologue opens what
 * the epilogue closes, so a change to one needs the matching change in the other.
 */
#include "formats.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nmea_decode {

// Each format's sink, in its own file.
std::unique_ptr<Sink> make_json_sink(const Settings& s, Output& out);
std::unique_ptr<Sink> make_csv_sink(const Settings& s, Output& out);
std::unique_ptr<Sink> make_gpx_sink(const Settings& s, Output& out);
std::unique_ptr<Sink> make_geojson_sink(const Settings& s, Output& out, long long& features);
std::unique_ptr<Sink> make_nmea_sink(const Settings& s, Output& out);
std::unique_ptr<Sink> make_stats_sink(const Settings& s, Output& out);
std::unique_ptr<Sink> make_check_sink(const Settings& s, Output& out, Shared& shared);
void write_csv_header(const Settings& s, Output& out);

// Lines rejected, shown on standard error where --show-rejected asks, around every format.
class ShowRejected : public Sink {
 public:
  // Passes on the wrapped format's own needs; the default of Sink asks for everything and would
  // cost merging that the format does not use.
  Needs needs() const override { return inner_->needs(); }
  ShowRejected(std::unique_ptr<Sink> inner, Shared& shared)
      : inner_(std::move(inner)), shared_(shared) {}
  void line(Decoder& d, const nmea_line& l) override {
    const char* why = rejection(l);
    if (why[0] != '\0') {
      std::string text = d.source() + ":" + std::to_string(d.line_number(l)) + ": " + why;
      // The text is appended only where the line has one, by its length: "log.nmea:3: bad
      // checksum: " and then the line.
      if (l.text != nullptr) text += ": " + std::string(l.text, static_cast<std::size_t>(l.length));
      shared_.say(text);
    }
    inner_->line(d, l);
  }
  void sentence(Decoder& d, const nmea_line& l) override { inner_->sentence(d, l); }
  void ais(Decoder& d, const nmea_line& l, const nmea_ais& m) override { inner_->ais(d, l, m); }
  void epoch(Decoder& d) override { inner_->epoch(d); }
  void finish(Decoder& d) override { inner_->finish(d); }

 private:
  std::unique_ptr<Sink> inner_;
  Shared& shared_;
};

void Shared::say(const std::string& line) {
  const std::lock_guard<std::mutex> hold(mutex);
  std::string text = line + "\n";
  const char* at = text.data();
  std::size_t left = text.size();
  // A write may take only part of the text, so the loop goes on from where it stopped, with the
  // lock still held.
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard error is gone: nothing left to tell it
    at += n;
    left -= static_cast<std::size_t>(n);
  }
}

const char* rejection(const nmea_line& line) {
  switch (line.result) {
    case NMEA_READ_BAD_CHECKSUM: return "bad checksum";
    case NMEA_READ_MALFORMED: return "malformed";
    case NMEA_READ_TOO_LONG: return "too long";
    default: break;
  }
  // Reached only when the sentence itself was not rejected, so a line with both a bad checksum and
  // a bad TAG block is reported as "bad checksum".
  if (line.tag_result != NMEA_LINE_NO_TAG && line.tag_result != NMEA_LINE_TAG_NOT_READ &&
      line.tag_result != NMEA_READ_OK) {
    return "bad TAG block";
  }
  return "";
}

void write_prologue(const Settings& s, Output& out) {
  if (s.format == "gpx") {
    out.put(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"nmea-decode\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n");
  } else if (s.format == "geojson") {
    out.put("{\"type\":\"FeatureCollection\",\"features\":[\n");
  } else if (s.format == "csv") {
    write_csv_header(s, out);
  }
}

void write_epilogue(const Settings& s, Output& out) {
  if (s.format == "gpx") {
    out.put("</gpx>\n");
  } else if (s.format == "geojson") {
    // With no features written, the array holds only line breaks and is still valid JSON.
    out.put("\n]}\n");
  }
}

std::unique_ptr<Sink> make_sink(const Settings& s, Output& out, Shared& shared,
                                long long& features) {
  std::unique_ptr<Sink> sink;
  if (s.format == "json") sink = make_json_sink(s, out);
  if (s.format == "csv") sink = make_csv_sink(s, out);
  if (s.format == "gpx") sink = make_gpx_sink(s, out);
  if (s.format == "geojson") sink = make_geojson_sink(s, out, features);
  if (s.format == "nmea") sink = make_nmea_sink(s, out);
  if (s.format == "stats") sink = make_stats_sink(s, out);
  if (s.format == "check") sink = make_check_sink(s, out, shared);
  // An unknown format leaves sink null, and null is returned unwrapped because ShowRejected calls
  // its inner sink without a test.
  if (sink && s.show_rejected) sink = std::make_unique<ShowRejected>(std::move(sink), shared);
  return sink;
}

}  // namespace nmea_decode
