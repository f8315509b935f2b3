// nmea_write: one epoch byte for byte in each version, against the snprintf writer on random
// states, read back by the library's reader, at every capacity, and on states no receiver has.
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/units.h>
#include <nmea/write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gnss_states.h"
#include "kinds/table.h"
#include "records.h"
#include "reference_gnss_writer.h"
#include "test_seed.h"
#include "test_support.h"

namespace {

using nmea_test::four_constellations;
using nmea_test::GuardedArea;

// The bits of the kinds that nmea_write writes, from the table of kinds (at compile time: the
// writers themselves are the library's own, which a shared library does not export).
constexpr int kWrittenKinds = [] {
  int bits = 0;
  for (const nmea::detail::Kind& k : nmea::detail::kKinds) {
    // Kinds without a writer are left out, so the mask can be compared with the report of a full
    // write.
    if (k.writes) bits |= NMEA_WRITE_KIND(k.kind);
  }
  return bits;
}();

// Writes the state into a roomy area and returns exactly the bytes that nmea_write counted.
// Version 0 and 0 decimals select the defaults, which show in the tests below as the 4.11 form and
// four decimals of a minute.
std::string written(const nmea_gnss* g, int mask = NMEA_WRITE_ALL, int version = 0,
                    int decimals = 0, nmea_write_report* report = nullptr) {
  const nmea_write_options options = {version, decimals};
  std::vector<char> area(16384);
  const int n = nmea_write(area.data(), static_cast<int>(area.size()), g, mask, &options, report);
  return std::string(area.data(), static_cast<std::size_t>(n));
}

// Splits the text after each newline and keeps the line ending, so that line sizes count the CR
// and LF. The text must be empty or end in a newline, as whole sentences do.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  return lines;
}

// Several fields are derived. The speed of 10.108 knots times 1.852 gives 18.720 km/h, and course
// 45.50 with variation 3.1 west gives the magnetic course 48.60. The eleven GPS entries on signal
// 1 take three GSV pages of at most four, and the four on signal 6 form a group with its own page
// count and total. The six letters of GNS stand for GPS, GLONASS, Galileo, BeiDou, QZSS and NavIC.
TEST(Write, OneEpochOfFourConstellations) {
  const auto g = four_constellations();
  EXPECT_EQ(written(g.get()),
            "$GNRMC,140507.25,A,5007.4074,N,03612.0741,W,10.108,45.50,201226,3.1,W,A,S*6E\r\n"
            "$GNVTG,45.50,T,48.60,M,10.108,N,18.720,K,A*37\r\n"
            "$GNGGA,140507.25,5007.4074,N,03612.0741,W,1,20,0.90,123.4,M,-21.3,M,,*73\r\n"
            "$GNGNS,140507.25,5007.4074,N,03612.0741,W,AAAANN,20,0.90,123.4,-21.3,,,S*26\r\n"
            "$GNGLL,5007.4074,N,03612.0741,W,140507.25,A,A*64\r\n"
            "$GPGSA,A,3,03,06,09,12,15,18,,,,,,,1.50,0.90,1.20,1*13\r\n"
            "$GLGSA,A,3,65,66,67,68,,,,,,,,,1.50,0.90,1.20,2*02\r\n"
            "$GAGSA,A,3,04,08,12,16,20,,,,,,,,1.50,0.90,1.20,3*08\r\n"
            "$GBGSA,A,3,01,05,09,13,17,,,,,,,,1.50,0.90,1.20,4*0F\r\n"
            "$GPGSV,3,1,11,03,15,030,31,06,20,060,32,09,25,090,33,12,30,120,34,1*60\r\n"
            "$GPGSV,3,2,11,15,35,150,35,18,40,180,36,21,45,210,37,24,50,240,38,1*6F\r\n"
            "$GPGSV,3,3,11,27,55,270,39,30,60,300,40,44,30,200,40,1*59\r\n"
            "$GPGSV,1,1,04,03,15,030,21,06,20,060,22,09,25,090,23,12,30,120,24,6*61\r\n"
            "$GLGSV,2,1,06,65,25,050,26,66,30,100,27,67,35,150,28,68,40,200,29,1*75\r\n"
            "$GLGSV,2,2,06,69,45,250,30,70,50,300,31,1*77\r\n"
            "$GAGSV,2,1,08,04,20,040,29,08,25,080,30,12,30,120,31,16,35,160,32,7*73\r\n"
            "$GAGSV,2,2,08,20,40,200,33,24,45,240,34,28,50,280,35,32,55,320,36,7*7F\r\n"
            "$GBGSV,2,1,08,01,29,035,34,05,33,070,35,09,37,105,36,13,41,140,37,1*78\r\n"
            "$GBGSV,2,2,08,17,45,175,38,21,49,210,39,25,53,245,40,29,57,280,41,1*76\r\n"
            "$GNZDA,140507.25,20,12,2026,00,00*7F\r\n"
            "$GNGST,140507.25,1.200,0.900,0.600,12.5,0.800,0.700,1.600*7B\r\n"
            "$GNHDT,271.25,T*18\r\n");
}

// What the versions change, whole: system and signal IDs, GNS's letters, the navigational
// status, QZSS's talker and numbers; and 2.3's talkers, numbers, one GSA, no GNS and its GGA
// count of at most 12.
TEST(Write, VersionsDifferWhereTheyShould) {
  auto g = four_constellations();
  // One used QZSS satellite is enough to tell the versions apart, as each of them treats that
  // system differently.
  nmea_test::add_satellite(g.get(), NMEA_SYSTEM_QZSS, 3, 1, 60, 140, 44, true);
  const int fix = NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GNS) |
                  NMEA_WRITE_KIND(NMEA_KIND_RMC) | NMEA_WRITE_KIND(NMEA_KIND_GSA);
  const int gsv = NMEA_WRITE_KIND(NMEA_KIND_GSV);
  const std::string v411 = written(g.get(), fix, NMEA_VERSION_4_11);
  // The fifth GNS letter turns from N to A because QZSS is now used. The count stays at 20
  // although a satellite was added, so it is not recounted from the entries.
  EXPECT_NE(v411.find(",AAAAAN,20,"), std::string::npos) << v411;
  // In 4.11 QZSS has its own group, with talker GQ, system ID 5 and its satellite under its own
  // number, 03.
  EXPECT_NE(v411.find("$GQGSA,A,3,03,,,,,,,,,,,,1.50,0.90,1.20,5*17\r\n"), std::string::npos)
      << v411;
  EXPECT_NE(written(g.get(), gsv, NMEA_VERSION_4_11).find("$GQGSV,1,1,01,03,60,140,44,1*54\r\n"),
            std::string::npos);

  // In 4.10 GNS carries four mode letters, and the QZSS satellite joins the GPS group as 192 + 3 =
  // 195, so no GQ sentence appears.
  EXPECT_EQ(written(g.get(), fix, NMEA_VERSION_4_10),
            "$GNRMC,140507.25,A,5007.4074,N,03612.0741,W,10.108,45.50,201226,3.1,W,A,S*6E\r\n"
            "$GNGGA,140507.25,5007.4074,N,03612.0741,W,1,20,0.90,123.4,M,-21.3,M,,*73\r\n"
            "$GNGNS,140507.25,5007.4074,N,03612.0741,W,AAAA,20,0.90,123.4,-21.3,,,S*26\r\n"
            "$GPGSA,A,3,03,06,09,12,15,18,195,,,,,,1.50,0.90,1.20,1*2E\r\n"
            "$GLGSA,A,3,65,66,67,68,,,,,,,,,1.50,0.90,1.20,2*02\r\n"
            "$GAGSA,A,3,04,08,12,16,20,,,,,,,,1.50,0.90,1.20,3*08\r\n"
            "$GBGSA,A,3,01,05,09,13,17,,,,,,,,1.50,0.90,1.20,4*0F\r\n");
  // The total rises from 11 to 12 with the QZSS satellite, which fills the last free place of the
  // third page.
  EXPECT_NE(written(g.get(), gsv, NMEA_VERSION_4_10)
                .find("$GPGSV,3,3,12,27,55,270,39,30,60,300,40,44,30,200,40,195,60,140,44,1*54"),
            std::string::npos)
      << "QZSS with GPS, numbered from 193";

  // GNS is in the mask but must not appear. The single GSA holds the six GPS and four GLONASS
  // satellites in its twelve places, and the GPS entries on the second signal are gone because
  // this version has no field to tell signals apart.
  EXPECT_EQ(written(g.get(), fix | gsv, NMEA_VERSION_2_3),
            "$GNRMC,140507.25,A,5007.4074,N,03612.0741,W,10.108,45.50,201226,3.1,W,A*11\r\n"
            "$GNGGA,140507.25,5007.4074,N,03612.0741,W,1,12,0.90,123.4,M,-21.3,M,,*72\r\n"
            "$GNGSA,A,3,03,06,09,12,15,18,65,66,67,68,,,1.50,0.90,1.20*1C\r\n"
            "$GPGSV,3,1,11,03,15,030,31,06,20,060,32,09,25,090,33,12,30,120,34*7D\r\n"
            "$GPGSV,3,2,11,15,35,150,35,18,40,180,36,21,45,210,37,24,50,240,38*72\r\n"
            "$GPGSV,3,3,11,27,55,270,39,30,60,300,40,44,30,200,40*44\r\n"
            "$GLGSV,2,1,06,65,25,050,26,66,30,100,27,67,35,150,28,68,40,200,29*68\r\n"
            "$GLGSV,2,2,06,69,45,250,30,70,50,300,31*6A\r\n");
}

// The talker of the fix sentences follows the constellations used; GSA's is its
// constellation's.
TEST(Write, Talkers) {
  // SBAS beside GPS does not count as a second constellation, so the talker stays GP; GPS with
  // GLONASS gives GN. When no satellite is used, those in view decide, and with none at all GP is
  // the fallback.
  const struct {
    std::vector<int> used;  // systems with a satellite used
    std::vector<int> seen;  // systems with one in view only
    const char* fix;
    // The start of the first GSA only. In the Galileo case that is GPS's, although its satellite
    // is merely in view, because the groups go out in the order of the systems.
    const char* gsa;
  } cases[] = {
      {{NMEA_SYSTEM_GPS}, {}, "$GPGGA", "$GPGSA"},
      {{NMEA_SYSTEM_GPS, NMEA_SYSTEM_SBAS}, {}, "$GPGGA", "$GPGSA"},
      {{NMEA_SYSTEM_GLONASS}, {}, "$GLGGA", "$GLGSA"},
      {{NMEA_SYSTEM_GALILEO}, {NMEA_SYSTEM_GPS}, "$GAGGA", "$GPGSA"},
      {{NMEA_SYSTEM_BEIDOU}, {}, "$GBGGA", "$GBGSA"},
      {{NMEA_SYSTEM_QZSS}, {}, "$GQGGA", "$GQGSA"},
      {{NMEA_SYSTEM_NAVIC}, {}, "$GIGGA", "$GIGSA"},
      {{NMEA_SYSTEM_GPS, NMEA_SYSTEM_GLONASS}, {}, "$GNGGA", "$GPGSA"},
      {{}, {NMEA_SYSTEM_GLONASS}, "$GLGGA", "$GLGSA"},
      {{}, {}, "$GPGGA", "$GPGSA"},
  };
  for (const auto& c : cases) {
    auto g = std::make_unique<nmea_gnss>();
    nmea_gnss_init(g.get());
    // SBAS gets number 40 and the others 5, since the same small number would not do for both.
    for (const int system : c.used)
      nmea_test::add_satellite(g.get(), system, system == NMEA_SYSTEM_SBAS ? 40 : 5, 1, 10, 10, 30,
                               true);
    for (const int system : c.seen)
      nmea_test::add_satellite(g.get(), system, 7, 1, 10, 10, 30, false);
    const std::string text =
        written(g.get(), NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GSA));
    SCOPED_TRACE(text);
    EXPECT_EQ(text.substr(0, 6), c.fix);
    EXPECT_EQ(lines_of(text).at(1).substr(0, 6), c.gsa);
  }
}

// Without a fix: RMC's V, GGA's quality 0, no position, mode N everywhere; and what the state
// does not hold is an empty field.
TEST(Write, NoFixAndUnknownValues) {
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  // The position and the speed are marked as held while the quality stays 0. Their fields must
  // still come out empty, because a value without a fix is not reported.
  g->present = NMEA_HAS_TIME | NMEA_HAS_POSITION | NMEA_HAS_SPEED | NMEA_HAS_QUALITY;
  // Second 60 is a leap second and has to pass as valid. Zero digits mean that the time is written
  // without a fraction.
  g->time = {23, 59, 60, 0, 0};
  g->latitude = 10;
  g->longitude = 20;
  g->speed = 3;
  EXPECT_EQ(written(g.get(), NMEA_WRITE_ALL & ~NMEA_WRITE_KIND(NMEA_KIND_GST)),
            "$GPRMC,235960,V,,,,,,,,,,N,V*22\r\n"
            "$GPVTG,,T,,M,,N,,K,N*2C\r\n"
            "$GPGGA,235960,,,,,0,,,,,,,,*6D\r\n"
            "$GPGNS,235960,,,,,NNNNNN,,,,,,,V*3C\r\n"
            "$GPGLL,,,,,235960,V,N*6F\r\n"
            "$GPGSA,A,1,,,,,,,,,,,,,,,,1*03\r\n")
      << "no ZDA without a date";
  // Clears what was set above, so now even the time field is empty. Of the four kinds asked for,
  // only GGA has something to say without data.
  nmea_gnss_init(g.get());
  EXPECT_EQ(written(g.get(), NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GSV) |
                                 NMEA_WRITE_KIND(NMEA_KIND_HDT) | NMEA_WRITE_KIND(NMEA_KIND_TXT)),
            "$GPGGA,,,,,,0,,,,,,,,*66\r\n")
      << "no GSV without satellites, no HDT without heading, no TXT without text";
}

// Every version against the snprintf writer, on random states with every precision.
TEST(Write, SameAsTheSnprintfWriterOnRandomStates) {
  // The seed goes into the trace, so that a failing random state can be generated again.
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 rng(seed);
  for (int i = 0; i < 3000; ++i) {
    const auto g = nmea_test::random_gnss(rng);
    // The version changes with each state and the decimals with every third, so twelve states
    // cover the three versions at 4, 5, 6 and 7 decimals, and 3000 states run each pairing 250
    // times.
    const int version = i % 3 == 0   ? NMEA_VERSION_4_11
                        : i % 3 == 1 ? NMEA_VERSION_4_10
                                     : NMEA_VERSION_2_3;
    const nmea_write_options options = {version, 4 + i / 3 % 4};
    const std::string expected = nmea_reference::reference_write(g.get(), NMEA_WRITE_ALL, &options);
    // Stops at the first difference, as later states would most likely repeat the same message.
    ASSERT_EQ(written(g.get(), NMEA_WRITE_ALL, options.version, options.coordinate_decimals),
              expected)
        << "state " << i << ", version " << version << ", decimals " << options.coordinate_decimals;
  }
}

// The entries, sorted; in 2.3 each satellite once, on its lowest signal, and only those that
// 2.3 can number (GPS, SBAS PRN 120 to 151, GLONASS).
std::vector<std::string> sky_of(const nmea_gnss& g, bool signals) {
  // Turns a state into a list that can be compared before writing and after reading. With signals
  // true every entry counts; without, the list is reduced to what 2.3 can carry.
  std::vector<std::string> sky;
  for (int i = 0; i < g.satellite_count; ++i) {
    const nmea_gnss_satellite& s = g.satellites[i];
    const bool in_23 = s.system == NMEA_SYSTEM_GPS || s.system == NMEA_SYSTEM_GLONASS ||
                       (s.system == NMEA_SYSTEM_SBAS && s.id <= 151);
    if (!signals && !in_23) continue;
    bool instead = false;
    // The test of signals in the loop condition skips the search for duplicates when each signal
    // is an entry of its own.
    for (int j = 0; j < g.satellite_count && !signals; ++j) {
      const nmea_gnss_satellite& t = g.satellites[j];
      // An entry gives way to another of the same satellite with a lower signal or, on the same
      // signal, to an earlier one. Breaking the tie by index leaves exactly one: GPS 5 on signals
      // 1 and 6 is kept once, on signal 1.
      instead = instead || (j != i && t.system == s.system && t.id == s.id &&
                            (t.signal < s.signal || (t.signal == s.signal && j < i)));
    }
    if (!instead) sky.push_back(nmea_test::satellite_text(s, signals));
  }
  // The reader meets satellites in the order of the sentences, which need not be that of the
  // state, so both lists are sorted before they are compared.
  std::sort(sky.begin(), sky.end());
  return sky;
}

// Written, then read back by the library's own reader: every value the sentences carry comes
// back, within the precision its field is written with.
TEST(Write, ReadBackByTheReader) {
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 rng(seed);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    const auto g = nmea_test::random_gnss(rng);
    const int version = i % 3 == 0   ? NMEA_VERSION_4_11
                        : i % 3 == 1 ? NMEA_VERSION_4_10
                                     : NMEA_VERSION_2_3;
    // The decimals run in a cycle of four and the versions in one of three, so their pairings are
    // all met within twelve states.
    const int decimals = 4 + i % 4;
    // Odd states go without ZDA even when they have a date, so that the date from RMC alone is
    // checked too.
    const bool zda = i % 2 == 0 && (g->present & NMEA_HAS_DATE) != 0;  // no ZDA without a date
    const int mask = NMEA_WRITE_ALL & ~(zda ? 0 : NMEA_WRITE_KIND(NMEA_KIND_ZDA));
    nmea_write_report report;
    const std::string text = written(g.get(), mask, version, decimals, &report);
    // A refused sentence leaves its values out of the text, and the comparisons below would miss
    // them.
    if (report.refused != 0) continue;  // sentences too long for their values: tested above
    auto back = std::make_unique<nmea_gnss>();
    nmea_gnss_init(back.get());
    nmea_gnss_parse_text(text.data(), static_cast<int>(text.size()), back.get(), 0);
    const auto has = [](const nmea_gnss& s, unsigned long long bit) {
      return (s.present & bit) != 0;
    };
    const bool fix = g->quality > 0;
    // Compares only when the value was written. The extra 1e-9 absorbs floating-point error for
    // values that lie right at half of the last digit.
    const auto near = [](bool when, double ours, double theirs, double within) {
      if (when) {
        EXPECT_NEAR(ours, theirs, within + 1e-9);
      }
    };
    EXPECT_EQ(back->quality, g->quality);
    // ASSERT, because comparing the fields of a time that only one side holds would say nothing.
    ASSERT_EQ(has(*back, NMEA_HAS_TIME), has(*g, NMEA_HAS_TIME));
    if (has(*g, NMEA_HAS_TIME)) {
      EXPECT_EQ(back->time.hour, g->time.hour);
      EXPECT_EQ(back->time.minute, g->time.minute);
      EXPECT_EQ(back->time.second, g->time.second);
      EXPECT_EQ(back->time.millisecond, g->time.millisecond);
      // The number of decimals of the seconds must survive as well, not just their value.
      EXPECT_EQ(back->time.digits, g->time.digits);
    }
    ASSERT_EQ(has(*back, NMEA_HAS_DATE), has(*g, NMEA_HAS_DATE));
    if (has(*g, NMEA_HAS_DATE)) {
      // RMC's two digits are read as 2000 to 2099; ZDA's four as they are.
      EXPECT_EQ(back->date.year, zda ? g->date.year : 2000 + g->date.year % 100);
      EXPECT_EQ(back->date.month, g->date.month);
      EXPECT_EQ(back->date.day, g->date.day);
    }
    // The zone travels in ZDA only, so it is not expected back when that sentence was masked out.
    if (zda && has(*g, NMEA_HAS_ZONE)) {
      EXPECT_EQ(back->zone_hours, g->zone_hours);
      EXPECT_EQ(back->zone_minutes, g->zone_minutes);
    }
    // A position held without a fix is not written, so it must be absent after reading, not merely
    // different.
    const bool position = fix && has(*g, NMEA_HAS_POSITION);
    ASSERT_EQ(has(*back, NMEA_HAS_POSITION), position) << text;
    // With 4 decimals this is 0.0001 / 60, about 1.7e-6 degrees. Rounding may move a coordinate by
    // half of that.
    const double minute = std::pow(10.0, -decimals) / 60;  // degrees of the last decimal
    if (position) {
      EXPECT_NEAR(back->latitude, g->latitude, minute / 2 + 1e-12);
      EXPECT_NEAR(back->longitude, g->longitude, minute / 2 + 1e-12);
    }
    // Above four decimals, heights are written to the millimetre, otherwise to a tenth of a metre;
    // the bound is half of the last digit in each case.
    const double metre = decimals > 4 ? 0.0005 : 0.05;
    // Heights need a position as well as their own bit, since the sentences leave them empty
    // without one.
    near(position && has(*g, NMEA_HAS_ALTITUDE), back->altitude, g->altitude, metre);
    near(position && has(*g, NMEA_HAS_GEOID), back->geoid_separation, g->geoid_separation, metre);
    for (const auto& [bit, ours, theirs] : {std::tuple{NMEA_HAS_HDOP, back->hdop, g->hdop},
                                            std::tuple{NMEA_HAS_PDOP, back->pdop, g->pdop},
                                            std::tuple{NMEA_HAS_VDOP, back->vdop, g->vdop}}) {
      // The DOPs are expected back whether there is a fix or not, unlike the position and the
      // speed.
      EXPECT_EQ(has(*back, bit), has(*g, bit));
      near(has(*g, bit), ours, theirs, 0.005);
    }
    // Angles come back in [0, 360): 359.996 as 0.
    const auto angle = [](double a, double b) {
      // Distance around the circle: 359.996 written as 0.00 differs by 359.996 on the line but by
      // only 0.004 here.
      const double d = std::fabs(a - b);
      return std::min(d, 360 - d);
    };
    // The field holds knots with three decimals while the state holds m/s, so half of the last
    // digit is converted.
    near(fix && has(*g, NMEA_HAS_SPEED), back->speed, g->speed, 0.0005 * NMEA_MPS_PER_KNOT);
    near(fix && has(*g, NMEA_HAS_COURSE), angle(back->course, g->course), 0, 0.005);
    near(fix && has(*g, NMEA_HAS_VARIATION), back->magnetic_variation, g->magnetic_variation, 0.05);
    near(has(*g, NMEA_HAS_HEADING), angle(back->heading, g->heading), 0, 0.005);
    near(has(*g, NMEA_HAS_SIGMA_ALTITUDE), back->sigma_altitude, g->sigma_altitude, 0.0005);
    near(has(*g, NMEA_HAS_ORIENTATION), angle(back->orientation, g->orientation), 0, 0.05);
    // Version 2.3 has no field for the navigational status. In the others an unknown status is
    // written as V and therefore read back as V.
    if (version != NMEA_VERSION_2_3) {
      EXPECT_EQ(back->nav_status, has(*g, NMEA_HAS_NAV_STATUS) ? g->nav_status : 'V');
    }
    // The quality is the index into the letters. The 2.3 string has one letter for each quality
    // from 0 to 8; qualities 4 and 5, for example, both come back as D there.
    EXPECT_EQ(back->mode,
              (version == NMEA_VERSION_2_3 ? "NADADDEMS" : NMEA_QUALITY_MODES)[g->quality]);
    EXPECT_EQ(sky_of(*back, version != NMEA_VERSION_2_3), sky_of(*g, version != NMEA_VERSION_2_3))
        << text;
    // An empty text is not written, so its bit does not come back even though the state had it
    // set.
    ASSERT_EQ(has(*back, NMEA_HAS_TEXT), has(*g, NMEA_HAS_TEXT) && g->text_length > 0);
    if (has(*back, NMEA_HAS_TEXT)) {  // every text the state holds, exactly
      EXPECT_EQ(std::string(back->text, back->text_length), std::string(g->text, g->text_length));
      EXPECT_EQ(back->text_identifier, g->text_identifier);
    }
  }
}

// Sixty-four satellites over six constellations on two signals each, read back.
TEST(Write, SixtyFourSatellitesReadBack) {
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  g->present = NMEA_HAS_QUALITY | NMEA_HAS_TIME;
  g->quality = 1;
  g->time = {12, 0, 0, 0, 0};
  const int systems[] = {NMEA_SYSTEM_GPS,    NMEA_SYSTEM_GLONASS, NMEA_SYSTEM_GALILEO,
                         NMEA_SYSTEM_BEIDOU, NMEA_SYSTEM_QZSS,    NMEA_SYSTEM_NAVIC};
  // Each pass adds two entries, one for each signal, so k runs from 0 to 31 and fills the array
  // exactly.
  for (int k = 0; g->satellite_count < NMEA_GNSS_MAX_SATELLITES; ++k) {
    const int system = systems[k % 6];
    // The number goes up after each round of six systems. The 32 satellites make five full rounds
    // and two more, which gives GPS and GLONASS six each and the other systems five.
    const int id = 1 + k / 6;
    nmea_test::add_satellite(g.get(), system, id, 1, 10 + k, 3 * k, 20 + k % 30, k % 2 == 0);
    // The same satellite on a second signal, with an SNR lower by 10, so that a mix-up of the
    // signals shows in the comparison.
    nmea_test::add_satellite(g.get(), system, id, 7, 10 + k, 3 * k, 10 + k % 30, k % 2 == 0);
  }
  for (const int version : {NMEA_VERSION_4_11, NMEA_VERSION_4_10, NMEA_VERSION_2_3}) {
    SCOPED_TRACE(version);
    nmea_write_report report;
    const std::string text = written(g.get(), NMEA_WRITE_ALL, version, 0, &report);
    EXPECT_EQ(report.refused, 0);
    auto back = std::make_unique<nmea_gnss>();
    nmea_gnss_init(back.get());
    nmea_gnss_parse_text(text.data(), static_cast<int>(text.size()), back.get(), 0);
    const bool signals = version != NMEA_VERSION_2_3;
    EXPECT_EQ(sky_of(*back, signals), sky_of(*g, signals)) << text;
    // Two signals of a satellite count once, hence 32 and not 64. Only 6 + 6 = 12 of them can be
    // numbered in 2.3.
    EXPECT_EQ(back->distinct_satellites, signals ? 32 : 12) << "2.3: GPS's and GLONASS's six";
  }
}

// At every capacity, the sentences that fit and a NUL where there is room, nothing past it.
TEST(Write, EveryCapacity) {
  const auto g = four_constellations();
  const std::string all = written(g.get());
  // Runs past the full size by two: at the exact size the text fits without a NUL, one more byte
  // makes room for it, and another shows that the spare byte changes nothing.
  for (int capacity = 0; capacity <= static_cast<int>(all.size()) + 2; ++capacity) {
    GuardedArea area(capacity);
    nmea_write_report report;
    const int n = nmea_write(area.data(), capacity, g.get(), NMEA_WRITE_ALL, nullptr, &report);
    char expected[4096];
    // The reference writer gets the same capacity, so both must agree on which sentences are
    // dropped and not only on the full text.
    const int m =
        nmea_reference::reference_write(expected, capacity, g.get(), NMEA_WRITE_ALL, nullptr);
    ASSERT_EQ(area.text(n), std::string(expected, static_cast<std::size_t>(m))) << capacity;
    ASSERT_TRUE(area.guards_intact()) << capacity;
    // A text that fills the area exactly is kept without a NUL. This differs from nmea_printf,
    // which blanks the area in that case.
    if (n < capacity) {
      ASSERT_EQ(area.at(n), '\0') << capacity;
    }
    // no_room has to be set exactly when something is missing, so a caller can tell a shortened
    // epoch from a whole one.
    ASSERT_EQ(report.no_room != 0, n < static_cast<int>(all.size())) << capacity;
  }
}

// Values that would make a sentence longer than 82 bytes leave that sentence out, reported,
// and the others go out.
TEST(Write, OverlongSentencesAreRefused) {
  const struct {
    const char* what;
    void (*change)(nmea_gnss*);
    // The kinds expected to be left out. For the altitude -12345678.9 GGA comes to 80 bytes and
    // still fits, while GNS comes to 83 and is refused. A value that is invalid in itself, such as
    // hour 24 or a NaN latitude, takes out the kinds that carry it whatever their length.
    int refused;
  } cases[] = {
      {"HDOP 1e6", [](nmea_gnss* g) { g->hdop = 1e6; }, NMEA_WRITE_KIND(NMEA_KIND_GNS)},
      {"altitude -12,345,678.9", [](nmea_gnss* g) { g->altitude = -12345678.9; },
       NMEA_WRITE_KIND(NMEA_KIND_GNS)},
      {"altitude -12,345,678.9 and a geoid -1e9",
       [](nmea_gnss* g) {
         g->altitude = -12345678.9;
         // Written as -1000000000.0, this is eight characters longer than the usual -21.3 and
         // brings GGA from 80 to 88 bytes, so now both kinds are refused.
         g->geoid_separation = -1e9;
       },
       NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GNS)},
      {"speed 1e12 m/s", [](nmea_gnss* g) { g->speed = 1e12; }, NMEA_WRITE_KIND(NMEA_KIND_RMC)},
      {"NaN latitude", [](nmea_gnss* g) { g->latitude = std::nan(""); },
       NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GNS) |
           NMEA_WRITE_KIND(NMEA_KIND_GLL) | NMEA_WRITE_KIND(NMEA_KIND_RMC)},
      {"latitude 91", [](nmea_gnss* g) { g->latitude = 91; },
       NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GNS) |
           NMEA_WRITE_KIND(NMEA_KIND_GLL) | NMEA_WRITE_KIND(NMEA_KIND_RMC)},
      {"infinite heading",
       [](nmea_gnss* g) { g->heading = std::numeric_limits<double>::infinity(); },
       NMEA_WRITE_KIND(NMEA_KIND_HDT)},
      {"hour 24", [](nmea_gnss* g) { g->time.hour = 24; },
       NMEA_WRITE_KIND(NMEA_KIND_GGA) | NMEA_WRITE_KIND(NMEA_KIND_GNS) |
           NMEA_WRITE_KIND(NMEA_KIND_GLL) | NMEA_WRITE_KIND(NMEA_KIND_RMC) |
           NMEA_WRITE_KIND(NMEA_KIND_ZDA) | NMEA_WRITE_KIND(NMEA_KIND_GST)},
      {"azimuth 360", [](nmea_gnss* g) { g->satellites[0].azimuth = 360; },
       NMEA_WRITE_KIND(NMEA_KIND_GSV)},
      {"SNR 100", [](nmea_gnss* g) { g->satellites[0].snr = 100; }, NMEA_WRITE_KIND(NMEA_KIND_GSV)},
      {"zone 14 hours", [](nmea_gnss* g) { g->zone_hours = 14; }, NMEA_WRITE_KIND(NMEA_KIND_ZDA)},
      {"year 10000", [](nmea_gnss* g) { g->date.year = 10000; }, NMEA_WRITE_KIND(NMEA_KIND_ZDA)},
  };
  const auto plain = four_constellations();
  const std::vector<std::string> good = lines_of(written(plain.get()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = four_constellations();
    c.change(g.get());
    nmea_write_report report;
    const std::string text = written(g.get(), NMEA_WRITE_ALL, 0, 0, &report);
    EXPECT_EQ(report.refused, c.refused);
    // A kind with a refused sentence is not reported as written, even when other sentences of that
    // kind went out, as happens with the GSV pages.
    EXPECT_EQ(report.written, kWrittenKinds & ~c.refused);
    for (const std::string& line : lines_of(text)) {
      // The line still has its CR and LF, so the 82 bytes count the whole sentence.
      EXPECT_LE(line.size(), 82u) << line;
      nmea_sentence s;
      EXPECT_EQ(nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, 0), NMEA_READ_OK)
          << line;
    }
    // The sentences of the kinds not refused are written as before, the GSV pages that do
    // not hold the change too.
    if (c.refused == NMEA_WRITE_KIND(NMEA_KIND_GSV)) {
      // Only the page that holds the changed satellite is missing, so exactly one line fewer than
      // in the unchanged epoch.
      EXPECT_EQ(lines_of(text).size(), good.size() - 1);
    }
  }
  // More decimals allow longer sentences, up to the reader's bound.
  auto g = four_constellations();
  g->altitude = -12345678.9;
  g->geoid_separation = -1e9;
  nmea_write_report report;
  // The same two values made GGA too long above. With seven decimals the sentence has 98 bytes and
  // is accepted, so the limit depends on the decimals asked for.
  const std::string precise = written(g.get(), NMEA_WRITE_KIND(NMEA_KIND_GGA), 0, 7, &report);
  EXPECT_EQ(precise,
            "$GNGGA,140507.25,5007.4073600,N,03612.0740700,W,1,20,0.90,-12345678.900,M,"
            "-1000000000.000,M,,*6D\r\n");
  EXPECT_EQ(report.refused, 0);
}

// Angles that round up to 360 are written 0; the escape character is escaped; a sentence
// with nothing to say is left out; and a group without its own fix mode takes the fix's.
TEST(Write, AnglesEscapesAndEmptySentences) {
  // The course cases sit on both sides of the rounding limit: 359.996 would print as 360.00 and
  // becomes 0.00, while 359.994 stays 359.99. The magnetic course wraps after the variation is
  // applied: 359.999 + 0.5 = 360.499 is written as 0.50. A zone of half an hour west keeps its
  // sign on the hours, as -00,30, because zero hours could not show it otherwise.
  const struct {
    const char* what;
    void (*change)(nmea_gnss*);
    int kind;
    const char* sentence;  // the kind's whole output
  } cases[] = {
      {"course 359.996", [](nmea_gnss* g) { g->course = 359.996; }, NMEA_KIND_RMC,
       "$GNRMC,140507.25,A,5007.4074,N,03612.0741,W,10.108,0.00,201226,3.1,W,A,S*5A\r\n"},
      {"course 359.994", [](nmea_gnss* g) { g->course = 359.994; }, NMEA_KIND_RMC,
       "$GNRMC,140507.25,A,5007.4074,N,03612.0741,W,10.108,359.99,201226,3.1,W,A,S*55\r\n"},
      {"course -0.001", [](nmea_gnss* g) { g->course = -0.001; }, NMEA_KIND_RMC,
       "$GNRMC,140507.25,A,5007.4074,N,03612.0741,W,10.108,0.00,201226,3.1,W,A,S*5A\r\n"},
      {"course 360 and variation 0",
       [](nmea_gnss* g) { g->course = 360, g->magnetic_variation = 0; }, NMEA_KIND_VTG,
       "$GNVTG,0.00,T,0.00,M,10.108,N,18.720,K,A*39\r\n"},
      {"magnetic course past 360",
       [](nmea_gnss* g) { g->course = 359.999, g->magnetic_variation = -0.5; }, NMEA_KIND_VTG,
       "$GNVTG,0.00,T,0.50,M,10.108,N,18.720,K,A*3C\r\n"},
      {"heading 359.999", [](nmea_gnss* g) { g->heading = 359.999; }, NMEA_KIND_HDT,
       "$GNHDT,0.00,T*1B\r\n"},
      {"orientation 359.96", [](nmea_gnss* g) { g->orientation = 359.96; }, NMEA_KIND_GST,
       "$GNGST,140507.25,1.200,0.900,0.600,0.0,0.800,0.700,1.600*4D\r\n"},
      {"the escape character",
       [](nmea_gnss* g) {
         g->present |= NMEA_HAS_TEXT;
         g->text_identifier = 0;
         g->text_length = 9;
         // Copies the nine characters and the NUL. The text contains ^41, which a reader would
         // take for an escaped letter, so each ^ must itself go out as ^5E.
         std::memcpy(g->text, "a^41b x^y", 10);
       },
       NMEA_KIND_TXT, "$GNTXT,01,01,00,a^5E41b x^5Ey*76\r\n"},
      {"an empty text", [](nmea_gnss* g) { g->present |= NMEA_HAS_TEXT, g->text_length = 0; },
       NMEA_KIND_TXT, ""},
      {"no date: no ZDA", [](nmea_gnss* g) { g->present &= ~NMEA_HAS_DATE; }, NMEA_KIND_ZDA, ""},
      {"a zone of mixed signs", [](nmea_gnss* g) { g->zone_hours = 5, g->zone_minutes = -30; },
       NMEA_KIND_ZDA, ""},
      {"half an hour west", [](nmea_gnss* g) { g->zone_hours = 0, g->zone_minutes = -30; },
       NMEA_KIND_ZDA, "$GNZDA,140507.25,20,12,2026,-00,30*51\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = four_constellations();
    c.change(g.get());
    // The mask names one kind, so the comparison covers the whole output, and an empty string
    // means that the sentence was left out.
    EXPECT_EQ(written(g.get(), NMEA_WRITE_KIND(c.kind)), c.sentence);
  }
  // 4.10: QZSS alone with a fix mode of its own, in GPS's group; GLONASS with none, of one
  // fix: both say the fix's 3D, not the 2D of the missing altitude.
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  g->present = NMEA_HAS_QUALITY;
  g->quality = 1;
  // Only QZSS has a mode of its own. Its group is led by GPS, whose mode is not set, so the writer
  // must not look at GPS alone.
  g->fix_mode[NMEA_SYSTEM_QZSS] = 3;
  nmea_test::add_satellite(g.get(), NMEA_SYSTEM_QZSS, 3, 1, 40, 100, 40, true);
  nmea_test::add_satellite(g.get(), NMEA_SYSTEM_GLONASS, 5, 1, 40, 100, 40, true);
  // The numbers are shifted into the ranges of their groups: QZSS 3 becomes 192 + 3 = 195 and
  // GLONASS 5 becomes 64 + 5 = 69.
  EXPECT_EQ(written(g.get(), NMEA_WRITE_KIND(NMEA_KIND_GSA), NMEA_VERSION_4_10),
            "$GPGSA,A,3,195,,,,,,,,,,,,,,,1*3C\r\n$GLGSA,A,3,69,,,,,,,,,,,,,,,2*11\r\n");
}

// The writers of one kind leave a NUL after what they wrote where there is room, as
// nmea_write does, and nothing at or past the capacity.
TEST(Write, OneKindWritersEndInANul) {
  const auto g = four_constellations();
  const int length = static_cast<int>(written(g.get(), NMEA_WRITE_KIND(NMEA_KIND_GGA)).size());
  for (int capacity = 0; capacity <= length + 2; ++capacity) {
    SCOPED_TRACE(capacity);
    GuardedArea area(capacity);
    // Fills just the area and not its guards, so a NUL found afterwards was put there by the
    // writer.
    std::memset(area.data(), 'x', static_cast<std::size_t>(capacity));
    const int n = nmea_write_gga(area.data(), capacity, g.get(), nullptr, nullptr);
    ASSERT_TRUE(area.guards_intact());
    // A sentence is written whole or not at all. A capacity equal to its length is enough, as the
    // NUL is not required to fit.
    ASSERT_EQ(n, capacity >= length ? length : 0);
    // Also covers capacities that are too small: n is then 0 and the NUL stands in the first byte.
    if (n < capacity) {
      EXPECT_EQ(area.at(n), '\0');
    }
  }
}

// States no receiver gives: defined output, only whole sentences, nothing outside the area.
TEST(Write, StatesNoReceiverGives) {
  const struct {
    const char* what;
    void (*change)(nmea_gnss*);
  } cases[] = {
      {"negative satellite count", [](nmea_gnss* g) { g->satellite_count = -5; }},
      {"satellite count past the array", [](nmea_gnss* g) { g->satellite_count = 1000; }},
      {"unknown systems",
       [](nmea_gnss* g) {
         // One system number is beyond the known ones and the other is 0; neither may be used as
         // an index without a check.
         g->satellites[3].system = 200;
         g->satellites[4].system = 0;
       }},
      {"numbers 0 and -3",
       [](nmea_gnss* g) {
         g->satellites[0].id = 0;
         g->satellites[1].id = -3;
       }},
      {"elevation -91", [](nmea_gnss* g) { g->satellites[2].elevation = -91; }},
      {"fix modes 9 and -1",
       [](nmea_gnss* g) {
         g->fix_mode[1] = 9;
         // 255 is what -1 becomes in an unsigned byte.
         g->fix_mode[2] = 255;
       }},
      {"quality 42", [](nmea_gnss* g) { g->quality = 42; }},
      {"negative satellites used", [](nmea_gnss* g) { g->sats_used = -7; }},
      {"time digits 9", [](nmea_gnss* g) { g->time.digits = 9; }},
      {"text length past its array",
       [](nmea_gnss* g) {
         g->present |= NMEA_HAS_TEXT;
         g->text_length = 1 << 20;
         // Fills the array with the character that starts a sentence. Written as it is, it would
         // break the framing, so the reader's check below would catch it.
         std::memset(g->text, '$', sizeof g->text);
       }},
      {"text identifier 300",
       [](nmea_gnss* g) {
         g->present |= NMEA_HAS_TEXT;
         g->text_identifier = 300;
       }},
      {"every value NaN",
       [](nmea_gnss* g) {
         // Goes through pointers to the members, so one loop spoils the position, the motion, the
         // DOPs and the error estimates together.
         for (double* v :
              {&g->latitude, &g->longitude, &g->altitude, &g->geoid_separation, &g->pdop, &g->hdop,
               &g->vdop, &g->speed, &g->course, &g->magnetic_variation, &g->heading, &g->rms,
               &g->major, &g->minor, &g->orientation, &g->sigma_latitude, &g->sigma_longitude,
               &g->sigma_altitude}) {
           *v = std::nan("");
         }
       }},
      {"64 satellites of one group",
       [](nmea_gnss* g) {
         g->satellite_count = 0;
         for (int i = 0; i < NMEA_GNSS_MAX_SATELLITES; ++i) {
           // GPS takes the numbers 1 to 32 and SBAS 33 to 64. SBAS is listed with GPS, so a single
           // group gets far more used satellites than the twelve places of one GSA.
           nmea_test::add_satellite(g, i < 32 ? NMEA_SYSTEM_GPS : NMEA_SYSTEM_SBAS,
                                    i < 32 ? i + 1 : i + 1, 1, 10, 10, 30, true);
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from a fresh epoch each time, so that the changes of one case do not add to those of
    // the next.
    auto g = four_constellations();
    c.change(g.get());
    for (const int version : {NMEA_VERSION_4_11, NMEA_VERSION_4_10, NMEA_VERSION_2_3}) {
      // 0 and 1 leave no room for a sentence, 81 and 83 lie on both sides of the 82-byte limit,
      // 700 ends in the middle of the epoch, and 4000 is roomy for an ordinary one.
      for (const int capacity : {0, 1, 81, 83, 700, 4000}) {
        GuardedArea area(capacity);
        const nmea_write_options options = {version, 0};
        const int n = nmea_write(area.data(), capacity, g.get(), NMEA_WRITE_ALL, &options, nullptr);
        // Comes before the uses of n below, because a negative count would become a huge length in
        // area.text.
        ASSERT_GE(n, 0);
        ASSERT_LE(n, capacity);
        ASSERT_TRUE(area.guards_intact());
        for (const std::string& line : lines_of(area.text(n))) {
          ASSERT_LE(line.size(), 82u) << line;
          nmea_sentence s;
          // The reader serves as the judge of framing and checksum. What the fields should say for
          // such states is left open here, as only whole sentences are required.
          ASSERT_EQ(nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, 0),
                    NMEA_READ_OK)
              << line;
        }
      }
    }
  }
}

}  // namespace
