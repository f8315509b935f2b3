// Runs one writer or the reader on one state a fixed number of times, for counting its
// instructions under valgrind --tool=callgrind --toggle-collect=run_batches (see
// scripts/instructions):
//   nmea_instruction_count ours|vsnprintf|read demo|rich
#include <cstdio>
#include <cstring>

#include "reference_writer.h"
#include "states.h"

namespace {

constexpr int kBatches = 1000;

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

}  // namespace

// Not inline and with C linkage, so that callgrind can collect exactly this function.
extern "C" __attribute__((noinline)) int run_batches(const char* mode, const nmea_info* info) {
  if (std::strcmp(mode, "read") == 0) {
    char batch[4096];
    const int n = nmea_generate(batch, sizeof batch, info, NMEA_MASK_ALL);
    return read_batches(batch, n);  // the generation once, the reading kBatches times
  }
  const bool ours = std::strcmp(mode, "ours") == 0;
  return write_batches(ours ? nmea_generate : nmea_reference::reference_generate, info);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ours|vsnprintf|read demo|rich\n", argv[0]);
    return 2;
  }
  const nmea_info info =
      std::strcmp(argv[2], "rich") == 0 ? nmea_test::rich_state() : nmea_test::demo_state();
  std::printf("%d batches: %d\n", kBatches, run_batches(argv[1], &info));
  return 0;
}
