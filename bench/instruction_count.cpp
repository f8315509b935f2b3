// Runs one writer on one state a fixed number of times, for counting its instructions under
// valgrind --tool=callgrind --toggle-collect=write_batches (see scripts/instructions):
//   nmea_instruction_count ours|vsnprintf demo|rich
#include <cstdio>
#include <cstring>

#include "reference_writer.h"
#include "states.h"

namespace {

constexpr int kBatches = 1000;

using Generate = int (*)(char*, int, const nmea_info*, int);

}  // namespace

// Not inline and with C linkage, so that callgrind can collect exactly this function.
extern "C" __attribute__((noinline)) int write_batches(Generate generate, const nmea_info* info) {
  char area[4096];
  int total = 0;
  for (int i = 0; i < kBatches; ++i)
    total += generate(area, sizeof area, info, nmea_bench::kAllKinds);
  return total;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ours|vsnprintf demo|rich\n", argv[0]);
    return 2;
  }
  const Generate generate =
      std::strcmp(argv[1], "ours") == 0 ? nmea_generate : nmea_reference::reference_generate;
  const nmea_info info =
      std::strcmp(argv[2], "rich") == 0 ? nmea_bench::rich_state() : nmea_bench::demo_state();
  std::printf("%d batches, %d bytes\n", kBatches, write_batches(generate, &info));
  return 0;
}
