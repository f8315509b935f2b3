// nmea_write against a writer that formats the same sentences through snprintf, for a
// state of four constellations and 32 satellites (36 signals): every kind, version 4.11.
#include <benchmark/benchmark.h>
#include <nmea/write.h>

#include <cstring>
#include <string>

#include "gnss_states.h"
#include "reference_gnss_writer.h"

namespace {

// The four-constellation state without its SBAS satellite: GPS 10, GLONASS 6, Galileo 8 and
// BeiDou 8.
std::unique_ptr<nmea_gnss> thirty_two_satellites() {
  auto g = nmea_test::four_constellations();
  int kept = 0;
  for (int i = 0; i < g->satellite_count; ++i) {
    if (g->satellites[i].system != NMEA_SYSTEM_SBAS) g->satellites[kept++] = g->satellites[i];
  }
  g->satellite_count = kept;
  return g;
}

void write_ours(benchmark::State& state) {
  const auto g = thirty_two_satellites();
  char area[4096];
  int n = 0;
  for (auto _ : state) {
    n = nmea_write(area, sizeof area, g.get(), NMEA_WRITE_ALL, nullptr, nullptr);
    benchmark::DoNotOptimize(area);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(write_ours);

void write_snprintf(benchmark::State& state) {
  const auto g = thirty_two_satellites();
  char area[4096];
  int n = 0;
  for (auto _ : state) {
    n = nmea_reference::reference_write(area, sizeof area, g.get(), NMEA_WRITE_ALL, nullptr);
    benchmark::DoNotOptimize(area);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(write_snprintf);

// The two agree, or the comparison means nothing.
const bool kSame = [] {
  const auto g = thirty_two_satellites();
  char area[4096];
  const int n = nmea_write(area, sizeof area, g.get(), NMEA_WRITE_ALL, nullptr, nullptr);
  if (nmea_reference::reference_write(g.get(), NMEA_WRITE_ALL, nullptr) != std::string(area, n)) {
    std::fprintf(stderr, "nmea_write and the snprintf writer differ\n");
    std::abort();
  }
  return true;
}();

}  // namespace
