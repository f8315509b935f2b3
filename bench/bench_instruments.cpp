// The plotter's instrument log (tests/data/marine/bundg_zeus_9.log): every line through the
// line reader, each sentence merged into the vessel's state (and the GNSS kinds into
// nmea_gnss), beside Signal K's parser on the same lines in the same run (timed by itself in
// Node, without the process's start; skipped where it is not installed). ns_per_line counts
// every line of the log.
#include <benchmark/benchmark.h>
#include <nmea/gnss.h>
#include <nmea/lines.h>
#include <nmea/vessel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const std::string kLog = std::string(NMEA_BENCH_DATA) + "/marine/bundg_zeus_9.log";

const std::string& log_text() {
  static const std::string text = [] {
    std::ifstream in(kLog, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }();
  return text;
}

double lines_of(const std::string& text) {
  return static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

void per_line(benchmark::State& state, double lines) {
  state.counters["ns_per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * lines,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct States {
  nmea_vessel vessel;
  nmea_gnss gnss;
};

void merge(void* context, const nmea_line* line) {
  if (line->sentence == nullptr) return;
  auto* states = static_cast<States*>(context);
  if (nmea_vessel_merge(&states->vessel, line->sentence) == 0) {
    nmea_gnss_merge(line->sentence, &states->gnss);
  }
}

void instruments_log_into_the_states(benchmark::State& state) {
  const std::string& text = log_text();
  auto states = std::make_unique<States>();
  nmea_vessel_init(&states->vessel);
  nmea_gnss_init(&states->gnss);
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    nmea_reader_feed_lines(&reader, text.data(), static_cast<int>(text.size()), merge,
                           states.get());
    benchmark::DoNotOptimize(states->vessel.depth_below_transducer.value);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
  per_line(state, lines_of(text));
}
BENCHMARK(instruments_log_into_the_states);

void signalk_parser_on_the_log(benchmark::State& state) {
  const std::string peer = std::string(NMEA_BENCH_PEERS) + "/signalk";
  double ns = 0;
  for (auto _ : state) {
    FILE* out = popen(("node " + peer + "/time.js " + kLog + " 5 2>/dev/null").c_str(), "r");
    if (out == nullptr || std::fscanf(out, "%lf", &ns) != 1) {
      if (out != nullptr) pclose(out);
      state.SkipWithError("Signal K's parser is not installed (npm ci in tests/peers/signalk)");
      return;
    }
    pclose(out);
  }
  state.counters["ns_per_line"] = ns;
}
BENCHMARK(signalk_parser_on_the_log)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
