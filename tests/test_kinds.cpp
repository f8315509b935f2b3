// The table of kinds walked row by row, the kinds' names, and the one satellite numbering that
// nmea_info and nmea_gnss share.
#include <gtest/gtest.h>
#include <nmea/nmea.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kinds/table.h"
#include "records.h"
#include "state/numbering.h"
#include "test_support.h"

namespace {

// What the rows say, taken at compile time: the functions they name are the library's own,
// which a shared library does not export.
struct Row {
  const char* code;
  int kind;
  int record_size;
  const char* sample;
  bool merges, writes;
};
constexpr auto kRows = [] {
  std::array<Row, nmea::detail::kKindCount> rows{};
  for (int i = 0; i < nmea::detail::kKindCount; ++i) {
    const nmea::detail::Kind& k = nmea::detail::kKinds[i];
    rows[i] = {k.code, k.kind, k.record_size, k.sample, k.merges, k.writes};
  }
  return rows;
}();

std::unique_ptr<nmea_gnss> fresh() {
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  return g;
}

// Every row: its sample is read into its record, merged where the kind merges, written back
// where it writes, and read again into a state that knows every value the first one knew, the
// same. A kind added to the table is walked here whether or not it has a test of its own.
TEST(Kinds, EveryRowReadMergedWrittenAndReadAgain) {
  for (const Row& k : kRows) {
    SCOPED_TRACE(k.sample);
    EXPECT_STREQ(nmea_kind_name(k.kind), k.code);
    EXPECT_EQ(nmea_kind_of(k.code), k.kind);
    EXPECT_GT(k.record_size, 0);
    nmea_sentence s;
    std::memset(&s, 0, sizeof s);
    const int length = static_cast<int>(std::strlen(k.sample));
    ASSERT_EQ(nmea_read_sentence(k.sample, length, &s, 0), NMEA_READ_OK) << "checksum included";
    ASSERT_EQ(s.kind, k.kind);
    auto first = fresh();
    nmea_gnss_merge(&s, first.get());
    if (!k.merges) {
      EXPECT_TRUE(nmea_test::same_values(*first, *fresh())) << "a kind without a merge merges "
                                                               "nothing";
      continue;
    }
    EXPECT_FALSE(nmea_test::same_values(*first, *fresh())) << "the sample gives the state values";
    if (!k.writes) continue;
    char area[1024];
    nmea_write_report report;
    const int n =
        nmea_write(area, sizeof area, first.get(), NMEA_WRITE_KIND(k.kind), nullptr, &report);
    ASSERT_GE(report.sentences, 1) << "a state with the sample's values writes the kind";
    EXPECT_EQ(report.written, NMEA_WRITE_KIND(k.kind));
    auto again = fresh();
    EXPECT_EQ(nmea_gnss_parse_text(area, n, again.get(), 0), report.sentences)
        << std::string(area, static_cast<std::size_t>(n));
    again->present &= first->present;  // the writer may add what every sentence of it says
    EXPECT_TRUE(nmea_test::same_values(*again, *first))
        << std::string(area, static_cast<std::size_t>(n));
  }
}

TEST(Kinds, NamesAndCodes) {
  EXPECT_EQ(nmea_kind_name(0), nullptr);
  EXPECT_EQ(nmea_kind_name(NMEA_KINDS), nullptr);
  EXPECT_EQ(nmea_kind_of("gsv"), NMEA_KIND_GSV) << "either case";
  EXPECT_EQ(nmea_kind_of("GSVX"), NMEA_KIND_GSV) << "the first three letters";
  EXPECT_EQ(nmea_kind_of("GS"), 0);
  EXPECT_EQ(nmea_kind_of(""), 0);
  EXPECT_EQ(nmea_kind_of(nullptr), 0);
  EXPECT_EQ(nmea_kind_of("XYZ"), 0);
  // A sentence of no kind of the table merges nothing.
  nmea_sentence s = {};
  s.kind = NMEA_KINDS + 5;
  auto g = fresh();
  nmea_gnss_merge(&s, g.get());
  EXPECT_TRUE(nmea_test::same_values(*g, *fresh()));
}

// Every number from 1 to 999 under every talker, in a GSV and a GSA, through both states: they
// agree on the constellation and on the used flag. nmea_info's one range has no number for
// QZSS 9 and 10 (201 and 202 are BeiDou's there), which it leaves out.
TEST(Numbering, BothStatesAgreeOnEveryNumber) {
  for (const char* talker : {"GP", "GL", "GA", "GB", "BD", "GQ", "GI", "GN"}) {
    for (int n = 1; n <= 999; ++n) {
      const std::string gsv = nmea_test::framed(std::string("$") + talker + "GSV,1,1,01," +
                                                std::to_string(n) + ",45,100,40");
      const std::string gsa = nmea_test::framed(std::string("$") + talker + "GSA,A,3," +
                                                std::to_string(n) + ",,,,,,,,,,,,1.0,1.0,1.0");
      SCOPED_TRACE(gsv);
      auto g = fresh();
      nmea_info info = {};
      for (const std::string& text : {gsv, gsa}) {
        const int length = static_cast<int>(text.size());
        ASSERT_EQ(nmea_gnss_parse(text.data(), length, g.get(), 0), NMEA_READ_OK);
        ASSERT_EQ(nmea_parse(text.data(), length, &info, 0), NMEA_READ_OK);
      }
      const int gnss_system = g->satellite_count == 1 ? g->satellites[0].system : 0;
      const int info_prn = info.sats[0].prn;
      const nmea::detail::Placed in_info = nmea::detail::place(info_prn, NMEA_SYSTEM_UNKNOWN);
      if (gnss_system == NMEA_SYSTEM_QZSS && g->satellites[0].id >= 9) {
        EXPECT_EQ(info_prn, 0) << "no number for QZSS 9 and 10 in the one range";
        continue;
      }
      ASSERT_EQ(in_info.system, gnss_system) << "nmea_info holds " << info_prn;
      if (gnss_system == 0) continue;
      EXPECT_EQ(in_info.number, g->satellites[0].id);
      EXPECT_EQ(info.sats[0].used_in_fix != 0, (g->satellites[0].flags & NMEA_SAT_USED) != 0);
      EXPECT_NE(info.sats[0].used_in_fix, 0);
    }
  }
}

// Where the numbers land, for the ranges' edges: a number past a range's last is another
// range's, or none.
TEST(Numbering, RangesAndTheirEdges) {
  const struct {
    int n;
    int named;
    int system;
    int number;
  } cases[] = {
      {32, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_GPS, 32},
      {33, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_SBAS, 120},
      {64, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_SBAS, 151},
      {65, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_GLONASS, 1},
      {96, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_GLONASS, 32},
      {97, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {120, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_SBAS, 120},
      {158, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_SBAS, 158},
      {159, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {193, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_QZSS, 1},
      {200, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_QZSS, 8},
      {201, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_BEIDOU, 1},  // Quectel's BeiDou
      {201, NMEA_SYSTEM_GPS, NMEA_SYSTEM_QZSS, 9},        // u-blox's 4.10 QZSS
      {202, NMEA_SYSTEM_GPS, NMEA_SYSTEM_QZSS, 10},
      {203, NMEA_SYSTEM_GPS, NMEA_SYSTEM_BEIDOU, 3},  // by number past GPS's ranges
      {263, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_BEIDOU, 63},
      {264, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {301, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_GALILEO, 1},
      {336, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_GALILEO, 36},
      {337, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {401, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_BEIDOU, 1},
      {450, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_BEIDOU, 50},
      {463, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_BEIDOU, 63},
      {464, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {500, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {501, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_NAVIC, 1},
      {518, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_NAVIC, 18},
      {918, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_NAVIC, 18},
      {5, NMEA_SYSTEM_GLONASS, NMEA_SYSTEM_GLONASS, 5},  // GL from 1
      {70, NMEA_SYSTEM_GLONASS, NMEA_SYSTEM_GLONASS, 6},
      {33, NMEA_SYSTEM_GLONASS, NMEA_SYSTEM_UNKNOWN, 0},
      {36, NMEA_SYSTEM_GALILEO, NMEA_SYSTEM_GALILEO, 36},
      {37, NMEA_SYSTEM_GALILEO, NMEA_SYSTEM_UNKNOWN, 0},
      {307, NMEA_SYSTEM_GALILEO, NMEA_SYSTEM_GALILEO, 7},
      {10, NMEA_SYSTEM_QZSS, NMEA_SYSTEM_QZSS, 10},
      {11, NMEA_SYSTEM_QZSS, NMEA_SYSTEM_UNKNOWN, 0},
      {63, NMEA_SYSTEM_BEIDOU, NMEA_SYSTEM_BEIDOU, 63},
      {64, NMEA_SYSTEM_BEIDOU, NMEA_SYSTEM_UNKNOWN, 0},
      {40, NMEA_SYSTEM_GPS, NMEA_SYSTEM_SBAS, 127},
      {0, NMEA_SYSTEM_GPS, NMEA_SYSTEM_UNKNOWN, 0},
      {-1, NMEA_SYSTEM_UNKNOWN, NMEA_SYSTEM_UNKNOWN, 0},
      {5, 9, NMEA_SYSTEM_UNKNOWN, 0},  // no such system
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " under " + std::to_string(c.named));
    const nmea::detail::Placed p = nmea::detail::place(c.n, c.named);
    EXPECT_EQ(p.system, c.system);
    EXPECT_EQ(p.number, c.number);
  }
  // And what each version writes.
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_QZSS, 10, nmea::detail::kIn410), 202);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_QZSS, 10, nmea::detail::kIn411), 10);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_QZSS, 10, nmea::detail::kIn23), 0);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_SBAS, 151, nmea::detail::kIn23), 64);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_SBAS, 152, nmea::detail::kIn23), 0);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_SBAS, 152, nmea::detail::kIn411), 152);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_GLONASS, 32, nmea::detail::kIn23), 96);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_BEIDOU, 63, nmea::detail::kIn411), 63);
  EXPECT_EQ(nmea::detail::written_number(NMEA_SYSTEM_BEIDOU, 1, nmea::detail::kIn23), 0);
  EXPECT_EQ(nmea::detail::extended_number(NMEA_SYSTEM_QZSS, 8), 200);
  EXPECT_EQ(nmea::detail::extended_number(NMEA_SYSTEM_QZSS, 9), 0);
}

}  // namespace
