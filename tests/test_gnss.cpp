// Reading sentences of every kind into their records and into the multi-constellation state.
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/units.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "records.h"
#include "test_seed.h"
#include "test_support.h"

namespace {

using nmea_test::framed;

// Fails the build when a new field or a larger satellite table takes the state past the limit,
// before a caller with a fixed budget for it finds out at run time.
static_assert(sizeof(nmea_gnss) <= 4096, "the state stays within 4 KB with 64 satellites");

// Frames a body, reads it with no options set and returns the record by value, so that a check can
// pick out a single field of the result.
nmea_sentence read(const std::string& body, int expected = NMEA_READ_OK) {
  const std::string text = framed(body);
  nmea_sentence s;
  // A failed expectation does not stop this function, so the record starts as zeros and the caller
  // then compares defined values even when nothing was read.
  std::memset(&s, 0, sizeof s);
  EXPECT_EQ(nmea_read_sentence(text.data(), static_cast<int>(text.size()), &s, 0), expected)
      << body;
  return s;
}

// Returns an initialised state on the heap. Merging relies on nmea_gnss_init having run first, and
// each state here has its own owner, which frees it at the end of a row.
std::unique_ptr<nmea_gnss> fresh() {
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  return g;
}

// Merges the bodies in order, which matters because sets, messages and epochs span several
// sentences. The assertion leaves this helper only: the calling test goes on with whatever was
// merged so far.
void merge_all(nmea_gnss* g, const std::vector<std::string>& bodies) {
  for (const std::string& body : bodies) {
    const std::string text = framed(body);
    ASSERT_EQ(nmea_gnss_parse(text.data(), static_cast<int>(text.size()), g, 0), NMEA_READ_OK)
        << body;
  }
}

// The degrees of ddmm.mmmm as the reader works them out.
constexpr double degrees_of(double ddmm) {
  // The cast drops the fraction: 4807.038 gives 48 whole degrees, and the remaining 7.038 minutes
  // over 60 make 48.1173. The argument must not be negative; callers put the minus for south or
  // west in front of the result. Results are compared exactly, so the order of the operations
  // matters.
  const double whole = static_cast<double>(static_cast<int>(ddmm / 100));
  return whole + (ddmm - whole * 100) / 60;
}

// Every kind into its record, compared whole: talker, system and every field, given or not.
TEST(ReadSentence, EveryKindIntoItsRecord) {
  // A member left out of want is zero, so a value that the reader sets without cause fails too.
  // The last number of a time is how many decimals were given, three at most: 54.12 would be 120
  // ms with 2, and .00 is 0 ms with 2. Two-digit years count from 2000, so 311299 is in 2099.
  // South and west become negative, as does a westerly variation. Talkers such as GN and HE name
  // no system, while GP, GA and GB do.
  const struct {
    const char* body;
    nmea_sentence want;
  } cases[] = {
      {"$GNGGA,123519.1234,4807.038,N,01131.000,W,4,12,0.9,545.4,M,46.9,M,1.5,0123",
       {.kind = NMEA_KIND_GGA,
        .talker = "GN",
        .system = NMEA_SYSTEM_UNKNOWN,
        .as = {.gga = {.time = {12, 35, 19, 123, 3},  // a fourth digit is cut
                       .latitude = degrees_of(4807.038),
                       .longitude = -degrees_of(1131.000),
                       .quality = 4,
                       .sats_used = 12,
                       .hdop = 0.9,
                       .altitude = 545.4,
                       .geoid_separation = 46.9,
                       .differential_age = 1.5,
                       .differential_station = 123,
                       .present = NMEA_HAS_TIME | NMEA_HAS_POSITION | NMEA_HAS_QUALITY |
                                  NMEA_HAS_SATS_USED | NMEA_HAS_HDOP | NMEA_HAS_ALTITUDE |
                                  NMEA_HAS_GEOID | NMEA_HAS_DIFFERENTIAL_AGE |
                                  NMEA_HAS_DIFFERENTIAL_STATION}}}},
      {"$GNRMC,235960.999,A,4807.038,S,01131.000,E,022.4,084.4,311299,003.1,W,A,V",
       {.kind = NMEA_KIND_RMC,
        .talker = "GN",
        .as = {.rmc = {.time = {23, 59, 60, 999, 3},  // a leap second
                       .status = 'A',
                       .latitude = -degrees_of(4807.038),
                       .longitude = degrees_of(1131.000),
                       .speed_knots = 22.4,
                       .course = 84.4,
                       .date = {2099, 12, 31},
                       .magnetic_variation = -3.1,  // west
                       .mode = 'A',
                       .nav_status = 'V',
                       .present = NMEA_HAS_TIME | NMEA_HAS_STATUS | NMEA_HAS_POSITION |
                                  NMEA_HAS_SPEED | NMEA_HAS_COURSE | NMEA_HAS_DATE |
                                  NMEA_HAS_VARIATION | NMEA_HAS_MODE | NMEA_HAS_NAV_STATUS}}}},
      {"$GAGSV,4,4,13,51,37,160,37,1",  // one satellite and a signal ID
       {.kind = NMEA_KIND_GSV,
        .talker = "GA",
        .system = NMEA_SYSTEM_GALILEO,
        .as = {.gsv = {.pages = 4,
                       .page = 4,
                       .in_view = 13,
                       .count = 1,
                       .satellites = {{51, 37, 160, 37,
                                       NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH | NMEA_SAT_SNR}},
                       .signal = 1,
                       .present =
                           NMEA_HAS_PAGES | NMEA_HAS_PAGE | NMEA_HAS_IN_VIEW | NMEA_HAS_SIGNAL}}}},
      {"$GBGSV,3,1,10,01,29,321,,03,12,292,,04,,345,,08,49,229,,B",  // a hex signal ID; an
                                                                     // empty value is absent
       {.kind = NMEA_KIND_GSV,
        .talker = "GB",
        .system = NMEA_SYSTEM_BEIDOU,
        .as = {.gsv = {.pages = 3,
                       .page = 1,
                       .in_view = 10,
                       .count = 4,
                       .satellites = {{1, 29, 321, 0, NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH},
                                      {3, 12, 292, 0, NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH},
                                      {4, 0, 345, 0, NMEA_SAT_AZIMUTH},
                                      {8, 49, 229, 0, NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH}},
                       .signal = 11,
                       .present =
                           NMEA_HAS_PAGES | NMEA_HAS_PAGE | NMEA_HAS_IN_VIEW | NMEA_HAS_SIGNAL}}}},
      {"$GNGSA,A,3,05,07,,,,,,,,,,,1.8,1.0,1.5,3",
       {.kind = NMEA_KIND_GSA,
        .talker = "GN",
        .as = {.gsa = {.selection = 'A',
                       .fix_mode = 3,
                       .ids = {5, 7},
                       .pdop = 1.8,
                       .hdop = 1.0,
                       .vdop = 1.5,
                       .system_id = NMEA_SYSTEM_GALILEO,
                       .present = NMEA_HAS_SELECTION | NMEA_HAS_FIX_MODE | NMEA_HAS_IDS |
                                  NMEA_HAS_PDOP | NMEA_HAS_HDOP | NMEA_HAS_VDOP |
                                  NMEA_HAS_SYSTEM_ID}}}},
      {"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RRA,14,0.77,12.3,-5.0,,,S",
       {.kind = NMEA_KIND_GNS,
        .talker = "GN",
        .as = {.gns = {.time = {1, 40, 35, 0, 2},
                       .latitude = -degrees_of(4332.69262),
                       .longitude = degrees_of(17235.48549),
                       .modes = "RRA",
                       .sats_used = 14,
                       .hdop = 0.77,
                       .altitude = 12.3,
                       .geoid_separation = -5.0,
                       .nav_status = 'S',
                       .present = NMEA_HAS_TIME | NMEA_HAS_POSITION | NMEA_HAS_MODE |
                                  NMEA_HAS_SATS_USED | NMEA_HAS_HDOP | NMEA_HAS_ALTITUDE |
                                  NMEA_HAS_GEOID | NMEA_HAS_NAV_STATUS}}}},
      {"$GPGLL,4916.45,N,12311.12,W,225444.5,A,D",
       {.kind = NMEA_KIND_GLL,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.gll = {.latitude = degrees_of(4916.45),
                       .longitude = -degrees_of(12311.12),
                       .time = {22, 54, 44, 500, 1},
                       .status = 'A',
                       .mode = 'D',
                       .present =
                           NMEA_HAS_POSITION | NMEA_HAS_TIME | NMEA_HAS_STATUS | NMEA_HAS_MODE}}}},
      {"$GPGLL,9000.00,S,18000.00,W,,V,N",  // the pole and the antimeridian
       {.kind = NMEA_KIND_GLL,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.gll = {.latitude = -90.0,
                       .longitude = -180.0,
                       .status = 'V',
                       .mode = 'N',
                       .present = NMEA_HAS_POSITION | NMEA_HAS_STATUS | NMEA_HAS_MODE}}}},
      {"$GPZDA,201530.12,04,07,2026,-03,30",  // the minutes take the sign of the hours
       {.kind = NMEA_KIND_ZDA,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.zda = {.time = {20, 15, 30, 120, 2},
                       .date = {2026, 7, 4},
                       .zone_hours = -3,
                       .zone_minutes = -30,
                       .present = NMEA_HAS_TIME | NMEA_HAS_DATE | NMEA_HAS_ZONE}}}},
      {"$GPZDA,201530,,,,,",  // no date, no zone
       {.kind = NMEA_KIND_ZDA,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.zda = {.time = {20, 15, 30, 0, 0}, .present = NMEA_HAS_TIME}}}},
      {"$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031",
       {.kind = NMEA_KIND_GST,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.gst = {.time = {17, 28, 14, 0, 1},
                       .rms = 0.006,
                       .major = 0.023,
                       .minor = 0.020,
                       .orientation = 273.6,
                       .sigma_latitude = 0.023,
                       .sigma_longitude = 0.020,
                       .sigma_altitude = 0.031,
                       .present = NMEA_HAS_TIME | NMEA_HAS_RMS | NMEA_HAS_MAJOR | NMEA_HAS_MINOR |
                                  NMEA_HAS_ORIENTATION | NMEA_HAS_SIGMA_LATITUDE |
                                  NMEA_HAS_SIGMA_LONGITUDE | NMEA_HAS_SIGMA_ALTITUDE}}}},
      {"$HEHDT,274.07,T",
       {.kind = NMEA_KIND_HDT,
        .talker = "HE",
        .as = {.hdt = {.heading = 274.07, .present = NMEA_HAS_HEADING}}}},
      {"$GNTXT,01,01,02,u-blox AG - www.u-blox.com",
       {.kind = NMEA_KIND_TXT,
        .talker = "GN",
        .as = {.txt = {.total = 1,
                       .number = 1,
                       .identifier = 2,
                       .length = 26,
                       .text = "u-blox AG - www.u-blox.com",
                       .present = NMEA_HAS_TEXT}}}},
      {"$GPTXT,01,01,07,a^5Eb^2C c^^4",  // decoded; a "^" without two hex digits stays
       {.kind = NMEA_KIND_TXT,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.txt = {.total = 1,
                       .number = 1,
                       .identifier = 7,
                       .length = 9,
                       .text = "a^b, c^^4",
                       .present = NMEA_HAS_TEXT}}}},
      {"$GPDTM,999,CH,0.08,N,0.07,E,-47.7,W84",
       {.kind = NMEA_KIND_DTM,
        .talker = "GP",
        .system = NMEA_SYSTEM_GPS,
        .as = {.dtm = {.datum = "999",
                       .subdivision = "CH",
                       .latitude_offset = 0.08,
                       .longitude_offset = 0.07,
                       .altitude_offset = -47.7,
                       .reference = "W84",
                       .present =
                           NMEA_HAS_DATUM | NMEA_HAS_DATUM_OFFSETS | NMEA_HAS_REFERENCE_DATUM}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // read() has already checked the result code, so what remains to compare is the record itself.
    EXPECT_TRUE(nmea_test::same_values(read(c.body), c.want));
  }
}

// Sentences that cannot be read: each gets its result, and a state they are merged into stays
// as it was, byte for byte.
TEST(ReadSentence, RejectedSentencesChangeNothing) {
  // Rows hold the finished text and not a body, because some of them need a wrong checksum or none
  // at all, which framed() could not give.
  const struct {
    std::string text;
    int result;
  } cases[] = {
      {framed("$PQGSV,1,1,01,05,10,100,30,1"), NMEA_READ_PROPRIETARY},
      {framed("$PUBX,40,GLL,0,0,0,0"), NMEA_READ_PROPRIETARY},  // u-blox's, of no row
      {"$GPGSV,1,1,01,05,10,100,30*00\r\n", NMEA_READ_BAD_CHECKSUM},
      {"$GPZDA,201530,04,07,2026,-03,30\r\n", NMEA_READ_BAD_CHECKSUM},  // none, and not lenient
      {framed("$GPGST,172814.0,x,0.023,0.020,273.6,0.023,0.020,0.031"), NMEA_READ_MALFORMED},
      {framed("$GPTXT,01,02,02,x"), NMEA_READ_MALFORMED},  // sentence 2 of 1
      {framed("$GPTXT,01,01,,x"), NMEA_READ_MALFORMED},    // no identifier
      {framed("$GNGNS,014035.00,4332.69,S,17235.48,E,RRAAAAAAA,14,0.77,12.3,-5.0,,,S"),
       NMEA_READ_MALFORMED},  // more mode letters than constellations
      {framed("$GPGLL,4916.45,N,,,225444.5,A,D"), NMEA_READ_MALFORMED},  // latitude alone
      {framed("$GPGLL,4916.45,N,12311.12,WW,225444.5,A,D"), NMEA_READ_MALFORMED},
      {framed("$GPGSV,2,3,05,05,10,100,30"), NMEA_READ_MALFORMED},   // page 3 of 2
      {framed("$GPGSV,10,1,05,05,10,100,30"), NMEA_READ_MALFORMED},  // ten pages
      {framed("$GPGSV,1,1,100,05,10,100,30"), NMEA_READ_MALFORMED},  // 100 in view
      {framed("$GPGSV,1,1,01,05,1O,100,30"), NMEA_READ_MALFORMED},   // a letter O
      {framed("$GPGSA,A,3,05,07,,,,,,,,,,,1.8,1.0,x"), NMEA_READ_MALFORMED},
      {framed("$GPZDA,201530,04,07,2026,x,00"), NMEA_READ_MALFORMED},
  };
  // The state is given a fix, a satellite set, used satellites and the first half of a two-part
  // text, so that a rejected sentence has something of every sort to disturb.
  auto g = fresh();
  merge_all(g.get(), {"$GPRMC,010203.5,A,4807.038,N,01131.000,E,1.0,90.0,120610,,,A",
                      "$GPGSV,1,1,02,05,10,100,30,07,20,200,31",
                      "$GPGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5", "$GPTXT,02,01,01,first half"});
  // The snapshot includes the inner reading state, where the waiting text part is kept. A rejected
  // GPTXT or GPGSV that dropped or advanced it would therefore show up as well.
  const auto before = std::make_unique<nmea_gnss>(*g);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    nmea_sentence s;
    const int length = static_cast<int>(c.text.size());
    // The same text goes through the plain reader and the merging parser, which must agree on the
    // reason for the rejection.
    EXPECT_EQ(nmea_read_sentence(c.text.data(), length, &s, 0), c.result);
    EXPECT_EQ(nmea_gnss_parse(c.text.data(), length, g.get(), 0), c.result);
    EXPECT_EQ(std::memcmp(g.get(), before.get(), sizeof *g), 0);
  }
}

// What real receivers write outside the documented ranges is left out, value by value, and
// the rest of the sentence is read: the state takes the values that the sentence does hold.
TEST(ReadSentence, ValuesOutsideTheirRangesAreLeftOut) {
  // An impossible value costs its own bit and not the sentence. The limits lie close to the rows:
  // minutes of 60, a longitude 0.01 minutes past 180 degrees, a second of 61 and a month of 13. A
  // fix mode of 258 would become 2 if it were cut to a byte, so it has to be refused as a whole
  // number. One bad coordinate or a wrong hemisphere letter drops the pair, since position has a
  // single bit.
  const struct {
    const char* body;
    unsigned long long absent;  // bits the sentence leaves out of the state
    unsigned long long kept;    // bits it still gives
  } cases[] = {
      // tn200.log: a void RMC with a placeholder position past the poles.
      {"$GPRMC,000416.984,V,36000.0000,N,72000.0000,E,0.000000,,260120,,", NMEA_HAS_POSITION,
       NMEA_HAS_TIME | NMEA_HAS_DATE | NMEA_HAS_STATUS},
      {"$GPGLL,9000.01,N,12311.12,W,225444.5,A,D", NMEA_HAS_POSITION, NMEA_HAS_TIME},
      {"$GPGLL,4960.00,N,12311.12,W,225444.5,A,D", NMEA_HAS_POSITION, NMEA_HAS_TIME},
      {"$GPGLL,4916.45,N,18000.01,W,225444.5,A,D", NMEA_HAS_POSITION, NMEA_HAS_TIME},
      {"$GPGLL,4916.45,N,12311.12,X,225444.5,A,D", NMEA_HAS_POSITION, NMEA_HAS_TIME},
      {"$GPZDA,201530,04,13,2026,,", NMEA_HAS_DATE, NMEA_HAS_TIME},  // month 13
      {"$GPZDA,201530,04,07,,,", NMEA_HAS_DATE, NMEA_HAS_TIME},      // part of a date
      {"$GPZDA,201530,04,07,2026,14,00", NMEA_HAS_ZONE, NMEA_HAS_DATE},
      {"$GPZDA,120000.00,01,01,2020,05,-30", NMEA_HAS_ZONE, NMEA_HAS_DATE},  // mixed signs
      {"$GPZDA,120000.00,01,01,2020,-05,-30", NMEA_HAS_ZONE, NMEA_HAS_DATE},
      {"$GPGGA,246060,,,,,1,,,,,,,,", NMEA_HAS_TIME, NMEA_HAS_QUALITY},
      {"$GPGGA,235961,,,,,1,,,,,,,,", NMEA_HAS_TIME, NMEA_HAS_QUALITY},  // past a leap second
      {"$GPGGA,235960,,,,,9,,,,,,,,", NMEA_HAS_QUALITY, NMEA_HAS_TIME},
      {"$HEHDT,274.07,M", NMEA_HAS_HEADING, 0},  // HDT is true heading
      {"$HEHDT,360.01,T", NMEA_HAS_HEADING, 0},
      {"$GNRMC,235960,A,,,,,,,,,,Z,X", NMEA_HAS_MODE | NMEA_HAS_NAV_STATUS, NMEA_HAS_STATUS},
      {"$GAGSA,A,-1,01,,,,,,,,,,,,1.0,1.0,1.0,3", NMEA_HAS_FIX_MODE, NMEA_HAS_PDOP},
      {"$GAGSA,A,258,01,,,,,,,,,,,,1.0,1.0,1.0,3", NMEA_HAS_FIX_MODE, NMEA_HAS_PDOP},
      {"$GNRMC,181141,A,33333333333333333333333333335,N,00833.91522,W,,,091202,,",
       NMEA_HAS_POSITION, NMEA_HAS_DATE},
      {"$GPRMC,010203,A,4807.038,N,01131.000,E,1.0,90.0,320610,,", NMEA_HAS_DATE,
       NMEA_HAS_POSITION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // A new state for each row, so that a bit in present can only come from that row's sentence.
    auto g = fresh();
    merge_all(g.get(), {c.body});
    // Merging has already required NMEA_READ_OK, so a row also fails if the reader turns the whole
    // sentence down. The bits then tell what was left out and what was still taken.
    EXPECT_EQ(g->present & c.absent, 0u);
    EXPECT_EQ(g->present & c.kept, c.kept);
  }
  // Each value of a record, alone.
  EXPECT_EQ(read("$GAGSA,A,3,01,,,,,,,,,,,,1.0,1.0,1.0,8").as.gsa.present & NMEA_HAS_SYSTEM_ID, 0u)
      << "system ID 8";
  EXPECT_EQ(read("$GAGSA,A,3,01,,,,,,,,,,,,1.0,1.0,1.0,F").as.gsa.present & NMEA_HAS_SYSTEM_ID, 0u);
  EXPECT_EQ(read("$GPGSA,A,3,05,07,,,,,,,,,,,1.9,1.0,1.6,1.0").as.gsa.present & NMEA_HAS_SYSTEM_ID,
            0u)
      << "SiRF's number with a point";
  // The slot of the refused number is expected to be zero, the same as an empty field.
  EXPECT_EQ(read("$GPGSA,A,3,1000,07,,,,,,,,,,,1.8,1.0,1.5").as.gsa.ids[0], 0) << "four digits";
  // A station number that is too large or negative is left out, while the quality in the same
  // sentence is still read.
  for (const char* station : {"1024", "99999", "-9999", "-2147483648"}) {
    SCOPED_TRACE(station);
    const nmea_gga r = read(std::string("$GPGGA,235960,,,,,1,,,,,,,,") + station).as.gga;
    EXPECT_EQ(r.present & NMEA_HAS_DIFFERENTIAL_STATION, 0u);
    EXPECT_NE(r.present & NMEA_HAS_QUALITY, 0u);
  }
  // An unusable satellite number removes the entry, so three blocks give a count of 2. An unusable
  // elevation or azimuth only clears its own bit in given, and the satellite stays with its other
  // values.
  const nmea_gsv gsv = read("$GPGSV,1,1,03,05,95,100,30,07,20,361,31,1000,20,200,31").as.gsv;
  ASSERT_EQ(gsv.count, 2) << "a satellite number of four digits is no satellite";
  EXPECT_EQ(gsv.satellites[0].given, NMEA_SAT_AZIMUTH | NMEA_SAT_SNR) << "elevation 95";
  EXPECT_EQ(gsv.satellites[1].given, NMEA_SAT_ELEVATION | NMEA_SAT_SNR) << "azimuth 361";
  EXPECT_EQ(read("$GNGNS,014035.00,,,,,AXN,14,0.77,,,,,S").as.gns.present & NMEA_HAS_MODE, 0u)
      << "a mode letter outside the set";
}

// The variants real receivers write, read as they mean them.
TEST(ReadSentence, KnownVariants) {
  auto g = fresh();
  // The last two fields come in the other order here: N stands where the status belongs and V
  // where the mode does. The reader has to tell them apart and report V as the status.
  merge_all(g.get(), {"$GPGLL,4916.45,N,12311.12,W,225444.000,N,V"});  // Magellan, no fix
  EXPECT_EQ(g->status, 'V');
  EXPECT_EQ(g->present & NMEA_HAS_POSITION, 0u) << "no fix: the position is a placeholder";
  // An azimuth of 360 is within the range but stored as 0, so that north has one value. Only
  // numbers above it are left out, such as the 361 in the test before.
  const nmea_gsv gsv = read("$GPGSV,1,1,02,05,45,360,40,07,10,000,41").as.gsv;
  EXPECT_EQ(gsv.satellites[0].azimuth, 0) << "360 is north";
  EXPECT_EQ(gsv.satellites[0].given, NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH | NMEA_SAT_SNR);
  // The same folding for headings: 360.0 is read as 0.0, whereas 360.01 is out of range.
  EXPECT_EQ(read("$HEHDT,360.0,T").as.hdt.heading, 0.0);
  merge_all(g.get(), {"$GPVTG,0.0,T,351.6,M,0.0,N,0.0,K,A"});
  EXPECT_EQ(g->course_magnetic, 351.6) << "gpsd's magtrack";
  EXPECT_NE(g->present & NMEA_HAS_COURSE_MAGNETIC, 0u);
  // A zero hour cannot hold a minus sign, so the sign has to be taken from the text "-00" and
  // given to the minutes. Reading the two fields as plain integers would give +30.
  const nmea_zda west = read("$GPZDA,120000.00,01,01,2020,-00,30").as.zda;
  EXPECT_EQ(west.zone_hours, 0);
  EXPECT_EQ(west.zone_minutes, -30) << "half an hour west";
  EXPECT_NE(west.present & NMEA_HAS_ZONE, 0u);
}

// One epoch is spread over seven sentences that partly repeat each other, and the whole state is
// compared at the end. Where two sentences give the same value the later one stands, as with the
// HDOP of GGA and then GSA.
TEST(Gnss, MergesTimePositionFixMotionAndPrecision) {
  auto g = fresh();
  merge_all(g.get(),
            {"$GNRMC,083559.25,A,4717.11437,N,00833.91522,W,0.004,77.52,091202,2.5,E,D,S",
             "$GNGGA,083559.25,4717.11437,N,00833.91522,W,2,08,1.01,499.6,M,48.0,M,,",
             "$GNGSA,A,3,05,07,,,,,,,,,,,1.8,1.0,1.5,1", "$GNGSA,A,2,66,,,,,,,,,,,,1.8,1.0,1.5,2",
             "$GNGST,083559.25,0.006,0.023,0.020,273.6,0.023,0.020,0.031", "$HEHDT,274.07,T",
             "$GPZDA,083559.25,09,12,2002,00,00"});
  // Expected values are in the units of the state: signed degrees, metres per second, and a zone
  // of zero that still has its bit set because 00,00 was given. The array fix_mode is indexed by
  // system, so the GSA with system ID 1 fills entries 1 and 7 with 3, and the one with ID 2 fills
  // entry 2. Members left out must be zero, among them the satellites, since no GSV was merged.
  nmea_gnss want = {
      .present = NMEA_HAS_TIME | NMEA_HAS_DATE | NMEA_HAS_ZONE | NMEA_HAS_POSITION |
                 NMEA_HAS_ALTITUDE | NMEA_HAS_GEOID | NMEA_HAS_QUALITY | NMEA_HAS_SATS_USED |
                 NMEA_HAS_PDOP | NMEA_HAS_HDOP | NMEA_HAS_VDOP | NMEA_HAS_SPEED | NMEA_HAS_COURSE |
                 NMEA_HAS_VARIATION | NMEA_HAS_HEADING | NMEA_HAS_STATUS | NMEA_HAS_NAV_STATUS |
                 NMEA_HAS_MODE | NMEA_HAS_RMS | NMEA_HAS_MAJOR | NMEA_HAS_MINOR |
                 NMEA_HAS_ORIENTATION | NMEA_HAS_SIGMA_LATITUDE | NMEA_HAS_SIGMA_LONGITUDE |
                 NMEA_HAS_SIGMA_ALTITUDE,
      .date = {2002, 12, 9},  // ZDA's, as RMC's
      .time = {8, 35, 59, 250, 2},
      .latitude = degrees_of(4717.11437),
      .longitude = -degrees_of(833.91522),
      .altitude = 499.6,
      .geoid_separation = 48.0,
      .quality = 2,
      .sats_used = 8,
      .status = 'A',
      .nav_status = 'S',
      .mode = 'D',
      .fix_mode = {0, 3, 2, 0, 0, 0, 0, 3},  // GPS's GSA (SBAS's too), GLONASS's; no Galileo
      .pdop = 1.8,
      .hdop = 1.0,  // GSA's, after GGA's 1.01
      .vdop = 1.5,
      .speed = 0.004 * NMEA_MPS_PER_KNOT,  // metres per second
      .course = 77.52,
      .magnetic_variation = 2.5,
      .heading = 274.07,
      .rms = 0.006,
      .major = 0.023,
      .minor = 0.020,
      .orientation = 273.6,
      .sigma_latitude = 0.023,
      .sigma_longitude = 0.020,
      .sigma_altitude = 0.031,
  };
  EXPECT_TRUE(nmea_test::same_values(*g, want));

  // Values the sentences leave empty stay as they were, and stay unknown where never given.
  auto empty = fresh();
  // A state that has seen only empty fields: the bits must stay clear, so that a caller can tell
  // an unknown speed or altitude from a real zero.
  merge_all(empty.get(), {"$GNRMC,083600,A,,,,,,,091202,,,N,V", "$GNGGA,083600,,,,,0,,,,,,,,"});
  EXPECT_EQ(empty->present & (NMEA_HAS_POSITION | NMEA_HAS_SPEED | NMEA_HAS_ALTITUDE), 0u);
  // Back to the filled state. The blank position, speed and course must not erase what is known,
  // and the date, status and mode repeat the old values, so a change of time alone is expected.
  merge_all(g.get(), {"$GNRMC,083600,A,,,,,,,091202,,,D,S"});
  want.time = {8, 36, 0, 0, 0};
  EXPECT_TRUE(nmea_test::same_values(*g, want)) << "only the time is new";
}

// The satellite entries in their order, as text.
std::string sky_of(const nmea_gnss& g) {
  // An entry reads system.number.signal:elevation/azimuth/SNR, with "-" for a value that was not
  // given. For example, 1.4.1:40/-/43 is satellite 4 of system 1 on signal 1 without an azimuth.
  std::string text;
  for (int i = 0; i < g.satellite_count; ++i) {
    if (!text.empty()) text += ' ';
    text += nmea_test::satellite_text(g.satellites[i]);
  }
  return text;
}

// A group is one system on one signal. A set of pages is collected aside and takes the place of
// its group once its last page has come, with the new entries at the end of the list, which is why
// the expected order changes between rows.
TEST(Gnss, SetsReplaceTheirGroupAndAgeOut) {
  // Nine entries in four groups: five and two for GPS on signals 1 and 6, one for GLONASS and one
  // for BeiDou. The GGA in front opens the first fix epoch, from which the age of the groups is
  // counted.
  const std::vector<std::string> epoch1 = {
      "$GPGGA,000001,,,,,0,,,,,,,,",
      "$GPGSV,2,1,05,01,10,100,40,02,20,200,41,03,30,300,42,04,40,,43,1",
      "$GPGSV,2,2,05,05,50,,,1",
      "$GPGSV,1,1,02,01,10,100,30,02,20,200,31,6",
      "$GLGSV,1,1,01,65,15,150,35,1",
      "$GBGSV,1,1,01,05,25,250,,1",
  };
  const struct {
    const char* what;
    std::vector<std::string> then;
    const char* sky;
    // Satellites and not entries: 1 and 2 of GPS are seen on two signals but count once, so the
    // nine entries of the first row make 5 + 1 + 1 = 7.
    int distinct;
  } cases[] = {
      {"one entry per signal; the system from the talker, each satellite by its number there "
       "(GLONASS 65 is slot 1)",
       {},
       "1.1.1:10/100/40 1.2.1:20/200/41 1.3.1:30/300/42 1.4.1:40/-/43 1.5.1:50/-/- "
       "1.1.6:10/100/30 1.2.6:20/200/31 2.1.1:15/150/35 4.5.1:25/250/-",
       7},
      {"a complete set replaces its group only",
       {"$GPGSV,1,1,02,03,31,301,44,06,60,160,45,1"},
       "1.1.6:10/100/30 1.2.6:20/200/31 2.1.1:15/150/35 4.5.1:25/250/- 1.3.1:31/301/44 "
       "1.6.1:60/160/45",
       6},
      {"a set still arriving leaves the last complete one",
       {"$GPGSV,2,1,06,03,31,301,44,06,60,160,45,07,70,170,46,08,80,180,47,1"},
       "1.1.1:10/100/40 1.2.1:20/200/41 1.3.1:30/300/42 1.4.1:40/-/43 1.5.1:50/-/- "
       "1.1.6:10/100/30 1.2.6:20/200/31 2.1.1:15/150/35 4.5.1:25/250/-",
       7},
      {"a page out of its set is lost with its set",
       {"$GPGSV,2,1,06,03,31,301,44,06,60,160,45,07,70,170,46,08,80,180,47,1",
        "$GLGSV,1,1,01,66,16,160,36,1", "$GPGSV,2,2,06,09,09,190,48,10,10,110,49,1"},
       "1.1.1:10/100/40 1.2.1:20/200/41 1.3.1:30/300/42 1.4.1:40/-/43 1.5.1:50/-/- "
       "1.1.6:10/100/30 1.2.6:20/200/31 4.5.1:25/250/- 2.2.1:16/160/36",
       7},
      {"a group not reported for two fix epochs ages out",
       {"$GPGGA,000002,,,,,0,,,,,,,,", "$GLGSV,1,1,01,65,15,150,35,1",
        "$GPGGA,000003,,,,,0,,,,,,,,", "$GLGSV,1,1,01,65,15,150,35,1"},
       "1.1.1:10/100/40 1.2.1:20/200/41 1.3.1:30/300/42 1.4.1:40/-/43 1.5.1:50/-/- "
       "1.1.6:10/100/30 1.2.6:20/200/31 4.5.1:25/250/- 2.1.1:15/150/35",
       7},
      {"and goes at the third",
       {"$GPGGA,000002,,,,,0,,,,,,,,", "$GLGSV,1,1,01,65,15,150,35,1",
        "$GPGGA,000003,,,,,0,,,,,,,,", "$GLGSV,1,1,01,65,15,150,35,1",
        "$GPGGA,000004,,,,,0,,,,,,,,"},
       "2.1.1:15/150/35",
       1},
      {"the same time again is the same epoch",
       {"$GPRMC,000001,V,,,,,,,010126,,,N", "$GPGGA,000001,,,,,0,,,,,,,,"},
       "1.1.1:10/100/40 1.2.1:20/200/41 1.3.1:30/300/42 1.4.1:40/-/43 1.5.1:50/-/- "
       "1.1.6:10/100/30 1.2.6:20/200/31 2.1.1:15/150/35 4.5.1:25/250/-",
       7},
  };
  // Groups reported in epoch 1 are still there when 000003 arrives and gone at 000004. GLONASS,
  // reported again in between, survives alone. An RMC or GGA that repeats 000001 opens no new
  // epoch and so ages nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = fresh();
    merge_all(g.get(), epoch1);
    // A separate merge into the same state, so the sky of the first epoch is complete before the
    // row's own sentences arrive.
    merge_all(g.get(), c.then);
    EXPECT_EQ(sky_of(*g), c.sky);
    EXPECT_EQ(g->distinct_satellites, c.distinct);
  }
}

// Used flags come from each constellation's latest GSA, before or after its GSV.
TEST(Gnss, UsedFlagsPerConstellation) {
  // Satellite 1 of GPS appears on signals 1 and 6, and a used flag must reach both entries. Number
  // 40 in a GPS sentence belongs to SBAS and is kept as 127 of system 7, which is 87 more.
  const std::vector<std::string> sky = {
      "$GPGSV,1,1,03,01,10,100,40,02,20,200,41,40,30,300,42,1",
      "$GPGSV,1,1,01,01,10,100,30,6",
      "$GLGSV,1,1,02,65,15,150,35,66,16,160,36,1",
      "$GAGSV,1,1,02,01,11,110,37,02,12,120,38,7",
  };
  // The first list fills its twelve places with 1 to 12, so more satellites may follow in another
  // GSA; the second continues it with 13.
  std::string first = "$GNGSA,A,3", second = "$GNGSA,A,3";
  for (int id = 1; id <= 12; ++id) (first += ",") += std::to_string(id);
  second += ",13,,,,,,,,,,,";
  // Satellite 13 is not in the sky, which makes the continuation visible. If the second GSA goes
  // on from the first, satellites 1 and 2 stay used; if it starts afresh, nothing in the sky is
  // used and the text is empty. Without a system ID, a GP talker names the constellation, and for
  // GN the numbers do: 65 and 66 are GLONASS.
  const struct {
    const char* what;
    std::vector<std::string> gsa;
    const char* used;
  } cases[] = {
      {"system IDs",
       {"$GNGSA,A,3,01,40,,,,,,,,,,,1.8,1.0,1.5,1", "$GNGSA,A,3,66,,,,,,,,,,,,1.8,1.0,1.5,2",
        "$GNGSA,A,3,02,,,,,,,,,,,,1.8,1.0,1.5,3"},
       "1.1.1 7.127.1 1.1.6 2.2.1 3.2.7"},
      {"talkers, and GN by number ranges",
       {"$GPGSA,A,3,02,,,,,,,,,,,,1.8,1.0,1.5", "$GNGSA,A,3,65,66,,,,,,,,,,,1.8,1.0,1.5"},
       "1.2.1 2.1.1 2.2.1"},
      {"a later GSA of a constellation replaces its flags only",
       {"$GNGSA,A,3,01,02,,,,,,,,,,,1.8,1.0,1.5,1", "$GNGSA,A,3,65,,,,,,,,,,,,1.8,1.0,1.5,2",
        "$GNGSA,A,3,02,,,,,,,,,,,,1.8,1.0,1.5,1"},
       "1.2.1 2.1.1"},
      {"an empty GSA of a constellation clears it",
       {"$GNGSA,A,3,01,02,,,,,,,,,,,1.8,1.0,1.5,1", "$GNGSA,A,3,65,,,,,,,,,,,,1.8,1.0,1.5,2",
        "$GNGSA,A,3,,,,,,,,,,,,,1.8,1.0,1.5,1"},
       "2.1.1"},
      {"no fix: none used", {"$GNGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9"}, ""},
      {"a second GSA after one of twelve goes on",
       {first + ",1.8,1.0,1.5,1", second + ",1.8,1.0,1.5,1"},
       "1.1.1 1.2.1 1.1.6"},
      {"a GSA after another kind starts afresh, even after one of twelve",
       {first + ",1.8,1.0,1.5,1", "$GPGGA,000002,,,,,1,13,,,,,,,", second + ",1.8,1.0,1.5,1"},
       ""},
      {"a run of another constellation's GSA between does not break it",
       {first + ",1.8,1.0,1.5,1", "$GNGSA,A,3,65,,,,,,,,,,,,1.8,1.0,1.5,2",
        second + ",1.8,1.0,1.5,1"},
       "1.1.1 1.2.1 1.1.6 2.1.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With the GSA first there is no entry yet to carry a flag, so the state has to remember the
    // used numbers and apply them when the GSV comes. Both orders must end in the same text.
    for (const bool gsa_first : {false, true}) {
      SCOPED_TRACE(gsa_first ? "GSA first" : "GSV first");
      auto g = fresh();
      if (gsa_first) merge_all(g.get(), c.gsa);
      merge_all(g.get(), sky);
      if (!gsa_first) merge_all(g.get(), c.gsa);
      std::string used;
      for (int i = 0; i < g->satellite_count; ++i) {
        const nmea_gnss_satellite& s = g->satellites[i];
        // Entries are listed in the order of the sky sentences, which does not depend on when the
        // GSA came, so one expected text serves both runs.
        if (!(s.flags & NMEA_SAT_USED)) continue;
        if (!used.empty()) used += ' ';
        used +=
            std::to_string(s.system) + "." + std::to_string(s.id) + "." + std::to_string(s.signal);
      }
      EXPECT_EQ(used, c.used);
    }
  }
}

// VTG's speed: knots where it gives them (as gpsd), else km/h, into metres per second.
TEST(Gnss, VtgSpeedsAndCourses) {
  // The first row gives speeds that contradict each other, 5 knots and 20 km/h, so the result
  // tells which field was used. Without usable knots, 36 km/h gives 10 m/s. The shorter rows have
  // no unit letters, so there the position of a field decides its meaning.
  const struct {
    const char* body;
    double speed;  // m/s
  } cases[] = {
      {"$GPVTG,10.0,T,,M,5.0,N,20.0,K,A", 5.0 * NMEA_MPS_PER_KNOT},
      {"$GPVTG,10.0,T,,M,,N,36.0,K,A", 36.0 / NMEA_KMH_PER_MPS},
      {"$GPVTG,10.0,12.5,5.0,9.26", 5.0 * NMEA_MPS_PER_KNOT},  // NMEA 2.0
      {"$GPVTG,10.0,12.5,,9.0", 9.0 / NMEA_KMH_PER_MPS},
      {"$GPVTG,10.0,T,,M,5.0,K,36.0,K,A", 36.0 / NMEA_KMH_PER_MPS},  // knots marked K: not knots
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto g = fresh();
    merge_all(g.get(), {c.body});
    // Exact comparison, so the expected value is written with the same single multiplication or
    // division that the merge is to make.
    EXPECT_EQ(g->speed, c.speed);
    EXPECT_EQ(g->course, 10.0);
  }
  // Mode N marks the data as invalid: numbers are present in the sentence, but neither the speed
  // nor the course may be taken over.
  auto g = fresh();
  merge_all(g.get(), {"$GPVTG,10.0,T,12.5,M,5.0,N,9.26,K,N"});
  EXPECT_EQ(g->present & (NMEA_HAS_SPEED | NMEA_HAS_COURSE), 0u) << "mode N: not valid";
}

// Parts are gathered aside and replace the shown text when the last one arrives. A part joins only
// if its number is the next one and its total and identifier match; otherwise the unfinished
// message is dropped and the older text stays. Part 1 starts again in every case, as in the row
// that ends as "kept whole".
TEST(Gnss, TextMessagesAssembled) {
  const struct {
    const char* what;
    std::vector<std::string> sentences;
    const char* text;
    int identifier;
  } cases[] = {
      {"one sentence", {"$GNTXT,01,01,02,ANTSTATUS=OK"}, "ANTSTATUS=OK", 2},
      {"two", {"$GPTXT,02,01,01,first half, ", "$GPTXT,02,02,01,second"}, "first half, second", 1},
      {"an interrupted message keeps the last whole one",
       {"$GNTXT,01,01,02,ANTSTATUS=OK", "$GPTXT,02,01,01,lost"},
       "ANTSTATUS=OK",
       2},
      {"a part out of order is dropped with its message",
       {"$GNTXT,01,01,02,ANTSTATUS=OK", "$GPTXT,03,01,01,a", "$GPTXT,03,03,01,c",
        "$GPTXT,03,02,01,b"},
       "ANTSTATUS=OK",
       2},
      {"the next message starts empty",
       {"$GPTXT,02,01,01,first, ", "$GPTXT,02,02,01,second", "$GPTXT,01,01,03,third"},
       "third",
       3},
      {"a first part again starts the message again",
       {"$GPTXT,02,01,01,lost", "$GPTXT,02,01,04,kept ", "$GPTXT,02,02,04,whole"},
       "kept whole",
       4},
      {"a part of another identifier drops the message",
       {"$GPTXT,01,01,05,old", "$GPTXT,02,01,01,a", "$GPTXT,02,02,09,b"},
       "old",
       5},
      {"a part of another total drops the message",
       {"$GPTXT,01,01,05,old", "$GPTXT,02,01,01,a", "$GPTXT,03,02,01,b"},
       "old",
       5},
      {"the codes decoded", {"$GPTXT,01,01,06,a^2Cb^5E"}, "a,b^", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = fresh();
    merge_all(g.get(), c.sentences);
    // Built from pointer and length and not as a C string, since the text may hold a NUL.
    EXPECT_EQ(std::string(g->text, g->text_length), c.text);
    EXPECT_EQ(g->text_identifier, c.identifier);
    EXPECT_NE(g->present & NMEA_HAS_TEXT, 0u);
  }
  // A NUL of "^00" stays in the text, which its length tells.
  auto nul = fresh();
  merge_all(nul.get(), {"$GPTXT,01,01,06,a^00b"});
  // The length of 3 is needed here: a string made from the literal alone would end after the a.
  EXPECT_EQ(std::string(nul->text, nul->text_length), std::string("a\0b", 3));
  // Five sentences of 61 characters: the state keeps the first four, and its end.
  auto g = fresh();
  // The five parts have 5 * 61 = 305 characters and the state keeps 4 * 61 = 244. The extra part
  // is still accepted as a good sentence, and the message counts as complete.
  for (int n = 1; n <= 5; ++n) {
    merge_all(g.get(), {"$GPTXT,05,0" + std::to_string(n) + ",07," + std::string(61, '0' + n)});
  }
  EXPECT_EQ(g->text_length, NMEA_GNSS_TEXT_MAX);
  // Read as a C string on purpose: this works only if a NUL follows the last kept character, so a
  // full buffer must still be terminated.
  EXPECT_EQ(std::string(g->text), std::string(61, '1') + std::string(61, '2') +
                                      std::string(61, '3') + std::string(61, '4'));
}

// The same bytes give the same state however they are split, through the stream reader, and
// the same as whole-text parsing; the handler sees every sentence, the rejected ones too.
// Records a program made itself, and states it set: the merge bounds every count and index it
// uses (run under AddressSanitizer, a write or read past an array fails the test).
TEST(Gnss, HostileRecordsAndStatesStayWithinTheirArrays) {
  // These records are filled in by hand and do not pass through the reader, whose range checks
  // would refuse such values. The merge therefore has to check each count, system and length
  // itself before using it as an index.
  const struct {
    const char* what;
    void (*make)(nmea_sentence*);
  } records[] = {
      {"a GSA of system 8",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_GSA;
         // One more than 7, the highest system that the other tests use as an index into fix_mode.
         s->system = 8;
         s->as.gsa = {.fix_mode = 3, .ids = {5, 7}, .present = NMEA_HAS_IDS | NMEA_HAS_FIX_MODE};
       }},
      {"a GSA of system 255 and system ID 200",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_GSA;
         s->system = 255;
         s->as.gsa = {.fix_mode = 258,
                      .ids = {-5, 100000},
                      .system_id = 200,
                      .present = NMEA_HAS_IDS | NMEA_HAS_FIX_MODE | NMEA_HAS_SYSTEM_ID};
       }},
      {"a GSV of 100 satellites",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_GSV;
         s->system = NMEA_SYSTEM_GPS;
         // The record has room for the few satellites of one sentence, yet count claims 100, so a
         // loop that trusts count would read past the array.
         s->as.gsv = {.pages = 1,
                      .page = 1,
                      .in_view = 100,
                      .count = 100,
                      .satellites = {{5, 10, 10, 30, 7}},
                      .present = NMEA_HAS_PAGES | NMEA_HAS_PAGE};
       }},
      {"a GSV of -3 satellites and system -1",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_GSV;
         // A negative system and a negative count pass a check that looks only at the upper limit,
         // so both need a lower one too.
         s->system = -1;
         s->as.gsv = {
             .pages = 1, .page = 1, .count = -3, .present = NMEA_HAS_PAGES | NMEA_HAS_PAGE};
       }},
      {"a TXT of 1000 bytes",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_TXT;
         s->as.txt = {.total = 1, .number = 1, .length = 1000, .present = NMEA_HAS_TEXT};
         // Filled to the last byte after the assignment, so there is no NUL and length points
         // beyond the end: neither is a usable bound here.
         std::memset(s->as.txt.text, 'x', sizeof s->as.txt.text);
       }},
      {"a TXT of -1 bytes",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_TXT;
         // Converted to an unsigned size, -1 would become a huge copy length.
         s->as.txt = {.total = 1, .number = 1, .length = -1, .present = NMEA_HAS_TEXT};
       }},
      {"a GNS whose modes have no NUL",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_GNS;
         s->as.gns.present = NMEA_HAS_MODE;
         // Without a NUL, a copy or a scan that looks for one would leave the array. The strlen
         // check after the merge shows whether the state's own copy was ended.
         std::memset(s->as.gns.modes, 'A', sizeof s->as.gns.modes);
       }},
      {"a DTM whose codes have no NUL",
       [](nmea_sentence* s) {
         s->kind = NMEA_KIND_DTM;
         s->as.dtm.present = NMEA_HAS_DATUM | NMEA_HAS_REFERENCE_DATUM;
         std::memset(s->as.dtm.datum, 'W', sizeof s->as.dtm.datum);
         std::memset(s->as.dtm.reference, 'W', sizeof s->as.dtm.reference);
       }},
  };
  // The second half of each pair: the state itself is damaged, as a program that writes into its
  // members could do.
  const struct {
    const char* what;
    void (*spoil)(nmea_gnss*);
  } states[] = {
      {"a state of 1000 entries", [](nmea_gnss* g) { g->satellite_count = 1000; }},
      {"a state of -5 entries", [](nmea_gnss* g) { g->satellite_count = -5; }},
      {"a set arriving of 1000",
       [](nmea_gnss* g) {
         // The other two values make the set plausible: it waits for page 2 of 3, so the count of
         // 1000 is not hidden behind a set that is obviously idle.
         g->reading.pending.count = 1000;
         g->reading.pending.next = 2;
         g->reading.pending.pages = 3;
       }},
      {"a text arriving of 5000 bytes",
       [](nmea_gnss* g) {
         // The state waits for part 2 of 3, which is the number and total of the "more" sentence
         // merged later, so the length of 5000 meets a part that could be appended.
         g->reading.text_length = 5000;
         g->reading.text_next = 2;
         g->reading.text_total = 3;
       }},
  };
  // Runs the 4 states against the 8 records, 32 pairs, each from a new state.
  for (const auto& state : states) {
    for (const auto& record : records) {
      SCOPED_TRACE(std::string(state.what) + ", " + record.what);
      auto g = fresh();
      merge_all(g.get(),
                {"$GPGSV,1,1,02,05,10,100,30,07,20,200,31", "$GPGGA,000001,,,,,1,,,,,,,,"});
      // Spoiled after the good sentences, which would otherwise set the counters again, and before
      // the hostile record, which then has to cope with both problems.
      state.spoil(g.get());
      nmea_sentence s;
      std::memset(&s, 0, sizeof s);
      record.make(&s);
      nmea_gnss_merge(&s, g.get());
      // Good sentences must still be accepted afterwards. They go through the satellite table, the
      // waiting text and the used flags once more, where a bad count left behind would do its
      // damage.
      merge_all(g.get(), {"$GPGSV,1,1,01,09,10,100,30", "$GPTXT,03,02,01,more",
                          "$GPGSA,A,3,09,,,,,,,,,,,,1.0,1.0,1.0"});
      // Whatever the values became, the counts have to be back inside their arrays, the strings
      // ended and the fix modes within 0 to 3.
      EXPECT_GE(g->satellite_count, 0);
      EXPECT_LE(g->satellite_count, NMEA_GNSS_MAX_SATELLITES);
      EXPECT_LE(g->text_length, NMEA_GNSS_TEXT_MAX);
      EXPECT_EQ(std::strlen(g->modes) < sizeof g->modes, true);
      EXPECT_LT(std::strlen(g->datum), sizeof g->datum);
      for (const unsigned char mode : g->fix_mode) EXPECT_LE(mode, 3);
    }
  }
}

// Three routes over the same bytes: the whole text at once, random chunks into the stream reader,
// and a handler that merges the records itself. Counts and final states must agree.
TEST(Gnss, StreamChunksTextAndHandlerAgree) {
  const std::uint64_t seed = nmea_test::seed();
  // Puts the seed into the failure message, so that the same chunk sizes can be produced again.
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 rng(seed);
  for (const char* file :
       {"telit-pls83-w.log", "ublox-f9p-hpnmea.log", "beidou-gb.log", "skytraq-fixB.log"}) {
    SCOPED_TRACE(file);
    // Adds two sentences that must be rejected, one with a wrong checksum and one broken off. The
    // second has no line end, so a stream reader cannot yet know that it is complete.
    const std::string log = nmea_test::read_file(file) + "$GPGGA,1*00\r\n$GPZDA,bad";
    auto whole = fresh();
    const int merged =
        nmea_gnss_parse_text(log.data(), static_cast<int>(log.size()), whole.get(), 0);
    // Guards against a log that is empty or hardly read, for which the three routes would agree on
    // next to nothing.
    EXPECT_GT(merged, 50);
    auto chunked = fresh();
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    int fed = 0;
    for (std::size_t at = 0; at < log.size();) {
      // Sizes run from 0 to 96, so sentences are split at arbitrary points, several can share a
      // chunk, and an empty feed has to be harmless as well.
      const std::size_t n = std::min<std::size_t>(log.size() - at, rng() % 97);
      fed += nmea_reader_feed_gnss(&reader, log.data() + at, static_cast<int>(n), chunked.get());
      at += n;
    }
    // Ends the last line, which the whole-text parser takes as ended by the end of its input.
    fed += nmea_reader_feed_gnss(&reader, "\n", 1, chunked.get());
    EXPECT_EQ(fed, merged) << "whole text " << merged << ", chunks " << fed;
    // Compares the bytes of the whole state, including the sets, texts and epochs still being
    // read, and not just the published values.
    EXPECT_EQ(std::memcmp(whole.get(), chunked.get(), sizeof(nmea_gnss)), 0);

    // What the handler needs, passed through its context pointer: the state to merge into and a
    // count of each outcome.
    struct Seen {
      nmea_gnss state;
      int read = 0, rejected = 0;
    };
    auto seen = std::make_unique<Seen>();
    nmea_gnss_init(&seen->state);
    // The reader is used a second time, so it is started again and keeps nothing from the chunked
    // run.
    nmea_reader_init(&reader, 0);
    // Captures nothing, so it can be passed as a plain function pointer.
    const auto handler = [](void* context, const nmea_sentence* s, int result) {
      auto* seen = static_cast<Seen*>(context);
      // A null record marks a rejected sentence, with the reason in result. It is counted and must
      // not reach the merge.
      if (s == nullptr) {
        EXPECT_NE(result, NMEA_READ_OK);
        ++seen->rejected;
        return;
      }
      EXPECT_EQ(result, NMEA_READ_OK);
      ++seen->read;
      nmea_gnss_merge(s, &seen->state);
    };
    nmea_reader_feed_sentences(&reader, log.data(), static_cast<int>(log.size()), handler,
                               seen.get());
    nmea_reader_feed_sentences(&reader, "\n", 1, handler, seen.get());
    EXPECT_EQ(seen->read, merged);
    // At least the two sentences added above; the log itself may contain more.
    EXPECT_GE(seen->rejected, 2);
    EXPECT_EQ(std::memcmp(whole.get(), &seen->state, sizeof(nmea_gnss)), 0);
  }
}

}  // namespace
