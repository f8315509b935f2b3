// Runs one writer or reader a fixed number of times, for counting its instructions under
// valgrind --tool=callgrind --toggle-collect=run_batches (see scripts/instructions):
//   nmea_instruction_count ours|vsnprintf|read demo|rich    nmea_generate, its vsnprintf
//                                                            reference, or reading its batch
//   nmea_instruction_count write|write-snprintf 411|410|230  nmea_write, or the snprintf
//                                                            writer, every kind, of the
//                                                            four-constellation state
//   nmea_instruction_count gnss-stream|gnss-text|sentences|info-text logs
//                                                            the twelve receiver logs through
//                                                            the stream reader into nmea_gnss,
//                                                            nmea_gnss_parse_text, the stream
//                                                            reader with an empty handler, and
//                                                            nmea_parse_text into nmea_info
//   nmea_instruction_count instruments log                     the plotter's log through the line
//                                                            reader into nmea_vessel and
//                                                            nmea_gnss
//   nmea_instruction_count ais sample                          gpsd's AIS sample through the
//                                                            line reader with its AIS reader
//                                                            and the table of vessels
// It prints the runs and, for the logs, the sentences of one run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nmea/ais.h>
#include <nmea/lines.h>
#include <nmea/vessel.h>

#include "gnss_states.h"
#include "reference_gnss_writer.h"
#include "reference_writer.h"
#include "states.h"

namespace {

constexpr int kBatches = 1000;
constexpr int kLogRuns = 20;

using Generate = int (*)(char*, int, const nmea_info*, int);

int write_batches(Generate generate, const nmea_info* info) {
  char area[4096];
  int total = 0;
  for (int i = 0; i < kBatches; ++i) total += generate(area, sizeof area, info, NMEA_MASK_ALL);
  return total;
}

int read_batches(const char* text, int length) {
  nmea_info info = {};
  int total = 0;
  for (int i = 0; i < kBatches; ++i) total += nmea_parse_text(text, length, &info, 0);
  return total;
}

// The twelve logs one after the other, each ending in a line end.
std::string logs() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(NMEA_BENCH_LOGS)) {
    if (entry.path().extension() == ".log") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::string all;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    all += content.str();
    if (!all.empty() && all.back() != '\n') all += "\r\n";
  }
  return all;
}

void ignore(void*, const nmea_sentence*, int) {}

// What one mode reads from the logs.
struct Logs {
  std::string text;
  nmea_gnss* gnss;
  nmea_info* info;
};

}  // namespace

// Not inline and with C linkage, so that callgrind can collect exactly these functions.
extern "C" __attribute__((noinline)) int run_batches(const char* mode, const nmea_info* info) {
  if (std::strcmp(mode, "read") == 0) {
    char batch[4096];
    const int n = nmea_generate(batch, sizeof batch, info, NMEA_MASK_ALL);
    return read_batches(batch, n);  // the generation once, the reading kBatches times
  }
  const bool ours = std::strcmp(mode, "ours") == 0;
  return write_batches(ours ? nmea_generate : nmea_reference::reference_generate, info);
}

extern "C" __attribute__((noinline)) int run_writes(const nmea_gnss* g,
                                                    const nmea_write_options* options,
                                                    bool reference) {
  char area[8192];
  int total = 0;
  for (int i = 0; i < kBatches; ++i) {
    total += reference
                 ? nmea_reference::reference_write(area, sizeof area, g, NMEA_WRITE_ALL, options)
                 : nmea_write(area, sizeof area, g, NMEA_WRITE_ALL, options, nullptr);
  }
  return total;
}

extern "C" __attribute__((noinline)) int run_logs(const char* mode, Logs* logs) {
  const char* text = logs->text.data();
  const int n = static_cast<int>(logs->text.size());
  int total = 0;
  for (int i = 0; i < kLogRuns; ++i) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    if (std::strcmp(mode, "gnss-stream") == 0) {
      total += nmea_reader_feed_gnss(&reader, text, n, logs->gnss);
    } else if (std::strcmp(mode, "gnss-text") == 0) {
      total += nmea_gnss_parse_text(text, n, logs->gnss, 0);
    } else if (std::strcmp(mode, "sentences") == 0) {
      total += nmea_reader_feed_sentences(&reader, text, n, ignore, nullptr);
    } else {
      total += nmea_parse_text(text, n, logs->info, 0);
    }
  }
  return total;
}

// gpsd's AIS sample, read kLogRuns times through the line reader, each message into the
// table of vessels.
struct Ais {
  std::string text;
  nmea_ais_reader reader;
  nmea_ais_vessels vessels;
};

void take_vessel(void* context, const nmea_line* line) {
  if (line->ais != nullptr)
    nmea_ais_vessels_take(static_cast<nmea_ais_vessels*>(context), line->ais, 0);
}

extern "C" __attribute__((noinline)) int run_ais(Ais* ais) {
  int messages = 0;
  for (int i = 0; i < kLogRuns; ++i) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    nmea_reader_use_ais(&reader, &ais->reader);
    nmea_reader_feed_lines(&reader, ais->text.data(), static_cast<int>(ais->text.size()),
                           take_vessel, &ais->vessels);
    messages += ais->reader.messages;
  }
  return messages;
}

// The plotter's log, read kLogRuns times through the line reader into the vessel's state and
// nmea_gnss.
struct Instruments {
  std::string text;
  nmea_vessel vessel;
  nmea_gnss gnss;
};

void merge_line(void* context, const nmea_line* line) {
  auto* states = static_cast<Instruments*>(context);
  if (line->sentence != nullptr && nmea_vessel_merge(&states->vessel, line->sentence) == 0) {
    nmea_gnss_merge(line->sentence, &states->gnss);
  }
}

extern "C" __attribute__((noinline)) int run_instruments(Instruments* states) {
  int lines = 0;
  for (int i = 0; i < kLogRuns; ++i) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    nmea_reader_feed_lines(&reader, states->text.data(), static_cast<int>(states->text.size()),
                           merge_line, states);
    lines += reader.accepted + reader.unknown_kind;
  }
  return lines;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s ours|vsnprintf|read demo|rich, write 411|410|230, or "
                 "gnss-stream|gnss-text|sentences|info-text logs, or ais sample\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "instruments") {
    auto states = std::make_unique<Instruments>();
    std::ifstream in(std::string(NMEA_BENCH_DATA) + "/marine/bundg_zeus_9.log", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    states->text = content.str();
    nmea_vessel_init(&states->vessel);
    nmea_gnss_init(&states->gnss);
    const long lines = std::count(states->text.begin(), states->text.end(), '\n');
    run_instruments(states.get());
    std::printf("%d runs of %ld lines\n", kLogRuns, lines);
    return 0;
  }
  if (mode == "ais") {
    auto ais = std::make_unique<Ais>();
    std::ifstream in(std::string(NMEA_BENCH_DATA) + "/ais/sample.aivdm", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    ais->text = content.str();
    nmea_ais_vessels_init(&ais->vessels);
    const int messages = run_ais(ais.get());
    std::printf("%d runs of %d messages\n", kLogRuns, messages / kLogRuns);
    return 0;
  }
  if (mode == "write" || mode == "write-snprintf") {
    const std::unique_ptr<nmea_gnss> g = nmea_test::four_constellations();
    const nmea_write_options options = {std::atoi(argv[2]), 4};
    std::printf("%d writes: %d\n", kBatches,
                run_writes(g.get(), &options, mode == "write-snprintf"));
    return 0;
  }
  if (mode == "gnss-stream" || mode == "gnss-text" || mode == "sentences" || mode == "info-text") {
    auto g = std::make_unique<nmea_gnss>();
    nmea_gnss_init(g.get());
    nmea_info info = {};
    Logs logs_read = {logs(), g.get(), &info};
    const long sentences = std::count(logs_read.text.begin(), logs_read.text.end(), '$');
    const int read = run_logs(argv[1], &logs_read);
    std::printf("%d runs of %ld sentences: %d read\n", kLogRuns, sentences, read);
    return 0;
  }
  const nmea_info info =
      std::strcmp(argv[2], "rich") == 0 ? nmea_test::rich_state() : nmea_test::demo_state();
  std::printf("%d batches: %d\n", kBatches, run_batches(argv[1], &info));
  return 0;
}
