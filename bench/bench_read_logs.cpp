// Reading the twelve receiver logs of tests/data/nmea-logs into the multi-constellation
// state: through the stream reader, whole and in chunks of 256 bytes as a serial port hands
// them over, and through whole-text parsing. ns_per_sentence counts every sentence of the
// logs, read or rejected.
#include <benchmark/benchmark.h>
#include <nmea/gnss.h>
#include <nmea/lines.h>
#include <nmea/parse.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The logs, one after the other, each ending in a line end.
const std::string& logs() {
  // The lambda runs on the first call only. Google Benchmark may call a benchmark function several
  // times while it settles the iteration count, and each call then gets the same string by
  // reference without touching the disk.
  static const std::string text = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(NMEA_BENCH_LOGS)) {
      if (entry.path().extension() == ".log") files.push_back(entry.path());
    }
    // Directory iteration has no specified order, so sorting keeps the joined text, and with it
    // the order of merging, the same from run to run.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      all += content.str();
      // Without this, a log cut off in mid-line would run into the first sentence of the next one.
      // The test looks at the joined text, so an empty first file adds nothing.
      if (!all.empty() && all.back() != '\n') all += "\r\n";
    }
    return all;
  }();
  return text;
}

// Counts start characters rather than parsed sentences, so rejected ones are included, and so is a
// '$' or '!' in the middle of a line.
long sentences_in(const std::string& text) {
  return std::count(text.begin(), text.end(), '$') + std::count(text.begin(), text.end(), '!');
}

void report(benchmark::State& state, const std::string& text) {
  const long sentences = sentences_in(text);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
  state.counters["sentences"] = static_cast<double>(sentences);
  // The rate flag divides by the elapsed time and the invert flag turns the result into time per
  // sentence: 1000 iterations of 50 sentences in 1 ms are 50,000 / 0.001 s, inverted to 20 ns.
  state.counters["ns_per_sentence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(sentences),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void logs_into_gnss_stream(benchmark::State& state) {
  const std::string& text = logs();
  // An argument of 0 means the whole text in one call. An empty text makes the chunk 0 as well,
  // but the loop below then never starts.
  const int chunk =
      state.range(0) == 0 ? static_cast<int>(text.size()) : static_cast<int>(state.range(0));
  // Allocated and initialised once, outside the timing, so later iterations merge into a state the
  // earlier ones have filled.
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  for (auto _ : state) {
    // One reader serves all chunks of a pass, since a sentence may begin in one chunk and end in
    // the next; each pass starts with a new one.
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    int merged = 0;
    for (int at = 0; at < static_cast<int>(text.size()); at += chunk) {
      // The last chunk may be shorter: 600 bytes in chunks of 256 go in as 256, 256 and 88.
      const int n = std::min(chunk, static_cast<int>(text.size()) - at);
      merged += nmea_reader_feed_gnss(&reader, text.data() + at, n, g.get());
    }
    benchmark::DoNotOptimize(merged);
    benchmark::ClobberMemory();
  }
  report(state, text);
}
BENCHMARK(logs_into_gnss_stream)->Arg(0)->Arg(256);

void logs_into_gnss_text(benchmark::State& state) {
  const std::string& text = logs();
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        nmea_gnss_parse_text(text.data(), static_cast<int>(text.size()), g.get(), 0));
    benchmark::ClobberMemory();
  }
  report(state, text);
}
BENCHMARK(logs_into_gnss_text);

// The same logs into nmea_info, for comparison.
void logs_into_info_stream(benchmark::State& state) {
  const std::string& text = logs();
  nmea_info info = {};
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    benchmark::DoNotOptimize(
        nmea_reader_feed(&reader, text.data(), static_cast<int>(text.size()), &info));
    benchmark::ClobberMemory();
  }
  report(state, text);
}
BENCHMARK(logs_into_info_stream);

void logs_into_info_text(benchmark::State& state) {
  const std::string& text = logs();
  nmea_info info = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(nmea_parse_text(text.data(), static_cast<int>(text.size()), &info, 0));
    benchmark::ClobberMemory();
  }
  report(state, text);
}
BENCHMARK(logs_into_info_text);

}  // namespace

// Every line of the logs handed to a program, TAG blocks read (nmea_reader_feed_lines), and the
// boat's logs: the plotter's instruments and gpsd's AIS sample.
void lines_of(benchmark::State& state, const std::string& text) {
  auto tags = std::make_unique<nmea_tag_state>();
  // Adds up over all iterations, so it is no count for one pass; the reported figures come from
  // the text itself.
  long read = 0;
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    // The reader is new in each iteration, so the tag state, which outlives it, has to be attached
    // again before feeding.
    nmea_reader_use_tags(&reader, tags.get());
    nmea_reader_feed_lines(
        &reader, text.data(), static_cast<int>(text.size()),
        [](void* context, const nmea_line* line) {
          *static_cast<long*>(context) += line->sentence != nullptr;
        },
        &read);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(read);
  report(state, text);
}

// A file that can't be opened gives an empty string, not an error.
std::string data_file(const char* name) {
  std::ifstream in(std::string(NMEA_BENCH_DATA) + "/" + name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void logs_as_lines(benchmark::State& state) { lines_of(state, logs()); }
BENCHMARK(logs_as_lines);

void marine_log_as_lines(benchmark::State& state) {
  static const std::string text = data_file("marine/bundg_zeus_9.log");
  lines_of(state, text);
}
BENCHMARK(marine_log_as_lines);

void ais_sample_as_lines(benchmark::State& state) {
  static const std::string text = data_file("ais/sample.aivdm");
  lines_of(state, text);
}
BENCHMARK(ais_sample_as_lines);
