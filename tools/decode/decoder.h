// One input read through the library: its lines, its receiver's state (nmea_gnss), its
// instruments (nmea_vessel) and its AIS messages, handed to the chosen format as they come.
#ifndef NMEA_DECODE_DECODER_H
#define NMEA_DECODE_DECODER_H

#include <nmea/ais.h>
#include <nmea/gnss.h>
#include <nmea/lines.h>
#include <nmea/tag.h>
#include <nmea/vessel.h>

#include <memory>
#include <string>

namespace nmea_decode {

class Decoder;

// A format: told of every line, of every sentence once it is merged, of every AIS message and
// of every fix epoch once it is complete.
// What a format reads of the lines besides their records: the receiver's state, the
// instruments', AIS messages. Each costs its merge or decoding on every line that has one.
struct Needs {
  bool gnss = true, vessel = true, ais = true;
  bool satellites = true;  // GSV's: where not, GSV lines are framed but not read
};

class Sink {
 public:
  virtual ~Sink() = default;
  virtual Needs needs() const { return {}; }
  // Every line, read or not, before its sentence is merged.
  virtual void line(Decoder&, const nmea_line&) {}
  // A sentence read, after the states took it.
  virtual void sentence(Decoder&, const nmea_line&) {}
  // An AIS message that the line completed.
  virtual void ais(Decoder&, const nmea_line&, const nmea_ais&) {}
  // The fix epoch is complete: the next sentence starts another, or the input ended.
  virtual void epoch(Decoder&) {}
  // The input ended.
  virtual void finish(Decoder&) {}
};

// The kinds seen in the epoch being read, a bit each (1 << kind).
using KindMask = unsigned long long;

class Decoder {
 public:
  // `source` names the input in messages and reports; `options` are NMEA_READ_ options.
  Decoder(std::string source, Sink& sink, int options);
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // A chunk of a stream.
  void feed(const char* bytes, int length);
  // One UDP datagram, IEC 61162-450 or plain lines.
  void feed_datagram(const char* bytes, int length);
  // The end of the input: the last epoch and the last line end.
  void finish();

  // The line number (from 1) of `line`, a line of the chunk being fed.
  long long line_number(const nmea_line& line);
  // Whether `line` (of the chunk being fed) ended in CR LF; lines of a datagram always count.
  bool ends_in_cr_lf(const nmea_line& line);

  const std::string& source() const { return source_; }
  // Bytes given to feed and feed_datagram.
  unsigned long long bytes() const { return bytes_; }
  const nmea_reader& reader() const { return reader_; }
  const nmea_ais_reader& ais_reader() const { return ais_; }
  const nmea_gnss& gnss() const { return gnss_; }
  const nmea_vessel& vessel() const { return vessel_; }
  // Fix epochs begun, and the kinds seen in the current one.
  long long epochs() const { return epochs_; }
  KindMask epoch_kinds() const { return epoch_kinds_; }
  // Ends reading: the lines after this one are not handed over.
  void stop() { stop_ = true; }
  bool stopped() const { return stop_; }

 private:
  static void on_line(void* context, const nmea_line* line);
  void take_chunk(const char* bytes, int length, bool datagram);
  void take(const nmea_line& line);

  std::string source_;
  Sink& sink_;
  Needs needs_;
  nmea_reader reader_;
  nmea_tag_state tags_;
  nmea_ais_reader ais_;
  nmea_gnss gnss_;
  nmea_vessel vessel_;
  long long epochs_ = 0;
  nmea_clock epoch_time_ = {};
  unsigned long long bytes_ = 0;
  KindMask epoch_kinds_ = 0;
  bool stop_ = false;
  // The chunk being fed, for line numbers and line ends.
  const char* chunk_ = nullptr;
  int chunk_length_ = 0;
  bool datagram_ = false;
  long long lines_before_chunk_ = 0;  // line ends in the chunks before this one
  const char* counted_to_ = nullptr;  // the chunk's bytes before it are counted
  long long counted_ = 0;             // line ends among them
};

}  // namespace nmea_decode

#endif  // NMEA_DECODE_DECODER_H
