// The formats of nmea-decode: what each makes of an input, and what comes before the first
// input's output and after the last.
#ifndef NMEA_DECODE_FORMATS_H
#define NMEA_DECODE_FORMATS_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "decoder.h"
#include "output.h"

namespace nmea_decode {

struct Settings {
  std::string format = "json";     // json, csv, gpx, geojson, nmea, stats, check
  std::string json_per = "epoch";  // json: a report per epoch, or per sentence
  bool unscaled = false;           // json: AIS values as transmitted
  std::string csv_per = "epoch";   // csv: a row per epoch, sentence or AIS message
  std::vector<std::string> columns;
  std::vector<std::string> kinds, talkers;  // nmea: the lines kept
  std::vector<unsigned> mmsi;
  std::string tags = "keep";  // nmea: keep, add or remove TAG blocks
  std::string tag_source = "nmeadecode";
  int version = 411;  // check: NMEA_VERSION_
  bool show_rejected = false;
  int read_options = 0;  // NMEA_READ_LENIENT
};

// What the inputs of one run share: the standard error's lines (whole, from any thread), and
// the violations that check found.
struct Shared {
  std::mutex mutex;
  std::atomic<long long> violations{0};
  void say(const std::string& line);
};

// The columns that csv knows for each --csv-per, and whether `name` is one.
const std::vector<std::string>& csv_columns(const std::string& per);
std::vector<std::string> default_csv_columns(const std::string& per);

// The names of the rules that check applies, with what each asks.
struct Rule {
  const char* name;
  const char* asks;
};
const std::vector<Rule>& check_rules();

void write_prologue(const Settings& s, Output& out);
void write_epilogue(const Settings& s, Output& out);

// The format's sink for one input, writing to `out`. Features of geojson are counted in
// `features`, so that the inputs written one after the other into one output are separated.
std::unique_ptr<Sink> make_sink(const Settings& s, Output& out, Shared& shared,
                                long long& features);

// Why a line was rejected, in words: "" for a line that was not.
const char* rejection(const nmea_line& line);

}  // namespace nmea_decode

#endif  // NMEA_DECODE_FORMATS_H
