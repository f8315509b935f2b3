// Prints ten batches of all five sentence kinds, half a second apart, while the speed rises
// by 0.1 km/h per batch. Arguments are ignored.
#include <nmea/nmea.h>

#include <unistd.h>
#include <cstdio>

#include "demo_state.h"

namespace {

constexpr int kCapacity = 2048;
constexpr int kBatches = 10;
constexpr useconds_t kPauseMicroseconds = 500000;

}  // namespace

int main() {
  nmea_info info;
  nmea_demo::set_up_state(&info);
  char buffer[kCapacity + 1];
  for (int batch = 0; batch < kBatches; ++batch) {
    const int n = nmea_generate(buffer, kCapacity, &info, NMEA_MASK_ALL);
    buffer[n] = '\0';
    std::puts(buffer);
    usleep(kPauseMicroseconds);
    info.speed_kmh += 0.1;
  }
  return 0;
}
