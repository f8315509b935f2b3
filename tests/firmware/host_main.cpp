// The firmware test's report on the host, for comparison with the board's.
#include <cstdio>

#include "report.h"

namespace {

void write_stdout(const char* text, int length) {
  std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
}

long not_measured(void (*)(void*), void*) { return -1; }

}  // namespace

int main() {
  const nmea_board host = {write_stdout, not_measured};
  return nmea_firmware_report(&host) == 0 ? 0 : 1;
}
