/*
 * Checks the writing side of the library, where a state becomes records, records become sentences,
 * and a driver puts the sentences picked by a mask into the caller's area. The driver tests build
 * a state, call nmea_generate on a GuardedArea and compare the returned length and the text byte
 * for byte. Two helpers supply expectations: one splits a batch into sentences, the other works
 * out which of them fit a capacity. The page count, the conversions and the formatters are also
 * called directly, with extreme integers, odd character codes, a comma locale and changed rounding
 * modes.
 */
#include <nmea/generate.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "records.h"
#include "test_support.h"

namespace {

using namespace nmea_test;

// Generates into a roomy guarded area and returns the text, checked for framing.
std::string generate(const nmea_info& info, int mask) {
  // Roomy because the hostile test comes through here too: a value of 1e300 alone takes 301 digits
  // before its decimal point, and one sentence holds several such fields.
  constexpr int kCapacity = 8192;
  GuardedArea area(kCapacity);
  const int n = nmea_generate(area.data(), kCapacity, &info, mask);
  // A driver that runs out of room pads with spaces and returns the whole capacity, so a result
  // below it shows that no sentence was left out.
  EXPECT_LT(n, kCapacity);
  checked_sentences(area, n);
  return area.text(n);
}

// Splits a batch into sentences that keep their line ends, so that joining them gives the same
// bytes back. The text must end in a newline, because the end of a piece is taken from the next
// newline found; an empty text gives an empty list.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    lines.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// What the driver must leave in an area of `capacity` bytes, given the sentences it writes
// with room to spare: every sentence that fits with its NUL, then spaces to the end.
std::string expected_in(const std::vector<std::string>& sentences, int capacity) {
  std::string out;
  for (const std::string& s : sentences) {
    // The one extra byte is for the NUL. The demonstration GGA has 76 bytes, so it needs a
    // capacity of 77. The first sentence that does not fit ends the output, even where a later,
    // shorter one would still have fitted.
    if (out.size() + s.size() + 1 > static_cast<std::size_t>(capacity)) {
      // The padding takes the place of the NUL as well: the result is exactly capacity bytes long.
      return out + std::string(capacity - out.size(), ' ');
    }
    out += s;
  }
  return out;
}

// The five sentences take 76, 63, 70, 70 and 35 bytes, 314 together. With room to spare the driver
// adds one NUL, which the length leaves out, and no padding, so byte 315 and those after it keep
// their guard pattern.
TEST(Generate, DemonstrationBatchAtReferenceTime) {
  const nmea_info info = demo_state();
  GuardedArea area(2048);
  ASSERT_EQ(nmea_generate(area.data(), 2048, &info, NMEA_MASK_ALL), 314);
  EXPECT_EQ(area.text(314), kDemoBatch);
  EXPECT_EQ(area.at(314), '\0');
  EXPECT_TRUE(area.untouched_from(315));
}

// One row of the table: base makes a fresh state, change edits it, and mask picks the kind to
// write. Plain function pointers are enough because the lambdas in the table capture nothing.
struct SentenceCase {
  const char* name;
  nmea_info (*base)();
  void (*change)(nmea_info&);
  int mask;
  std::string expected;
};

void no_change(nmea_info&) {}

// Fills eight slots although five are in view. A page is written with its four blocks whole, so
// the second page is expected to show slots 5 to 7 as well, with satellites 6 to 8.
void five_in_view(nmea_info& info) {
  info.sats_in_view = 5;
  for (int i = 0; i < 8; ++i) info.sats[i] = {i + 1, 0, 10 + i, 100 + i, 30 + i};
}

// Expected texts are either literals with their checksum, which pin its lower-case hex digits, or
// bodies passed through framed(). The reset rows show that a coordinate of zero counts as S and W,
// and the GSV rows that a negative page count writes nothing at all.
TEST(Generate, EachKind) {
  const std::string zero_block = ",00,00,000,00";
  const SentenceCase cases[] = {
      {"GGA demo", demo_state, no_change, NMEA_MASK_GPGGA,
       "$GPGGA,123456.00,5000.0000,N,3600.0000,E,3,01,0.0,10.9,M,0.0,M,0.0,0000*7e\r\n"},
      {"GGA reset", reset_state, no_change, NMEA_MASK_GPGGA,
       framed("$GPGGA,123456.00,00.0000,S,00.0000,W,0,00,0.0,0.0,M,0.0,M,0.0,0000")},
      {"GGA south west", demo_state,
       [](nmea_info& i) {
         // The sign moves into the hemisphere letter: -5000.0 is written as 5000.0000,S, without a
         // minus.
         i.latitude = -5000.0;
         i.longitude = -3600.0;
       },
       NMEA_MASK_GPGGA,
       framed("$GPGGA,123456.00,5000.0000,S,3600.0000,W,3,01,0.0,10.9,M,0.0,M,0.0,0000")},
      {"GSA demo", demo_state, no_change, NMEA_MASK_GPGSA,
       "$GPGSA,A,3,00,00,00,00,00,00,00,00,00,00,00,00,0.0,0.0,0.0*32\r\n"},
      {"GSA used slots keep their places", demo_state,
       [](nmea_info& i) {
         // Slots 0 and 2 are marked as used, slot 1 is not. The expected list is 05,00,17: an
         // unused slot leaves a zero in its place and the later ones do not move up.
         i.sats[0] = {5, 1, 0, 0, 0};
         i.sats[1] = {9, 0, 0, 0, 0};
         i.sats[2] = {17, 1, 0, 0, 0};
         // Written with one decimal, so 12.345 becomes 12.3.
         i.pdop = 12.345;
       },
       NMEA_MASK_GPGSA, framed("$GPGSA,A,3,05,00,17,00,00,00,00,00,00,00,00,00,12.3,0.0,0.0")},
      {"GSV demo", demo_state, no_change, NMEA_MASK_GPGSV,
       "$GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*78\r\n"},
      {"GSV none in view", reset_state, no_change, NMEA_MASK_GPGSV,
       framed("$GPGSV,1,1,00" + zero_block + zero_block + zero_block + zero_block)},
      {"GSV one satellite", demo_state,
       [](nmea_info& i) {
         i.sats[0] = {7, 1, 45, 5, 38};
       },
       NMEA_MASK_GPGSV,
       framed("$GPGSV,1,1,01,07,45,005,38" + zero_block + zero_block + zero_block)},
      {"GSV two pages", demo_state, five_in_view, NMEA_MASK_GPGSV,
       framed("$GPGSV,2,1,05,01,10,100,30,02,11,101,31,03,12,102,32,04,13,103,33") +
           framed("$GPGSV,2,2,05,05,14,104,34,06,15,105,35,07,16,106,36,08,17,107,37")},
      {"GSV fifteen in view is three pages of twelve", reset_state,
       [](nmea_info& i) { i.sats_in_view = 15; }, NMEA_MASK_GPGSV,
       framed("$GPGSV,3,1,12" + zero_block + zero_block + zero_block + zero_block) +
           framed("$GPGSV,3,2,12" + zero_block + zero_block + zero_block + zero_block) +
           framed("$GPGSV,3,3,12" + zero_block + zero_block + zero_block + zero_block)},
      {"GSV minus one in view", reset_state, [](nmea_info& i) { i.sats_in_view = -1; },
       NMEA_MASK_GPGSV,
       framed("$GPGSV,1,1,-1" + zero_block + zero_block + zero_block + zero_block)},
      {"GSV minus four in view writes no page", reset_state,
       [](nmea_info& i) { i.sats_in_view = -4; }, NMEA_MASK_GPGSV, ""},
      {"RMC demo", demo_state, no_change, NMEA_MASK_GPRMC,
       "$GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,0.0,E,A*05\r\n"},
      {"RMC reset", reset_state, no_change, NMEA_MASK_GPRMC,
       framed("$GPRMC,123456.00,V,00.0000,S,00.0000,W,0.0,0.0,060513,0.0,E,N")},
      {"RMC negative variation keeps its sign and E", demo_state,
       [](nmea_info& i) { i.magnetic_variation = -3.0; }, NMEA_MASK_GPRMC,
       framed("$GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,-3.0,E,A")},
      {"RMC differential fix is valid", reset_state, [](nmea_info& i) { i.fix_quality = 2; },
       NMEA_MASK_GPRMC, framed("$GPRMC,123456.00,A,00.0000,S,00.0000,W,0.0,0.0,060513,0.0,E,A")},
      {"VTG demo", demo_state, no_change, NMEA_MASK_GPVTG, "$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48\r\n"},
      {"VTG after one speed step", demo_state, [](nmea_info& i) { i.speed_kmh += 0.1; },
       NMEA_MASK_GPVTG, "$GPVTG,0.0,T,0.0,M,4.2,N,7.8,K*47\r\n"},
      {"VTG course rounds up", reset_state,
       [](nmea_info& i) {
         // Rounding to one decimal gives 360.0, which is written as it stands and not wrapped to
         // 0.0. The next field takes the magnetic variation itself, hence -3.0 before the M.
         i.course = 359.96;
         i.magnetic_variation = -3.0;
       },
       NMEA_MASK_GPVTG, framed("$GPVTG,360.0,T,-3.0,M,0.0,N,0.0,K")},
      {"VTG reset", reset_state, no_change, NMEA_MASK_GPVTG,
       "$GPVTG,0.0,T,0.0,M,0.0,N,0.0,K*4e\r\n"},
  };
  for (const SentenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each row, so that one row's change cannot leak into the next.
    nmea_info info = c.base();
    c.change(info);
    EXPECT_EQ(generate(info, c.mask), c.expected);
  }
}

// Bits outside the five kinds are ignored: 0x20 writes nothing and 0x21 gives GGA alone. The order
// comes from the driver and not from the mask, so 0x11 gives GGA and then VTG.
TEST(Generate, MasksChooseKindsInFixedOrder) {
  const std::vector<std::string> lines = lines_of(kDemoBatch);
  const std::string& gga = lines[0];
  const struct {
    int mask;
    std::string expected;
  } cases[] = {
      {0, ""},
      {0x20, ""},
      {0x21, gga},
      {0x18, lines[3] + lines[4]},
      {0x11, gga + lines[4]},
      {NMEA_MASK_ALL, std::string(kDemoBatch)},
      {-1, std::string(kDemoBatch)},
  };
  const nmea_info info = demo_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    GuardedArea area(400);
    const int n = nmea_generate(area.data(), 400, &info, c.mask);
    EXPECT_EQ(area.text(n), c.expected);
    // An empty selection does not even store a NUL, so the area must be as it was from its first
    // byte.
    if (c.expected.empty()) {
      EXPECT_TRUE(area.untouched_from(0)) << "writes nothing";
    }
  }
}

// Every capacity from -1 to past the batch: the sentences that fit, then spaces; never a
// byte outside the area.
TEST(Generate, EveryCapacityOfTheDemonstrationBatch) {
  const nmea_info info = demo_state();
  const std::vector<std::string> lines = lines_of(kDemoBatch);
  // The range ends past 315, the first capacity that holds the batch and its NUL. At 314 the VTG
  // no longer fits, which leaves 279 bytes of sentences and 35 spaces.
  for (int capacity = -1; capacity <= 320; ++capacity) {
    SCOPED_TRACE(capacity);
    GuardedArea area(capacity);
    const int n = nmea_generate(area.data(), capacity, &info, NMEA_MASK_ALL);
    // Without room for a single byte there can be no NUL either, so the result is 0 and the area
    // is left alone.
    if (capacity <= 0) {
      EXPECT_EQ(n, 0);
      EXPECT_TRUE(area.untouched_from(0));
      continue;
    }
    const std::string expected = expected_in(lines, capacity);
    EXPECT_EQ(n, static_cast<int>(expected.size()));
    EXPECT_EQ(area.text(n), expected);
    checked_sentences(area, n);
  }
}

// Both pointers are checked before anything is written: with a null info the area keeps its first
// byte too.
TEST(Generate, NullInfoOrAreaWritesNothing) {
  const nmea_info info = demo_state();
  GuardedArea area(400);
  EXPECT_EQ(nmea_generate(area.data(), 400, nullptr, NMEA_MASK_ALL), 0);
  EXPECT_EQ(nmea_generate(nullptr, 400, &info, NMEA_MASK_ALL), 0);
  EXPECT_TRUE(area.untouched_from(0));
}

// The ceiling of a quarter, except that a ceiling of zero counts as one page: 0 and -1 to -3 give
// 1, while -5 gives -1. INT_MAX is in the table because the usual (n + 3) / 4 would overflow int
// there.
TEST(GsvPages, CountIsTheCeilingOfAQuarter) {
  const struct {
    int sats;
    int pages;
  } cases[] = {{0, 1},
               {1, 1},
               {4, 1},
               {5, 2},
               {8, 2},
               {9, 3},
               {12, 3},
               {13, 4},
               {-1, 1},
               {-3, 1},
               {-4, -1},
               {-5, -1},
               {-8, -2},
               {INT_MAX, 536870912},
               {INT_MIN, -536870912}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sats);
    EXPECT_EQ(nmea_gsv_npack(c.sats), c.pages);
  }
}

// Whatever the in-view count and the page, a page copies only slots inside the twelve of
// the state; the others read as zeros.
TEST(GsvPages, PageConversionStaysInsideTheSlots) {
  nmea_info info = reset_state();
  // Gives each slot its own values, so that a page copied from the wrong slot cannot compare
  // equal.
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) info.sats[i] = {i + 1, 1, 10 + i, 100 + i, 20 + i};
  const struct {
    int in_view;
    int page;
    int count;
    int index;
  } cases[] = {
      {12, 0, 3, 0},
      {12, 2, 3, 2},
      {12, 3, 3, 0},  // the page count itself: modulo, the first page
      {12, 4, 3, 1},
      {15, 1, 3, 1},
      {5, 1, 2, 1},
      {-1, 0, 1, 0},
      {-1, -1, 1, -1},
      {-12, 1, -3, 1},
      {-100, 30, -25, 5},
      {-16, 3, -4, 3},  // slots 12 to 15: past the twelve
      {0, INT_MIN, 1, INT_MIN},
      {INT_MIN, INT_MAX, -536870912, 536870911},
      {INT_MIN, INT_MIN, -536870912, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.in_view) + " in view, page " + std::to_string(c.page));
    info.sats_in_view = c.in_view;
    nmea_gpgsv expected;
    std::memset(&expected, 0, sizeof expected);
    expected.sentence_count = c.count;
    expected.sentence_index = c.index;
    // The clamp works from above only: 15 becomes 12, and so three pages and not four, while -100
    // stays -100.
    expected.sats_in_view = std::min(c.in_view, 12);
    for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
      // Computed in long long, since four times an index of INT_MIN does not fit an int. Page 3 of
      // the -16 row covers slots 12 to 15 and so expects zeros throughout.
      const long long slot = 4LL * c.index + j;
      if (slot >= 0 && slot < NMEA_MAX_SATELLITES) expected.sats[j] = info.sats[slot];
    }
    // Left uninitialised, so the conversion itself has to set the whole record, including the
    // satellites it does not copy.
    nmea_gpgsv page;
    nmea_info2GPGSV(&info, &page, c.page);
    EXPECT_TRUE(same_record(page, expected));
  }
}

// The rich state through each conversion, against whole records.
TEST(Conversions, FillWholeRecords) {
  // Fields missing from the expected records are zeros, so they are checked too. The speed is
  // stored in km/h and divided by 1.852 for knots, so 23.65 gives about 12.77. VTG's magnetic
  // course receives the variation, 12.6, unchanged.
  const nmea_info info = rich_state();
  static const nmea_gpgga kGga = {.utc = kReferenceTime,
                                  .latitude = 3352.1287,
                                  .lat_hemisphere = 'S',
                                  .longitude = 15112.4406,
                                  .lon_hemisphere = 'W',
                                  .fix_quality = 2,
                                  .sats_in_use = 9,
                                  .hdop = 0.92,
                                  .altitude = 42.37,
                                  .altitude_unit = 'M',
                                  .geoid_separation_unit = 'M'};
  static const nmea_gpgsa kGsa = {.selection_mode = 'A',
                                  .fix_dimension = 3,
                                  .prn = {3, 5, 7, 9, 11, 13, 15, 17, 19},  // the used ones
                                  .pdop = 1.84,
                                  .hdop = 0.92,
                                  .vdop = 1.59};
  static const nmea_gprmc kRmc = {.utc = kReferenceTime,
                                  .status = 'A',
                                  .latitude = 3352.1287,
                                  .lat_hemisphere = 'S',
                                  .longitude = 15112.4406,
                                  .lon_hemisphere = 'W',
                                  .speed_knots = 23.65 / 1.852,
                                  .course = 127.38,
                                  .magnetic_variation = 12.6,
                                  .variation_hemisphere = 'E',
                                  .mode_indicator = 'A'};
  static const nmea_gpvtg kVtg = {.course_true = 127.38,
                                  .course_true_tag = 'T',
                                  .course_magnetic = 12.6,
                                  .course_magnetic_tag = 'M',
                                  .speed_knots = 23.65 / 1.852,
                                  .speed_knots_tag = 'N',
                                  .speed_kmh = 23.65,
                                  .speed_kmh_tag = 'K'};
  nmea_gpgga gga;
  nmea_info2GPGGA(&info, &gga);
  EXPECT_TRUE(same_record(gga, kGga));
  nmea_gpgsa gsa;
  nmea_info2GPGSA(&info, &gsa);
  EXPECT_TRUE(same_record(gsa, kGsa));
  nmea_gprmc rmc;
  nmea_info2GPRMC(&info, &rmc);
  EXPECT_TRUE(same_record(rmc, kRmc));
  nmea_gpvtg vtg;
  nmea_info2GPVTG(&info, &vtg);
  EXPECT_TRUE(same_record(vtg, kVtg));
}

// Only the sign matters: a quality above zero gives A and A, while zero and the negative values
// give V and N, at both ends of int as well.
TEST(Conversions, FixQualityDecidesStatusAndMode) {
  for (int quality : {INT_MIN, -1, 0, 1, 2, 3, INT_MAX}) {
    SCOPED_TRACE(quality);
    nmea_info info = reset_state();
    info.fix_quality = quality;
    nmea_gprmc rmc;
    nmea_info2GPRMC(&info, &rmc);
    EXPECT_EQ(rmc.status, quality > 0 ? 'A' : 'V');
    EXPECT_EQ(rmc.mode_indicator, quality > 0 ? 'A' : 'N');
  }
}

// Character fields outside 1 to 127 and a missing mode letter, written straight from
// records.
TEST(Formatters, CharacterCodes) {
  nmea_gprmc rmc;
  // A zeroed record is not a converted reset state: it is written with N and E where the state
  // gives S and W, and its mode letter is NUL, which leaves the last field empty.
  nmea_zero_GPRMC(&rmc);
  rmc.utc = kReferenceTime;
  const struct {
    const char* name;
    std::function<int(char*, int)> write;
    std::string expected;
  } cases[] = {
      {"reset RMC has an empty mode field",
       [&](char* a, int n) { return nmea_gen_GPRMC(a, n, &rmc); },
       framed("$GPRMC,123456.00,V,00.0000,N,00.0000,E,0.0,0.0,060513,0.0,E,")},
      {"status 200",
       [&](char* a, int n) {
         nmea_gprmc r = rmc;
         // As a byte this is 0xC8, negative where char is signed, and above 127 where it is not.
         // Both are outside the codes a field may hold, so the formatter writes no sentence.
         r.status = static_cast<char>(200);
         return nmea_gen_GPRMC(a, n, &r);
       },
       ""},
      {"selection mode -1",
       [](char* a, int n) {
         nmea_gpgsa r;
         nmea_zero_GPGSA(&r);
         r.selection_mode = -1;
         return nmea_gen_GPGSA(a, n, &r);
       },
       ""},
      {"tag 0x80",
       [](char* a, int n) {
         nmea_gpvtg r;
         nmea_zero_GPVTG(&r);
         r.speed_kmh_tag = static_cast<char>(0x80);
         return nmea_gen_GPVTG(a, n, &r);
       },
       ""},
      {"GSV index at INT_MAX",
       [](char* a, int n) {
         nmea_gpgsv r;
         nmea_zero_GPGSV(&r);
         // The index counts from zero and is written plus one, so INT_MAX must come out as
         // 2147483648, a sum that has to be made in a type wider than int.
         r.sentence_index = INT_MAX;
         return nmea_gen_GPGSV(a, n, &r);
       },
       framed("$GPGSV,0,2147483648,00,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00")},
  };
  constexpr int kCapacity = 120;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedArea area(kCapacity);
    const int n = c.write(area.data(), kCapacity);
    // An empty expectation stands for a refused sentence, which leaves the whole area filled with
    // spaces.
    EXPECT_EQ(area.text(n), c.expected.empty() ? std::string(kCapacity, ' ') : c.expected);
    EXPECT_TRUE(area.guards_intact());
  }
}

// Hostile values in every field: at every capacity the output is whole checksummed
// sentences, the same ones as with room to spare, then spaces; nothing outside the area.
TEST(Generate, HostileValuesStayBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double real;
    int integer;
  } cases[] = {
      {"nan", nan, 0},
      {"-nan", -nan, 0},
      {"inf", inf, 1},
      {"-inf", -inf, -1},
      {"-0.0", -0.0, 0},
      {"1e300", 1e300, INT_MAX},
      {"-1e300", -1e300, INT_MIN},
      {"max", DBL_MAX, 12},
      {"subnormal", 4.9e-324, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nmea_info info;
    nmea_zero_INFO(&info);
    for (double* d : {&info.pdop, &info.hdop, &info.vdop, &info.latitude, &info.longitude,
                      &info.altitude, &info.speed_kmh, &info.course, &info.magnetic_variation}) {
      *d = c.real;
    }
    info.utc = {c.integer, c.integer, c.integer, c.integer, c.integer, c.integer, c.integer};
    info.fix_quality = info.fix_dimension = info.sats_in_use = info.sats_in_view = c.integer;
    for (nmea_satellite& s : info.sats) s = {c.integer, c.integer, c.integer, c.integer, c.integer};

    const std::vector<std::string> all = lines_of(generate(info, -1));
    // GGA, GSA, RMC and VTG are written in each case. GSV may be missing, since an in-view count
    // of -4 or INT_MIN gives a negative page count and so no page.
    EXPECT_GE(all.size(), 4u);
    // Capacities around each sentence end, and a stride through the long bodies.
    std::vector<int> capacities = {-1, 0, 1, 2};
    int end = 0;
    for (const std::string& s : all) {
      for (int step = 0; step < static_cast<int>(s.size()); step += 17)
        capacities.push_back(end + step);
      end += static_cast<int>(s.size());
      // The boundary is at end + 1, where a sentence fits with its NUL for the first time. Two
      // bytes to either side would show a comparison that is off by one.
      for (int near = end - 2; near <= end + 2; ++near) capacities.push_back(near);
    }
    for (const int capacity : capacities) {
      GuardedArea area(capacity);
      const int n = nmea_generate(area.data(), capacity, &info, -1);
      // An assertion, so that the first wrong capacity ends the test and does not repeat the
      // failure hundreds of times.
      ASSERT_EQ(area.text(n), capacity <= 0 ? "" : expected_in(all, capacity)) << capacity;
      ASSERT_TRUE(area.guards_intact()) << capacity;
    }
  }
}

// Writing must not follow the host program's locale or rounding mode.
TEST(Generate, SameBytesInACommaDecimalLocale) {
  const CommaLocale comma;
  NMEA_TEST_NEED(comma);
  EXPECT_EQ(generate(demo_state(), NMEA_MASK_ALL), kDemoBatch);
  GuardedArea area(64);
  // The width of 7 is a minimum: 4916.45 with four decimals takes nine characters and is not cut.
  // The function adds the checksum and line end itself, which is why the expected text is framed.
  const int n = nmea_printf(area.data(), 64, "$%.3f,%07.4f", 3.25, 4916.45);
  EXPECT_EQ(area.text(n), framed("$3.250,4916.4500"));
}

TEST(Formatters, SameBytesInEveryRoundingMode) {
  nmea_gpvtg vtg;
  nmea_zero_GPVTG(&vtg);
  vtg.course_true = 0.25;       // a tie: to even, "0.2"
  vtg.course_magnetic = -0.35;  // below the tie in binary: "-0.3"
  vtg.speed_knots = 359.96;     // up: "360.0"
  // Stored just below 2.675 in binary. With one decimal it still gives 2.7, but with two, as in
  // the nmea_printf call below, it gives 2.67.
  vtg.speed_kmh = 2.675;
  const std::string expected = framed("$GPVTG,0.2,T,-0.3,M,360.0,N,2.7,K");
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    GuardedArea sentence(80), printed(80);
    const int n = nmea_gen_GPVTG(sentence.data(), 80, &vtg);
    const int m = nmea_printf(printed.data(), 80, "$%.2f,%.1f,%.0f", 2.675, 0.05, 2.5);
    // Put back before the comparisons, since the rounding mode belongs to the thread and would
    // carry over into the test library and later tests.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(sentence.text(n), expected);
    EXPECT_EQ(printed.text(m), framed("$2.67,0.1,2"));
  }
}

}  // namespace
