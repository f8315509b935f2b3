// Proves that the library takes nothing from the heap: this binary replaces malloc and
// friends, and counts the calls made while library functions run. Not built with the
// sanitizers, which replace malloc themselves.
#include <gtest/gtest.h>
#include <nmea/nmea.h>
#include <nmea/tok.hpp>

#include <atomic>
#include <clocale>
#include <cstddef>
#include <string>

extern "C" {
// glibc exports its own allocator under these names, which no public header declares. The
// replacements below forward to them, because a malloc that called malloc would recurse without
// end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
// Constant initialization makes both atomics ready before any dynamic initializer runs, when
// malloc may already be called.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void note() {
  if (counting) ++allocations;
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  note();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  note();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  note();
  return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  note();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  note();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  note();
  *out = __libc_memalign(alignment, size);
  return *out != nullptr ? 0 : 12;  // ENOMEM
}
// Releases are not counted, but they must reach the same allocator that handed the memory out.
void free(void* pointer) { __libc_free(pointer); }
}

namespace {

// Counts the heap calls made by `work`.
template <typename Work>
long allocations_of(Work work) {
  allocations = 0;
  // Counting is on only while `work` runs, so what GoogleTest allocates around it stays out of the
  // result.
  counting = true;
  work();
  counting = false;
  return allocations;
}

// The control for the tests below: a count of 0 means something only if a known allocation is
// seen. 100 characters do not fit a std::string's internal buffer.
TEST(NoHeap, TheCountingWorks) {
  EXPECT_GE(allocations_of([] { delete new std::string(100, 'x'); }), 1);
}

// Built during static initialization, so its own allocation falls outside the counting. It has 2 +
// 250 + 5 = 257 characters.
const std::string kLongest = "0." + std::string(250, '3') + "e-300";

void use_everything() {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.latitude = 1e300;
  info.speed_kmh = -1e-300;
  info.sats_in_view = 12;
  char area[8192];
  nmea_generate(area, sizeof area, &info, 0x1f);
  nmea_printf(area, sizeof area, "$%s,%.300f,%e,%C,%x", "text", 1e300, 2.5, 'A', 255u);

  nmea_atof(kLongest.data(), static_cast<int>(kLongest.size()));
  nmea_atof("0x1.fffffffffffff8p1023", 23);
  nmea_atof("nan(0x12)", 9);
  nmea_atoi("  -99999999999", 14, 0);

  const char text[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M";
  int quality = 0;
  double latitude = 0;
  char hemisphere = 0;
  char time[16];
  nmea_scanf(text, sizeof text - 1, "$GPGGA,%s,%f,%C", time, &latitude, &hemisphere);
  nmea::scan(text, sizeof text - 1, "$GPGGA,%s,%f,%C,%f,%C,%d", time, &latitude, &hemisphere,
             &latitude, &hemisphere, &quality);
}

TEST(NoHeap, NoLibraryCallAllocates) { EXPECT_EQ(allocations_of(use_everything), 0); }

TEST(NoHeap, NotEvenOnceAfterALocaleSwitch) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  // setlocale may allocate, so both calls stay outside the counted run. The "C" locale is back
  // before the expectation, for the tests that follow.
  const long count = allocations_of(use_everything);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(count, 0);
}

}  // namespace
