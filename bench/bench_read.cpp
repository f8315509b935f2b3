// Reading back: the demonstration batch (five sentences, checksums verified, merged into a
// state) through the whole-text entry, and a real receiver's log through the stream reader.
#include <benchmark/benchmark.h>
#include <nmea/nmea.h>

#include <fstream>
#include <sstream>
#include <string>

#include "states.h"

namespace {

void read_demonstration_batch(benchmark::State& state) {
  const nmea_info demo = nmea_test::demo_state();
  char batch[1024];
  const int n = nmea_generate(batch, sizeof batch, &demo, NMEA_MASK_ALL);
  nmea_info info = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(nmea_parse_text(batch, n, &info, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(read_demonstration_batch);

void read_log_as_a_stream(benchmark::State& state) {
  std::ifstream in(NMEA_BENCH_LOG, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  nmea_info info = {};
  int sentences = 0;
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    sentences = nmea_reader_feed(&reader, log.data(), static_cast<int>(log.size()), &info);
    benchmark::DoNotOptimize(sentences);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(log.size()));
  state.counters["sentences"] = sentences;
  state.counters["ns_per_sentence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * sentences,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(read_log_as_a_stream);

}  // namespace
