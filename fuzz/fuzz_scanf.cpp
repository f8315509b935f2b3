// nmea_scanf over a menu of formats, with targets sized as its header asks: a read past the
// text or a write past a target is caught by the sanitizers. The first byte picks the
// format, the rest is the text.
#include <nmea/tok.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kGuard = 8;

struct Targets {
  // "%s" targets hold the longest field and a NUL, then guard bytes that no scan may touch.
  explicit Targets(std::size_t text_size)
      : size(text_size + 1), s1(new char[size + kGuard]), s2(new char[size + kGuard]) {
    std::memset(s1.get(), '#', size + kGuard);
    std::memset(s2.get(), '#', size + kGuard);
  }
  bool guards_intact() const {
    for (std::size_t k = size; k < size + kGuard; ++k) {
      if (s1[k] != '#' || s2[k] != '#') return false;
    }
    return true;
  }
  std::size_t size;
  std::unique_ptr<char[]> s1, s2;
  char c1 = 0, c2 = 0;
  int i1 = 0, i2 = 0, i3 = 0;
  unsigned u1 = 0, u2 = 0;
  double f1 = 0, f2 = 0, f3 = 0;
};

using Scan = int (*)(const char* text, int length, Targets& t);

const Scan kFormats[] = {
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%d,%d,%f", &t.i1, &t.i2, &t.f1);
    },
    [](const char* x, int n, Targets& t) { return nmea_scanf(x, n, "%c,%d", &t.c1, &t.i1); },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%2d%2d%2d", &t.i1, &t.i2, &t.i3);
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "$GPGGA,%s,%f,%C,%f,%C,%d,%d,%f,%f", t.s1.get(), &t.f1, &t.c1, &t.f2,
                        &t.c2, &t.i1, &t.i2, &t.f3, &t.f1);
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "$GPRMC,%2d%2d%f,%C,%f,%c,%f,%c,%f,%f,%2d%2d%2d", &t.i1, &t.i2, &t.f1,
                        &t.c1, &t.f2, &t.c2, &t.f3, &t.c1, &t.f1, &t.f2, &t.i1, &t.i2, &t.i3);
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%s,%S", t.s1.get(), t.s2.get());
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%d%%,%d", &t.i1, nullptr, &t.i2);
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%u,%x,%o,%X", &t.u1, &t.u2, &t.u1, &t.u2);
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%e,%E,%g,%G", &t.f1, &t.f2, &t.f3, &t.f1);
    },
    [](const char* x, int n, Targets& t) { return nmea_scanf(x, n, "%0d%", &t.i1); },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%c%C%s", &t.c1, &t.c2, t.s1.get());
    },
    [](const char* x, int n, Targets& t) { return nmea_scanf(x, n, "%5s,%3c", t.s1.get(), &t.c1); },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%99999999999d,%d", &t.i1, &t.i2);
    },
    [](const char* x, int n, Targets& t) {
      return nmea_scanf(x, n, "%q,%F,%d", nullptr, &t.f1, &t.i1);
    },
    [](const char* x, int n, Targets& t) { return nmea_scanf(x, n, "%d*%2x", &t.i1, &t.u1); },
    [](const char* x, int n, Targets& t) { return nmea_scanf(x, n, "%i,%s*", &t.i1, t.s1.get()); },
};

constexpr std::size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t text_size = size - 1;
  // An exact-size copy of the text after the selector byte: nothing to read beyond it.
  std::unique_ptr<char[]> text(new char[text_size > 0 ? text_size : 1]);
  for (std::size_t i = 0; i < text_size; ++i) text[i] = static_cast<char>(data[i + 1]);
  Targets targets(text_size);
  const int count =
      kFormats[data[0] % kFormatCount](text.get(), static_cast<int>(text_size), targets);
  if (count < 0 || count > 16) __builtin_trap();  // no format of the menu has more conversions
  if (!targets.guards_intact()) __builtin_trap();
  return 0;
}
