// What the library takes from its host: no heap (this binary replaces malloc and friends and
// counts the calls made while library functions run), a bounded stack (nmea_generate runs on
// a painted stack of its own), and no clock read for a time it replaces (time() counted too).
// Not built with the sanitizers, which replace malloc and watch the stack themselves.
#include <gtest/gtest.h>
#include <nmea/nmea.h>
#include <nmea/tok.hpp>

#include <ucontext.h>
#include <atomic>
#include <cfloat>
#include <clocale>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> allocated_bytes{0};
std::atomic<long> clock_reads{0};
void note(std::size_t bytes = 0) {
  if (counting) {
    ++allocations;
    allocated_bytes += static_cast<long>(bytes);
  }
}
}  // namespace

// The library's only clock.
extern "C" std::time_t time(std::time_t* out) {
  if (counting) ++clock_reads;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (out != nullptr) *out = now.tv_sec;
  return now.tv_sec;
}

extern "C" {
void* malloc(std::size_t size) {
  note(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  note(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  note(size);
  return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  note(size);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  note(size);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  note(size);
  *out = __libc_memalign(alignment, size);
  return *out != nullptr ? 0 : 12;  // ENOMEM
}
void free(void* pointer) { __libc_free(pointer); }
}

namespace {

// Counts the heap calls (and clock reads) made by `work`.
template <typename Work>
long allocations_of(Work work) {
  allocations = 0;
  allocated_bytes = 0;
  clock_reads = 0;
  counting = true;
  work();
  counting = false;
  return allocations;
}

TEST(NoHeap, TheCountingWorks) {
  EXPECT_GE(allocations_of([] { delete new std::string(100, 'x'); }), 1);
}

const std::string kLongest = "0." + std::string(250, '3') + "e-300";

void use_everything() {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.latitude = 1e300;
  info.speed_kmh = -1e-300;
  info.sats_in_view = 12;
  char area[8192];
  nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL);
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

// nmea_printf hands "%g" to the C library, which allocates for the digits of a precision:
// one that no value needs (491 MB for this one, before) is handed on as one that it does.
TEST(NoHeap, HugePrecisionsHandedToTheCLibraryStaySmall) {
  char area[80];
  allocations_of([&] { nmea_printf(area, sizeof area, "GPX,%.99999999Lg", 1e-4000L); });
  EXPECT_LT(allocated_bytes, 1 << 20);
}

TEST(NoHeap, NotEvenOnceAfterALocaleSwitch) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const long count = allocations_of(use_everything);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(count, 0);
}

}  // namespace

namespace {

// The deepest stack a call of `work` uses: it runs on a stack of its own, filled with a
// pattern before, and the pattern left below the deepest frame is measured after.
class PaintedStack {
 public:
  template <typename Work>
  long depth_of(Work work) {
    static Work* current;
    current = &work;
    std::memset(stack_, kPaint, sizeof stack_);
    ucontext_t caller, callee;
    getcontext(&callee);
    callee.uc_stack.ss_sp = stack_;
    callee.uc_stack.ss_size = sizeof stack_;
    callee.uc_link = &caller;
    makecontext(
        &callee, [] { (*current)(); }, 0);
    swapcontext(&caller, &callee);
    long untouched = 0;
    while (untouched < static_cast<long>(sizeof stack_) && stack_[untouched] == kPaint) ++untouched;
    return static_cast<long>(sizeof stack_) - untouched;
  }

 private:
  static constexpr unsigned char kPaint = 0xa5;
  alignas(16) unsigned char stack_[64 * 1024];
};

// Values that take the longest paths: every digit of the largest doubles, the longest
// subnormal tails, twelve satellites in three pages.
nmea_info deepest_state(double value) {
  nmea_info info;
  nmea_zero_INFO(&info);
  for (double* d : {&info.pdop, &info.hdop, &info.vdop, &info.latitude, &info.longitude,
                    &info.altitude, &info.speed_kmh, &info.course, &info.magnetic_variation}) {
    *d = value;
  }
  info.sats_in_view = 12;
  for (nmea_satellite& s : info.sats) s = {INT_MIN, 1, INT_MIN, INT_MIN, INT_MIN};
  return info;
}

TEST(Stack, GenerateNeedsAtMostTwoKibibytes) {
  static PaintedStack stack;
  long deepest = 0;
  const double values[] = {DBL_MAX, -DBL_MAX, 4.9e-324, -2.2250738585072009e-308, 1e300, 0.0};
  // Each once first: with the shared library, the dynamic linker binds each symbol at its first
  // call, on the caller's stack (3.9 KB of it on x86-64).
  for (const double value : values) {
    static nmea_info info;
    info = deepest_state(value);
    static char area[16384];
    nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL);
  }
  for (const double value : values) {
    static nmea_info info;
    info = deepest_state(value);
    static char area[16384];
    deepest = std::max(
        deepest, stack.depth_of([] { nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL); }));
  }
  // The frame that makecontext sets up and the lambda take some of it.
  std::printf("deepest stack of nmea_generate: %ld bytes\n", deepest);
  RecordProperty("stack_bytes", static_cast<int>(deepest));
  EXPECT_LE(deepest, 2048);
}

TEST(Clock, ConversionsDoNotReadTheClockForATimeTheyReplace) {
  nmea_info info = deepest_state(1.5);
  char area[4096];
  allocations_of([&] { nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL); });
  EXPECT_EQ(clock_reads, 0);
  allocations_of([&] {
    nmea_gprmc rmc;
    nmea_zero_GPRMC(&rmc);
  });
  EXPECT_EQ(clock_reads, 1) << "the reset itself stamps the time";
}

}  // namespace
