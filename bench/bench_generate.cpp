// nmea_generate against a writer that formats the same sentences with vsnprintf, on the
// demonstration state and on a rich one. After the runs, the speed-up of each state is
// printed as a ratio of the two in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "reference_writer.h"
#include "states.h"

namespace {

using Generate = int (*)(char*, int, const nmea_info*, int);

void run(benchmark::State& state, Generate generate, const nmea_info& info) {
  char area[4096];
  for (auto _ : state) {
    benchmark::DoNotOptimize(generate(area, sizeof area, &info, NMEA_MASK_ALL));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * generate(area, sizeof area, &info, NMEA_MASK_ALL));
}

const nmea_info kDemo = nmea_test::demo_state();
const nmea_info kRich = nmea_test::rich_state();

BENCHMARK_CAPTURE(run, ours / demo, nmea_generate, kDemo);
BENCHMARK_CAPTURE(run, vsnprintf / demo, nmea_reference::reference_generate, kDemo);
BENCHMARK_CAPTURE(run, ours / rich, nmea_generate, kRich);
BENCHMARK_CAPTURE(run, vsnprintf / rich, nmea_reference::reference_generate, kRich);

// Console output plus the ratio of the reference's time to ours for each state.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* name : {"demo", "rich"}) {
      const double ours = times_["run/ours / " + std::string(name)];
      const double theirs = times_["run/vsnprintf / " + std::string(name)];
      if (ours > 0 && theirs > 0)
        std::printf("speed-up on the %s state: %.1fx\n", name, theirs / ours);
    }
  }

 private:
  std::map<std::string, double> times_;
};

// The two writers must agree before they are timed.
bool same_output(const nmea_info& info) {
  char ours[4096], theirs[4096];
  const int n = nmea_generate(ours, sizeof ours, &info, NMEA_MASK_ALL);
  const int m = nmea_reference::reference_generate(theirs, sizeof theirs, &info, NMEA_MASK_ALL);
  return n == m && std::memcmp(ours, theirs, static_cast<std::size_t>(n)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!same_output(kDemo) || !same_output(kRich)) {
    std::fprintf(stderr, "nmea_generate and the reference writer disagree\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
