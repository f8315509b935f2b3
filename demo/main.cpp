// Prints ten batches of all five sentence kinds, half a second apart, while the speed rises
// by 0.1 km/h per batch. Arguments are ignored.
#include <nmea/nmea.h>

#include <unistd.h>
#include <bit>
#include <cstdint>
#include <cstdio>

namespace {

// One unit in the last place above the double nearest to 7.704: it rounds to "7.7" km/h
// and "4.2" knots, and the following steps give the rounding a workout.
constexpr double kStartSpeedKmh = 7.704000000000001;
static_assert(std::bit_cast<std::uint64_t>(kStartSpeedKmh) == 0x401ED0E560418938);

constexpr int kCapacity = 2048;
constexpr int kBatches = 10;
constexpr useconds_t kPauseMicroseconds = 500000;

}  // namespace

int main() {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.fix_quality = 3;
  info.fix_dimension = 3;
  info.latitude = 5000.0;   // 50 degrees 00.0000 minutes north
  info.longitude = 3600.0;  // 36 degrees 00.0000 minutes east
  info.speed_kmh = kStartSpeedKmh;
  info.altitude = 10.86;
  info.sats_in_use = 1;
  info.sats_in_view = 1;

  const int all_kinds =
      NMEA_MASK_GPGGA | NMEA_MASK_GPGSA | NMEA_MASK_GPGSV | NMEA_MASK_GPRMC | NMEA_MASK_GPVTG;
  char buffer[kCapacity + 1];
  for (int batch = 0; batch < kBatches; ++batch) {
    const int n = nmea_generate(buffer, kCapacity, &info, all_kinds);
    buffer[n] = '\0';
    std::puts(buffer);
    usleep(kPauseMicroseconds);
    info.speed_kmh += 0.1;
  }
  return 0;
}
