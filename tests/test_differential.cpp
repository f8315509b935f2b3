// The library's own formatting against the C library's vsnprintf in the "C" locale: a table
// of hard values through nmea_printf, then random states and records through every sentence
// kind, as many as NMEAKIT_DIFFERENTIAL_STATES says, from the seed NMEAKIT_SEED gives.
#include <gtest/gtest.h>
#include <nmea/nmea.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reference_writer.h"
#include "test_seed.h"

namespace {

using nmea_reference::reference_printf;

// Both writers into guarded areas of the same capacity: the whole areas, guards included,
// and the results must be equal.
struct Comparison {
  std::function<int(char*, int)> ours;
  std::function<int(char*, int)> theirs;
};

::testing::AssertionResult same_output(const Comparison& c, int capacity) {
  constexpr int kGuard = 16;
  const int size = std::max(capacity, 0) + 2 * kGuard;
  std::vector<char> a(size, '#'), b(size, '#');
  const int n = c.ours(a.data() + kGuard, capacity);
  const int m = c.theirs(b.data() + kGuard, capacity);
  if (n == m && a == b) return ::testing::AssertionSuccess();
  const int shown = std::clamp(std::max(n, m), 0, capacity);
  return ::testing::AssertionFailure()
         << "capacity " << capacity << ": ours " << n << " \""
         << std::string(a.data() + kGuard, shown) << "\", vsnprintf " << m << " \""
         << std::string(b.data() + kGuard, shown) << '"';
}

// Each kind's formatter and its vsnprintf counterpart, on the records given.
std::vector<Comparison> each_kind(const nmea_gpgga& gga, const nmea_gpgsa& gsa,
                                  const nmea_gpgsv& gsv, const nmea_gprmc& rmc,
                                  const nmea_gpvtg& vtg) {
  return {
      {[&](char* a, int n) { return nmea_gen_GPGGA(a, n, &gga); },
       [&](char* a, int n) { return nmea_reference::reference_gen_GPGGA(a, n, &gga); }},
      {[&](char* a, int n) { return nmea_gen_GPGSA(a, n, &gsa); },
       [&](char* a, int n) { return nmea_reference::reference_gen_GPGSA(a, n, &gsa); }},
      {[&](char* a, int n) { return nmea_gen_GPGSV(a, n, &gsv); },
       [&](char* a, int n) { return nmea_reference::reference_gen_GPGSV(a, n, &gsv); }},
      {[&](char* a, int n) { return nmea_gen_GPRMC(a, n, &rmc); },
       [&](char* a, int n) { return nmea_reference::reference_gen_GPRMC(a, n, &rmc); }},
      {[&](char* a, int n) { return nmea_gen_GPVTG(a, n, &vtg); },
       [&](char* a, int n) { return nmea_reference::reference_gen_GPVTG(a, n, &vtg); }},
  };
}

std::vector<double> hard_values() {
  std::vector<double> v = {0.0,
                           0.25,
                           0.35,
                           2.675,
                           0.125,
                           0.375,
                           0.5,
                           1.5,
                           2.5,
                           0.05,
                           0.15,
                           4.35,
                           9.95,
                           99.95,
                           999.95,
                           9.9999999,
                           0.00005,
                           0.00015,
                           5000.00005,
                           3600.99995,
                           123456789.123456789,
                           1e-5,
                           4.9e-324,
                           2.2250738585072009e-308,
                           2.2250738585072014e-308,
                           DBL_MAX,
                           std::ldexp(1.0, -11),
                           std::ldexp(1.0, 31),
                           std::ldexp(1.0, 31) - 0.5,
                           std::ldexp(1.0, 32) - 0.5,  // where 32-bit integer parts end
                           std::ldexp(1.0, 32),
                           6e9,
                           std::ldexp(1.0, 33) - 0.25,
                           1e10,
                           std::ldexp(1.0, 53) + 2,
                           std::ldexp(1.0, 64),
                           std::ldexp(1.0, 64) - 2048,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double p = 1e11; p < 1e308; p *= 10) v.push_back(p);
  v.push_back(1e308);
  const std::size_t base = v.size();
  for (std::size_t i = 0; i < base; ++i) {  // neighbours and negatives of all
    v.push_back(std::nextafter(v[i], 0.0));
    v.push_back(std::nextafter(v[i], std::numeric_limits<double>::infinity()));
  }
  const std::size_t all = v.size();
  for (std::size_t i = 0; i < all; ++i) v.push_back(-v[i]);
  return v;
}

TEST(Differential, HardRealsInEveryFixedForm) {
  const char* formats[] = {"$%07.4f",  "$%03.1f",  "$%.1f",  "$%f",    "$%.0f",    "$%.2f",
                           "$%.4f",    "$%.19f",   "$%.20f", "$%.25f", "$%.60f",   "$%30.10f",
                           "$%-12.3f", "$%+.2f",   "$% .3f", "$%#.0f", "$%010.2f", "$%F",
                           "$%-+9.1f", "$%0+8.3F", "$%.3e",  "$%g"};
  for (const double value : hard_values()) {
    for (const char* format : formats) {
      const Comparison c{[&](char* a, int n) { return nmea_printf(a, n, format, value); },
                         [&](char* a, int n) { return reference_printf(a, n, format, value); }};
      ASSERT_TRUE(same_output(c, 4096)) << format << " of " << std::hexfloat << value;
    }
  }
}

// The same values in every real field of the sentences, whose layouts have fast paths of
// their own.
TEST(Differential, HardRealsInEverySentenceField) {
  for (const double value : hard_values()) {
    nmea_gpgga gga;
    nmea_zero_GPGGA(&gga);
    gga.latitude = gga.longitude = gga.hdop = gga.altitude = value;
    gga.geoid_separation = gga.differential_age = value;
    nmea_gpvtg vtg;
    nmea_zero_GPVTG(&vtg);
    vtg.course_true = vtg.course_magnetic = vtg.speed_knots = vtg.speed_kmh = value;
    const Comparison kinds[] = {
        {[&](char* a, int n) { return nmea_gen_GPGGA(a, n, &gga); },
         [&](char* a, int n) { return nmea_reference::reference_gen_GPGGA(a, n, &gga); }},
        {[&](char* a, int n) { return nmea_gen_GPVTG(a, n, &vtg); },
         [&](char* a, int n) { return nmea_reference::reference_gen_GPVTG(a, n, &vtg); }},
    };
    for (const Comparison& kind : kinds)
      ASSERT_TRUE(same_output(kind, 4096)) << std::hexfloat << value;
  }
}

// Every field at the longest value that its fast path writes, at every capacity: the
// sentences that are written without bounds checks must still fit their area.
TEST(Differential, LongestFastFieldsAtEveryCapacity) {
  const double longest = -2147483647.9;  // ten integer digits and a sign
  const nmea_time time = {199, 11, 31, 23, 59, 59, 99};
  const nmea_gpgga gga = {time,    longest, 'S',     longest, 'W',     9,    99, longest,
                          longest, 'M',     longest, 'M',     longest, 9999, 0};
  nmea_gpgsa gsa = {'M', 9, {}, longest, longest, longest, 0, 0};
  for (int& prn : gsa.prn) prn = 99;
  nmea_gpgsv gsv = {9, 8, 99, {}, 0};
  for (nmea_satellite& s : gsv.sats) s = {99, 1, 99, 999, 99};
  const nmea_gprmc rmc = {time,    'A',     longest, 'S', longest, 'W',
                          longest, longest, longest, 'W', 'A',     0};
  const nmea_gpvtg vtg = {longest, 'T', longest, 'M', longest, 'N', longest, 'K', 0, 0};
  for (const Comparison& kind : each_kind(gga, gsa, gsv, rmc, vtg)) {
    for (int capacity = 0; capacity <= 160; ++capacity) ASSERT_TRUE(same_output(kind, capacity));
  }
}

// nmea_generate copies the time, the position and some reals from one sentence to a later
// one: a state with every value at its longest fast text must still fit at every capacity,
// and hard values in every real must still match.
TEST(Differential, LongestAndHardStatesThroughTheDriver) {
  nmea_info info;
  nmea_zero_INFO(&info);
  info.utc = {199, 11, 31, 23, 59, 59, 99};
  info.fix_quality = 9;
  info.fix_dimension = 9;
  info.sats_in_use = 99;
  info.sats_in_view = NMEA_MAX_SATELLITES;
  for (nmea_satellite& s : info.sats) s = {99, 1, 99, 999, 99};
  const auto set_reals = [&](double value) {
    for (double* d : {&info.pdop, &info.hdop, &info.vdop, &info.latitude, &info.longitude,
                      &info.altitude, &info.speed_kmh, &info.course, &info.magnetic_variation}) {
      *d = value;
    }
  };
  const Comparison whole{[&](char* a, int n) { return nmea_generate(a, n, &info, NMEA_MASK_ALL); },
                         [&](char* a, int n) {
                           return nmea_reference::reference_generate(a, n, &info, NMEA_MASK_ALL);
                         }};
  set_reals(-2147483647.9);
  for (int capacity = 0; capacity <= 1100; ++capacity) ASSERT_TRUE(same_output(whole, capacity));
  // The integers at their limits, where what the layouts add to them (a page, a month, a year
  // less 100) leaves the int range.
  for (const int limit : {INT_MIN, INT_MAX}) {
    info.utc = {limit, limit, limit, limit, limit, limit, limit};
    info.fix_quality = info.fix_dimension = info.sats_in_use = limit;
    for (nmea_satellite& s : info.sats) s = {limit, 1, limit, limit, limit};
    ASSERT_TRUE(same_output(whole, 4096)) << limit;
  }
  for (const double value : hard_values()) {
    set_reals(value);
    for (const int capacity : {4096, 1024, 300})
      ASSERT_TRUE(same_output(whole, capacity)) << std::hexfloat << value << " in " << capacity;
  }
}

TEST(Differential, HardIntegersInEveryForm) {
  const long long values[] = {INT_MIN, INT_MIN + 1, -100, -99,   -10,         -9,     -5,
                              -1,      0,           1,    9,     10,          99,     100,
                              999,     1000,        9999, 10000, INT_MAX - 1, INT_MAX};
  const char* formats[] = {"$%d",  "$%1d", "$%02d", "$%03d", "$%04d",   "$%5d",   "$%-5d",
                           "$%+d", "$% d", "$%.3d", "$%.0d", "$%05.3d", "$%-+6d", "$%i"};
  for (const long long value : values) {
    const int i = static_cast<int>(value);
    for (const char* format : formats) {
      const Comparison c{[&](char* a, int n) { return nmea_printf(a, n, format, i); },
                         [&](char* a, int n) { return reference_printf(a, n, format, i); }};
      ASSERT_TRUE(same_output(c, 256)) << format << " of " << i;
    }
  }
  for (const long long value : {LLONG_MIN, LLONG_MAX, -1LL, 4000000000LL}) {
    const Comparison c{
        [&](char* a, int n) { return nmea_printf(a, n, "$%lld,%+20lld", value, value); },
        [&](char* a, int n) { return reference_printf(a, n, "$%lld,%+20lld", value, value); }};
    ASSERT_TRUE(same_output(c, 256)) << value;
  }
}

// ---- random states ----

class Randomness {
 public:
  explicit Randomness(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t bits() { return engine_(); }
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }

  // Half raw bit patterns, the rest values a receiver could have and hard values.
  double real() {
    switch (below(4)) {
      case 0:
      case 1: return std::bit_cast<double>(bits());
      case 2: {
        const double scale[] = {1, 10, 100, 1000, 10000};
        return (static_cast<double>(below(2000000)) - 1000000) / scale[below(5)];
      }
      default: return hard_[static_cast<std::size_t>(below(static_cast<int>(hard_.size())))];
    }
  }
  int integer() {
    switch (below(3)) {
      case 0: return static_cast<int>(static_cast<std::uint32_t>(bits()));
      case 1: return below(200) - 50;
      default: return below(1000);
    }
  }
  char character() {
    const char letters[] = {'N', 'S', 'E', 'W', 'A', 'V', 'M', 0, 1, 127};
    return below(4) == 0 ? static_cast<char>(bits()) : letters[below(10)];
  }

 private:
  std::mt19937_64 engine_;
  std::vector<double> hard_ = hard_values();
};

// A state of any values, or (one in two) of the values a receiver has, with now and then
// one wild value: the sentences then take their fast paths and share text, and a wild value
// makes one of them give up.
nmea_info random_state(Randomness& r) {
  const bool plausible = r.below(2) == 0;
  const auto integer = [&] { return plausible && r.below(32) != 0 ? r.below(100) : r.integer(); };
  const auto real = [&] {
    return plausible && r.below(32) != 0 ? (r.below(4000001) - 2000000) / 1e4 : r.real();
  };
  nmea_info info;
  nmea_zero_INFO(&info);
  info.utc = {integer(), integer(), integer(), integer(), integer(), integer(), integer()};
  info.fix_quality = integer();
  info.fix_dimension = integer();
  for (double* d : {&info.pdop, &info.hdop, &info.vdop, &info.latitude, &info.longitude,
                    &info.altitude, &info.speed_kmh, &info.course, &info.magnetic_variation}) {
    *d = real();
  }
  info.sats_in_use = integer();
  info.sats_in_view = r.below(3) == 0 ? r.integer() : r.below(16);
  for (nmea_satellite& s : info.sats)
    s = {r.integer(), r.below(2), r.integer(), r.integer(), r.integer()};
  return info;
}

int random_capacity(Randomness& r) {
  switch (r.below(4)) {
    case 0: return r.below(40) - 2;
    case 1: return r.below(400);
    default: return r.below(2000);
  }
}

// How many random states to compare: NMEAKIT_DIFFERENTIAL_STATES, 40,000 by default.
long differential_states() {
  const char* text = std::getenv("NMEAKIT_DIFFERENTIAL_STATES");
  return text != nullptr ? std::atol(text) : 40000;
}

TEST(Differential, RandomStatesAndRecordsInEveryKind) {
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  Randomness r(seed);
  const long wanted = differential_states();
  long states = 0;
  while (states < wanted) {
    for (int batch = 0; batch < 64; ++batch, ++states) {
      const nmea_info info = random_state(r);
      const int mask = r.below(8) == 0 ? static_cast<int>(r.bits()) : NMEA_MASK_ALL;
      const Comparison whole{
          [&](char* a, int n) { return nmea_generate(a, n, &info, mask); },
          [&](char* a, int n) { return nmea_reference::reference_generate(a, n, &info, mask); }};
      ASSERT_TRUE(same_output(whole, random_capacity(r))) << "state " << states;

      // Records with any character codes, through each formatter on its own.
      nmea_gpgga gga;
      nmea_info2GPGGA(&info, &gga);
      gga.lat_hemisphere = r.character();
      gga.altitude_unit = r.character();
      gga.geoid_separation = r.real();
      gga.differential_age = r.real();
      gga.differential_station = r.integer();
      nmea_gpgsa gsa;
      nmea_info2GPGSA(&info, &gsa);
      gsa.selection_mode = r.character();
      nmea_gpgsv gsv;
      nmea_info2GPGSV(&info, &gsv, r.below(4));
      gsv.sentence_index = r.integer();
      nmea_gprmc rmc;
      nmea_info2GPRMC(&info, &rmc);
      rmc.status = r.character();
      rmc.mode_indicator = r.character();
      nmea_gpvtg vtg;
      nmea_info2GPVTG(&info, &vtg);
      vtg.speed_kmh_tag = r.character();
      for (const Comparison& kind : each_kind(gga, gsa, gsv, rmc, vtg)) {
        ASSERT_TRUE(same_output(kind, random_capacity(r))) << "state " << states;
      }
    }
  }
  std::printf("%ld random states compared (seed %llu)\n", states,
              static_cast<unsigned long long>(seed));
}

}  // namespace
