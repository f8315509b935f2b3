// Reading sentences back: framing, records, merging, the whole-text entry, the stream reader,
// the round trip of generated states and the captures of real receivers.
#include <gtest/gtest.h>
#include <nmea/nmea.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "records.h"
#include "test_support.h"

namespace {

using nmea_test::framed;
using nmea_test::read_file;
using nmea_test::same_record;

// The sentence of `body` with its checksum and CR LF.
std::string sentence(const std::string& body) { return framed(body); }

// A VTG of `length` bytes from "$" to the checksum digits, padded with leading zeros.
std::string sentence_of_length(int length) {
  const std::string head = "$GPVTG,", rest = "0.0,T,0.0,M,4.2,N,7.7,K";
  // The 3 stands for "*" and two checksum digits; the CR LF that framed() adds is not part of
  // `length`. With a head of 7 bytes and a rest of 23, a length of 40 gives 7 zeros. A length
  // below 33 would wrap around in the unsigned subtraction. The zeros go in front of the course
  // "0.0", so they change the sentence's size and not its value.
  const std::size_t zeros = static_cast<std::size_t>(length) - 3 - head.size() - rest.size();
  return sentence(head + std::string(zeros, '0') + rest);
}

int parse(const std::string& text, nmea_info* info, int options = 0) {
  // The copy has exactly the text's size, so a reader that looks one byte too far leaves the
  // allocation, which a memory checker can report. A std::string would hide that behind its
  // terminating NUL.
  const std::vector<char> exact(text.begin(), text.end());  // no NUL after it
  return nmea_parse(exact.data(), static_cast<int>(exact.size()), info, options);
}

nmea_info empty_state() {
  nmea_info info;
  // Every count, flag and mask bit starts at 0. The tests rely on it: a nonzero mask shows that
  // something was merged, and a satellite number of 0 marks a slot that slots_of skips.
  std::memset(&info, 0, sizeof info);
  return info;
}

// Each row pairs a text with the one result nmea_parse must give. The rows with two faults fix the
// order of the checks: length comes first, then the checksum, then the address, kind and fields.
// The checksum of `gga` is 47, so "*48" and "*57" each spoil one digit, and the bytes next to the
// ranges 0-9, A-F and a-f test the limits of the hex digits. For integers the number of digits
// counts as well as the value: 0000000012 is read, while 00000000012 is refused although it is
// also 12.
TEST(Parse, FramingAndRejections) {
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  const std::string upper = "$GPRMC,205246.00,A,4405.556,N,12118.398,W,000.0,000.0,090605,0.0,E*4D";
  const struct {
    std::string text;
    int options;
    int expected;
    const char* reason;
  } cases[] = {
      {sentence(gga), 0, NMEA_READ_OK, "CR LF after the checksum"},
      {gga + "*47", 0, NMEA_READ_OK, "no line end"},
      {gga + "*47\n", 0, NMEA_READ_OK, "LF alone"},
      {gga + "*47\r\r\n", 0, NMEA_READ_OK, "two CRs, as some receivers send"},
      {upper, 0, NMEA_READ_OK, "upper-case checksum digits"},
      {"$GPRMC,205246.00,A,4405.556,N,12118.398,W,000.0,000.0,090605,0.0,E*4d", 0, NMEA_READ_OK,
       "lower-case checksum digits"},
      {gga + "*48", 0, NMEA_READ_BAD_CHECKSUM, "low digit of the checksum wrong"},
      {gga + "*57", 0, NMEA_READ_BAD_CHECKSUM, "high digit of the checksum wrong"},
      {gga + "*4", 0, NMEA_READ_BAD_CHECKSUM, "one checksum digit"},
      {gga + "*4G", 0, NMEA_READ_BAD_CHECKSUM, "no hex digit"},
      {gga + "*G7", 0, NMEA_READ_BAD_CHECKSUM, "a letter past F, high"},
      {gga + "*4g", 0, NMEA_READ_BAD_CHECKSUM, "a lower-case letter past f"},
      {gga + "*4:", 0, NMEA_READ_BAD_CHECKSUM, "the byte after 9"},
      {gga + "*4/", 0, NMEA_READ_BAD_CHECKSUM, "the byte before 0"},
      {gga + "*4@", 0, NMEA_READ_BAD_CHECKSUM, "the byte before A"},
      {gga + "*4`", 0, NMEA_READ_BAD_CHECKSUM, "the byte before a"},
      {"$GPGGA,123519,48O7.038,N,01131.000,E,1,08*00", 0, NMEA_READ_BAD_CHECKSUM,
       "two faults: the checksum before the field"},
      {"$gpgga,123519*00", 0, NMEA_READ_BAD_CHECKSUM,
       "two faults: the checksum before the address"},
      {"$PGRME,15.0,M,45.0,M,25.0,M*00", 0, NMEA_READ_BAD_CHECKSUM,
       "two faults: the checksum before the kind"},
      {"$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K,A,$*00", 0, NMEA_READ_BAD_CHECKSUM,
       "two faults: a \"$\" inside and the checksum"},
      {"$GPGGA,123519,4807." + std::string(120, '0') + ",N*00", 0, NMEA_READ_TOO_LONG,
       "two faults: too long before the checksum"},
      {gga, 0, NMEA_READ_BAD_CHECKSUM, "no checksum, strict"},
      {gga, NMEA_READ_LENIENT, NMEA_READ_OK, "no checksum, lenient"},
      {gga + "\r\n", NMEA_READ_LENIENT, NMEA_READ_OK, "no checksum, lenient, CR LF"},
      {sentence("$GNGGA" + gga.substr(6)), 0, NMEA_READ_OK, "talker GN"},
      {sentence("$GLGSV,1,1,01,66,40,075,48"), 0, NMEA_READ_OK, "talker GL"},
      {sentence("$GAVTG,,T,1.7,M,0.0,N,0.0,K,A"), 0, NMEA_READ_OK, "talker GA"},
      {sentence("$BDGSA,A,3,214,,,,,,,,,,,,1.8,1.1,1.4"), 0, NMEA_READ_OK, "talker BD"},
      {sentence("$GQRMC,043548.00,A,4333.19,N,00127.61,E,0.0,,040925,1.7,W,A,V"), 0, NMEA_READ_OK,
       "talker GQ, NMEA 4.1 navigational status"},
      {sentence("$GPGLL,4907.56809,N,12242.61069,W,031517.00,A,A"), 0, NMEA_READ_UNKNOWN_KIND,
       "a kind that is not read"},
      {sentence("$PSTI,030,182139.000,A"), 0, NMEA_READ_PROPRIETARY, "proprietary"},
      {sentence("$PGGAX,1"), 0, NMEA_READ_PROPRIETARY, "proprietary, though it ends in GGA"},
      {sentence("!GPGGA,123519,4807.038,N,01131.000,E,1,08"), 0, NMEA_READ_ENCAPSULATED,
       "encapsulated: no kind of nmea_info"},
      {sentence("$GPGGAX,1"), 0, NMEA_READ_UNKNOWN_KIND, "an address of six characters"},
      {sentence("$GGA,1"), 0, NMEA_READ_UNKNOWN_KIND, "an address of three"},
      {"$*00", 0, NMEA_READ_UNKNOWN_KIND, "nothing but a checksum"},
      {sentence("$gpgga,123519"), 0, NMEA_READ_MALFORMED, "lower-case address"},
      {sentence("$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K,A,$"), 0, NMEA_READ_MALFORMED,
       "a \"$\" inside starts another sentence"},
      {"GPGGA,123519*47", 0, NMEA_READ_MALFORMED, "no \"$\""},
      {"", 0, NMEA_READ_MALFORMED, "empty"},
      {sentence("$GPGGA,123519,48O7.038,N,01131.000,E,1,08"), 0, NMEA_READ_MALFORMED,
       "a letter O in a number"},
      {sentence("$GPGGA,123519,4807.038,,01131.000,E,1,08"), 0, NMEA_READ_MALFORMED,
       "latitude without its hemisphere"},
      {sentence("$GPGGA,12351,4807.038,N,01131.000,E,1,08"), 0, NMEA_READ_MALFORMED,
       "time of five digits"},
      {sentence("$GPGGA,123519,4807.038,N,01131.000,E,x,08"), 0, NMEA_READ_MALFORMED,
       "fix quality x"},
      {sentence("$GPGSA,A,3,05,x7,,,,,,,,,,,1.8,1.0,1.5"), 0, NMEA_READ_MALFORMED,
       "satellite number x7"},
      {sentence("$GPGSA,A,3" + std::string(30, ',')), 0, NMEA_READ_OK, "trailing empty fields"},
      {sentence("$GPGGA,123519,4807." + std::string(120, '0') + ",N"), 0, NMEA_READ_TOO_LONG,
       "longer than NMEA_READ_MAX"},
      {sentence_of_length(NMEA_READ_MAX), 0, NMEA_READ_OK, "exactly NMEA_READ_MAX"},
      {sentence_of_length(NMEA_READ_MAX + 1), 0, NMEA_READ_TOO_LONG, "one byte more"},
      {sentence("$GPGGA,235960,4807.038,N,01131.000,E,1,08"), 0, NMEA_READ_OK, "leap second"},
      {sentence("$GPGGA,123519.,4807.038,N,01131.000,E,1,08"), 0, NMEA_READ_OK,
       "a point without fraction digits"},
      {sentence("$GPGGA,123519.5x,4807.038,N,01131.000,E,1,08"), 0, NMEA_READ_MALFORMED,
       "a letter in the fraction"},
      {sentence("$GPGGA,,,,,,1,2147483647"), 0, NMEA_READ_OK, "ten digits, INT_MAX"},
      {sentence("$GPGGA,,,,,,1,2147483648"), 0, NMEA_READ_MALFORMED, "INT_MAX + 1"},
      {sentence("$GPGGA,,,,,,1,-2147483648"), 0, NMEA_READ_OK, "INT_MIN"},
      {sentence("$GPGGA,,,,,,1,-2147483649"), 0, NMEA_READ_MALFORMED, "INT_MIN - 1"},
      {sentence("$GPGGA,,,,,,1,0000000012"), 0, NMEA_READ_OK, "ten digits, leading zeros"},
      {sentence("$GPGGA,,,,,,1,00000000012"), 0, NMEA_READ_MALFORMED, "more digits than an int"},
      {sentence("$GPGGA,,,,,,1,+12"), 0, NMEA_READ_OK, "a plus sign"},
      {sentence("$GPGGA,,,,,,1,12a"), 0, NMEA_READ_MALFORMED, "a letter after the digits"},
      {sentence("$GPGGA,,,,,,1,-"), 0, NMEA_READ_MALFORMED, "a sign alone"},
      {sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,0.0,0.0,290299,,"), 0, NMEA_READ_OK,
       "any day 1 to 31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reason) + ": " + c.text);
    // The state is fresh for each row, so a mask bit left by an earlier sentence cannot pass for a
    // merge of this one.
    nmea_info info = empty_state();
    EXPECT_EQ(parse(c.text, &info, c.options), c.expected);
    // The two comparisons must agree: a sentence that was read sets its kind's bit, and a rejected
    // one, whatever the reason, leaves the mask at 0.
    EXPECT_EQ(info.mask != 0, c.expected == NMEA_READ_OK) << "merged only when read";
  }
}

// A value outside its range or set is left out of the record, and the sentence is read: a
// field that no value can be read from rejects it (above).
TEST(Parse, ValuesOutsideTheirRangesAreLeftOut) {
  // Each row spoils one value and names a second field that must survive. In "126019" the minute
  // is 60, so the whole time is dropped, hour and second included, while the latitude is still
  // read. Second 60 is allowed for leap seconds, as the table above shows, and 61 is the first one
  // refused.
  const struct {
    std::string text;
    int absent;  // the field's bit, clear
    int kept;    // another field's bit, still set
    const char* reason;
  } gga[] = {
      {sentence("$GPGGA,126019,4807.038,N,01131.000,E,1,08"), NMEA_GGA_TIME, NMEA_GGA_LATITUDE,
       "minute 60"},
      {sentence("$GPGGA,235961,4807.038,N,01131.000,E,1,08"), NMEA_GGA_TIME, NMEA_GGA_LATITUDE,
       "second 61"},
      {sentence("$GPGGA,245959,4807.038,N,01131.000,E,1,08"), NMEA_GGA_TIME, NMEA_GGA_LATITUDE,
       "hour 24"},
      {sentence("$GPGGA,123519,4807.038,X,01131.000,E,1,08"), NMEA_GGA_LATITUDE, NMEA_GGA_LONGITUDE,
       "hemisphere X"},
      {sentence("$GPGGA,123519,4807.038,N,01131.000,E,1,08,,,,,,,1024"),
       NMEA_GGA_DIFFERENTIAL_STATION, NMEA_GGA_TIME, "station 1024"},
  };
  for (const auto& c : gga) {
    SCOPED_TRACE(std::string(c.reason) + ": " + c.text);
    // The record is not initialized here, so the presence bits checked below can only come from
    // the reader, which has to set or clear each one itself.
    nmea_gpgga r;
    ASSERT_EQ(nmea_parse_GPGGA(c.text.data(), static_cast<int>(c.text.size()), &r, 0),
              NMEA_READ_OK);
    EXPECT_EQ(r.present & c.absent, 0);
    EXPECT_NE(r.present & c.kept, 0);
  }
  // Dates are written as day, month, year: "320610" is day 32 of June 2010. One bad part drops the
  // whole date, and the time must stay in every row. The length of the month is not checked;
  // 290299 is read in the table above, though February 1999 had 28 days.
  const struct {
    std::string text;
    int absent;
    const char* reason;
  } rmc[] = {
      {sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,0.0,0.0,320610,,"), NMEA_RMC_DATE,
       "day 32"},
      {sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,0.0,0.0,001299,,"), NMEA_RMC_DATE, "day 0"},
      {sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,0.0,0.0,011399,,"), NMEA_RMC_DATE,
       "month 13"},
      {sentence("$GPRMC,123519,A,4807.038,N,01131.000,E,0.0,0.0,010099,,"), NMEA_RMC_DATE,
       "month 0"},
      {sentence("$GPRMC,123519,X,4807.038,N,01131.000,E,0.0,0.0,010199,,"), NMEA_RMC_STATUS,
       "status X"},
  };
  for (const auto& c : rmc) {
    SCOPED_TRACE(std::string(c.reason) + ": " + c.text);
    nmea_gprmc r;
    ASSERT_EQ(nmea_parse_GPRMC(c.text.data(), static_cast<int>(c.text.size()), &r, 0),
              NMEA_READ_OK);
    EXPECT_EQ(r.present & c.absent, 0);
    EXPECT_NE(r.present & NMEA_RMC_TIME, 0);
  }
}

TEST(Parse, GgaRecord) {
  // A record holds the fields as sent: the longitude is positive and 'W' stands beside it, and the
  // sign is applied only when a sentence is merged into an nmea_info. GGA carries no date, so
  // year, month and day are 0. The presence bits tell a value of 0 from an empty field: the
  // station "0000" is present, and the empty field before it, the age of the correction, has no
  // bit here.
  static const nmea_gpgga kWant = {
      .utc = {0, 0, 0, 16, 50, 7, 0},
      .latitude = 4143.6058,
      .lat_hemisphere = 'N',
      .longitude = 8338.0778,
      .lon_hemisphere = 'W',
      .fix_quality = 1,
      .sats_in_use = 6,
      .hdop = 1.5,
      .altitude = 204.3,
      .altitude_unit = 'M',
      .geoid_separation = -33.7,
      .geoid_separation_unit = 'M',
      .differential_station = 0,
      .present = NMEA_GGA_TIME | NMEA_GGA_LATITUDE | NMEA_GGA_LONGITUDE | NMEA_GGA_FIX_QUALITY |
                 NMEA_GGA_SATS_IN_USE | NMEA_GGA_HDOP | NMEA_GGA_ALTITUDE |
                 NMEA_GGA_GEOID_SEPARATION | NMEA_GGA_DIFFERENTIAL_STATION};
  nmea_gpgga r;
  const std::string text =
      "$GPGGA,165007.000,4143.6058,N,08338.0778,W,1,06,1.5,204.3,M,-33.7,M,,0000*67\r\n";
  ASSERT_EQ(nmea_parse_GPGGA(text.data(), static_cast<int>(text.size()), &r, 0), NMEA_READ_OK);
  EXPECT_TRUE(same_record(r, kWant));
  // The null record shows that the kind is checked before anything is written, since a write
  // through it would crash the test.
  EXPECT_EQ(nmea_parse_GPRMC(text.data(), static_cast<int>(text.size()), nullptr, 0),
            NMEA_READ_UNKNOWN_KIND)
      << "another kind's reader refuses it before touching the record";
}

TEST(Parse, GsaGsvRmcVtgRecords) {
  // The twelve satellite numbers share the single bit NMEA_GSA_PRN, and the last field, which NMEA
  // 4.1 added, becomes system_id. The talker is GN, and the reader named for GP accepts it: only
  // the last three letters of the address choose the kind.
  static const nmea_gpgsa kWantGsa = {.selection_mode = 'A',
                                      .fix_dimension = 3,
                                      .prn = {21, 30, 46, 13, 17, 51, 14, 44, 15, 19, 7, 1},
                                      .pdop = 0.98,
                                      .hdop = 0.49,
                                      .vdop = 0.84,
                                      .system_id = 1,
                                      .present = NMEA_GSA_SELECTION_MODE | NMEA_GSA_FIX_DIMENSION |
                                                 NMEA_GSA_PRN | NMEA_GSA_PDOP | NMEA_GSA_HDOP |
                                                 NMEA_GSA_VDOP | NMEA_GSA_SYSTEM_ID};
  nmea_gpgsa gsa;
  const std::string gsa_text = "$GNGSA,A,3,21,30,46,13,17,51,14,44,15,19,07,01,0.98,0.49,0.84,1*0C";
  ASSERT_EQ(nmea_parse_GPGSA(gsa_text.data(), static_cast<int>(gsa_text.size()), &gsa, 0),
            NMEA_READ_OK);
  EXPECT_TRUE(same_record(gsa, kWantGsa));
  // The slots count as given from the first field after the mode on, even an empty one.
  for (const auto& [body, listed] : {std::pair{"$GPGSA,A,3", false}, {"$GPGSA,A,3,", true}}) {
    // `gsa` still holds the record read above, with its PRN bit set. For "$GPGSA,A,3" the reader
    // must therefore clear the bit, while the one comma more in the second body gives an empty
    // slot and sets it.
    const std::string text = sentence(body);
    ASSERT_EQ(nmea_parse_GPGSA(text.data(), static_cast<int>(text.size()), &gsa, 0), NMEA_READ_OK);
    EXPECT_EQ((gsa.present & NMEA_GSA_PRN) != 0, listed) << body;
  }

  // A short last page, empty SNRs, and a short page with the signal ID of NMEA 4.1.
  const struct {
    std::string text;
    // `index` counts pages from 0, so page 3 of 3 has index 2. `in_view` is the total the sender
    // states for the whole set, and `satellites` is how many this page holds. In "51,37,160,37,1"
    // the single field left over after a group of four is the signal ID and not a second
    // satellite.
    int count, index, in_view, satellites;
    // The members are the number, the used flag, the elevation, the azimuth and the SNR. GSV says
    // nothing about use, so the flag is 0, and an empty field is read as 0, as for satellite 21
    // with nothing but its SNR of 49.
    nmea_satellite first, last;
  } pages[] = {
      {"$GPGSV,3,3,11,31,18,305,,32,06,331,,20,02,354,*40",
       3,
       2,
       11,
       3,
       {31, 0, 18, 305, 0},
       {20, 0, 2, 354, 0}},
      {"$GPGSV,4,4,13,51,37,160,37,1*55", 4, 3, 13, 1, {51, 0, 37, 160, 37}, {51, 0, 37, 160, 37}},
      {"$BDGSV,2,1,05,08,09,030,40,11,40,081,43,13,17,036,44,21,,,49,4*45",
       2,
       0,
       5,
       4,
       {8, 0, 9, 30, 40},
       {21, 0, 0, 0, 49}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.text);
    nmea_gpgsv gsv;
    ASSERT_EQ(nmea_parse_GPGSV(page.text.data(), static_cast<int>(page.text.size()), &gsv, 0),
              NMEA_READ_OK);
    EXPECT_EQ(gsv.sentence_count, page.count);
    EXPECT_EQ(gsv.sentence_index, page.index);
    EXPECT_EQ(gsv.sats_in_view, page.in_view);
    // The satellites' presence bits start at bit 4, one for each satellite on the page: three give
    // binary 111, which is 7, and four give 15. The comparison is exact, so a bit for a satellite
    // that is not there also fails.
    EXPECT_EQ(gsv.present >> 4, (1 << page.satellites) - 1);
    EXPECT_TRUE(same_record(gsv.sats[0], page.first));
    EXPECT_TRUE(same_record(gsv.sats[page.satellites - 1], page.last));
  }

  nmea_gprmc rmc;
  const std::string rmc_text =
      "$GNRMC,091232.000,A,4813.0535,N,00824.8697,E,0.00,0.00,101015,,,A,V*06";
  ASSERT_EQ(nmea_parse_GPRMC(rmc_text.data(), static_cast<int>(rmc_text.size()), &rmc, 0),
            NMEA_READ_OK);
  EXPECT_EQ(rmc.status, 'A');
  EXPECT_EQ(rmc.mode_indicator, 'A');
  EXPECT_EQ(rmc.utc.day, 10);
  // As in struct tm, months count from 0 and years from 1900: "101015" is 10 October 2015, hence
  // month 9 and year 115.
  EXPECT_EQ(rmc.utc.month, 9);
  EXPECT_EQ(rmc.utc.year, 115);
  EXPECT_EQ(rmc.present & NMEA_RMC_VARIATION, 0);

  // VTG of NMEA 2.3, of 2.0 without unit letters, and with nothing but the mode.
  const struct {
    std::string text;
    // The second text has four bare numbers, which the reader must take as true course, magnetic
    // course, knots and km/h by position, without unit letters to go by. In the third only the
    // mode is filled, so all values are 0 and no bit is set. The mode has no presence bit of its
    // own: `present` is compared exactly, and a mode of 0 means that none was sent.
    double course, knots, kmh;
    int present;
    char mode;
  } vtgs[] = {
      {"$GPVTG,39.58,T,,M,0.084,N,0.155,K,A*07", 39.58, 0.084, 0.155,
       NMEA_VTG_COURSE_TRUE | NMEA_VTG_SPEED_KNOTS | NMEA_VTG_SPEED_KMH, 'A'},
      {sentence("$GPVTG,054.7,034.4,005.5,010.2"), 54.7, 5.5, 10.2,
       NMEA_VTG_COURSE_TRUE | NMEA_VTG_COURSE_MAGNETIC | NMEA_VTG_SPEED_KNOTS | NMEA_VTG_SPEED_KMH,
       0},
      {"$GPVTG,,,,,,,,,N*30", 0, 0, 0, 0, 'N'},
  };
  for (const auto& v : vtgs) {
    SCOPED_TRACE(v.text);
    nmea_gpvtg vtg;
    ASSERT_EQ(nmea_parse_GPVTG(v.text.data(), static_cast<int>(v.text.size()), &vtg, 0),
              NMEA_READ_OK);
    // `vtg` starts uninitialized, so the zeros expected for absent values show that the reader
    // clears the record before it fills it.
    EXPECT_EQ(vtg.course_true, v.course);
    EXPECT_EQ(vtg.speed_knots, v.knots);
    EXPECT_EQ(vtg.speed_kmh, v.kmh);
    EXPECT_EQ(vtg.present, v.present);
    EXPECT_EQ(vtg.mode_indicator, v.mode);
  }
}

// The forms a decimal field may take, read through the true course of a VTG.
TEST(Parse, DecimalFieldForms) {
  // The values are compared exactly with the compiler's own conversion of the same digits, so each
  // field must come out as the nearest double. In 900719925474099.7 the digits alone form
  // 9007199254740997, which is above 2^53 = 9007199254740992, where doubles are 2 apart. Rounding
  // that integer and then dividing by ten would round twice and could miss the nearest double.
  const struct {
    const char* field;
    int result;
    double value;
    const char* reason;
  } cases[] = {
      {"054.70", NMEA_READ_OK, 54.7, "leading and trailing zeros"},
      {"5.", NMEA_READ_OK, 5, "a point and no decimals"},
      {".5", NMEA_READ_OK, 0.5, "decimals and no integer digits"},
      {"-1.25", NMEA_READ_OK, -1.25, "a minus sign"},
      {"+2", NMEA_READ_OK, 2, "a plus sign"},
      {"12345678901234567.5", NMEA_READ_OK, 12345678901234567.5, "more digits than one division"},
      {"9007199254740993", NMEA_READ_OK, 9007199254740992.0, "2^53 + 1: rounded once, to even"},
      {"123456789012.125", NMEA_READ_OK, 123456789012.125, "16 bytes, the longest fast field"},
      {"1234567890123.125", NMEA_READ_OK, 1234567890123.125, "17 bytes"},
      {"-1234567890123.12", NMEA_READ_OK, -1234567890123.12, "17 bytes with a sign"},
      {"12345678901234.125", NMEA_READ_OK, 12345678901234.125, "18 bytes"},
      {"123456789012345.125", NMEA_READ_OK, 123456789012345.125, "19 bytes, above 2^53"},
      {"0.00000000000000001", NMEA_READ_OK, 0.00000000000000001, "19 bytes, 17 decimals"},
      {"0.0000000000000000000000012", NMEA_READ_OK, 0.0000000000000000000000012,
       "more decimals than an exact power of ten"},
      {"0.1234567890123456789", NMEA_READ_OK, 0.1234567890123456789, "20 digits"},
      {"900719925474099.7", NMEA_READ_OK, 900719925474099.7,
       "17 bytes whose digits exceed 2^53: one division would round twice"},
      {".", NMEA_READ_MALFORMED, 0, "a point alone"},
      {"1.2.3", NMEA_READ_MALFORMED, 0, "two points"},
      {"1e3", NMEA_READ_MALFORMED, 0, "an exponent, which fields never carry"},
      {"-", NMEA_READ_MALFORMED, 0, "a sign alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reason) + ": " + c.field);
    // Only the first field varies; the others are empty or unit letters, so a rejection can come
    // from this field alone.
    const std::string text = sentence(std::string("$GPVTG,") + c.field + ",T,,M,,N,,K");
    nmea_gpvtg vtg;
    ASSERT_EQ(nmea_parse_GPVTG(text.data(), static_cast<int>(text.size()), &vtg, 0), c.result);
    if (c.result == NMEA_READ_OK) {
      // No tolerance: an error in the last bit must fail.
      EXPECT_EQ(vtg.course_true, c.value);
    }
  }
}

// A state with values everywhere, to see which ones a merge leaves alone.
const nmea_info kBusyState = {.utc = {110, 5, 12, 1, 2, 3, 4},
                              .fix_quality = 1,
                              .fix_dimension = 3,
                              .hdop = 6.0,
                              .latitude = 1111.0,
                              .longitude = -2222.0,
                              .altitude = 33.0,
                              .speed_kmh = 44.0,
                              .course = 55.0,
                              .sats_in_use = 7};

// The only values given that the state takes over are those of the time. The altitude is empty
// although its unit letter is there, so it stays 33.0.
TEST(Merge, EmptyFieldsLeaveValuesAlone) {
  nmea_info info = kBusyState;
  ASSERT_EQ(parse(sentence("$GPGGA,053229.438,,,,,,,,,M,0.0,M,,0000"), &info), NMEA_READ_OK);
  // The expected state is the old one plus the listed changes, and the whole record is compared,
  // so a merge that touches anything else fails too. The date stays because GGA has none.
  nmea_info want = kBusyState;
  want.utc.hour = 5;
  want.utc.minute = 32;
  want.utc.second = 29;
  // Hundredths are cut off and not rounded: .438 gives 43.
  want.utc.hundredths = 43;
  want.mask = NMEA_MASK_GPGGA;
  EXPECT_TRUE(same_record(info, want));
}

// An empty quality differs from a quality of 0, which keeps the position out in the next test.
// Here the position is merged and the old quality of 1 stays. West becomes a negative longitude:
// "01131.000,W" is stored as -1131.0.
TEST(Merge, GgaWithoutQualityTakesItsPosition) {
  nmea_info info = kBusyState;
  ASSERT_EQ(parse(sentence("$GPGGA,123519,4807.038,N,01131.000,W,,08,,100.5,M"), &info),
            NMEA_READ_OK);
  EXPECT_EQ(info.latitude, 4807.038) << "no quality given is no sign of placeholders";
  EXPECT_EQ(info.longitude, -1131.0);
  EXPECT_EQ(info.altitude, 100.5);
  EXPECT_EQ(info.fix_quality, 1);
}

// One state goes through four sentences, so each check depends on those before it: two without a
// fix, then an RMC with status A, then one with status V.
TEST(Merge, NoFixLeavesPositionAndNeverTurnsAFixOn) {
  nmea_info info = kBusyState;
  info.fix_quality = 0;
  // RMC "V" with a placeholder position, and GGA of quality 0 with another.
  ASSERT_EQ(parse("$GPRMC,204138.079,V,36000.0000,N,72000.0000,E,0.000000,,290120,,*30", &info),
            NMEA_READ_OK);
  ASSERT_EQ(
      parse("$GPGGA,204139.079,0000.0000,N,00000.0000,E,0,00,50.0,0.0,M,0.0,M,0.0,0000*75", &info),
      0);
  EXPECT_EQ(info.fix_quality, 0);
  EXPECT_EQ(info.latitude, 1111.0);
  EXPECT_EQ(info.longitude, -2222.0);
  EXPECT_EQ(info.altitude, 33.0);
  EXPECT_EQ(info.speed_kmh, 44.0);
  // Without a fix the sentence is not ignored as a whole. The RMC's date gives year 120, for 2020,
  // and the GGA's HDOP of 50.0 is taken, while position, altitude and speed stay as they were.
  EXPECT_EQ(info.utc.year, 120);
  EXPECT_EQ(info.hdop, 50.0);

  ASSERT_EQ(
      parse(sentence("$GPRMC,205246.00,A,4405.556,N,12118.398,W,001.0,090.0,090605,3.1,W"), &info),
      NMEA_READ_OK);
  EXPECT_EQ(info.fix_quality, 1) << "A turns a fix on";
  EXPECT_EQ(info.latitude, 4405.556);
  EXPECT_EQ(info.longitude, -12118.398);
  // RMC gives knots and the state holds km/h: 1.0 knot is 1.852 km/h. The tolerance allows for
  // rounding in the multiplication.
  EXPECT_NEAR(info.speed_kmh, 1.852, 1e-12);
  EXPECT_EQ(info.course, 90.0);
  // West makes the variation negative, as it does the longitude.
  EXPECT_EQ(info.magnetic_variation, -3.1);
  ASSERT_EQ(parse("$GPRMC,205304.00,V,,,,,,,,,,,V*49", &info), NMEA_READ_OK);
  EXPECT_EQ(info.fix_quality, 0) << "V ends it";
  // The position is the last one known; only fix_quality tells that it is no longer current.
  EXPECT_EQ(info.latitude, 4405.556);
  // The mask gathers the kind of every sentence merged so far and is not reset by a new one.
  EXPECT_EQ(info.mask, NMEA_MASK_GPRMC | NMEA_MASK_GPGGA);
}

// GSV pages of a set; `used` lists the PRNs that a GSA gives.
std::vector<std::string> gsv_set(const char* talker, const std::vector<int>& prns) {
  std::vector<std::string> pages;
  // Rounds up to pages of four: six satellites need (6 + 3) / 4 = 2 pages, and an empty list gives
  // no page. Each satellite gets elevation 45, SNR 40 and an azimuth of 100 plus its place in the
  // list, so a 40 in the slots further down shows that the GSV data arrived.
  const int count = (static_cast<int>(prns.size()) + 3) / 4;
  for (int page = 0; page < count; ++page) {
    std::string body = "$" + std::string(talker) + "GSV," + std::to_string(count) + "," +
                       std::to_string(page + 1) + "," + std::to_string(prns.size());
    // The limit stops the last page at the end of the list, so it may hold fewer than four
    // satellites.
    for (int j = 4 * page; j < std::min(4 * page + 4, static_cast<int>(prns.size())); ++j) {
      body += "," + std::to_string(prns[j]) + ",45," + std::to_string(100 + j) + ",40";
    }
    pages.push_back(sentence(body));
  }
  return pages;
}

std::string gsa_of(const std::vector<int>& prns) {
  std::string body = "$GNGSA,A,3";
  // There are always twelve slots, the unused ones empty, so that the three dilution values keep
  // their places. Numbers past the twelfth are dropped. The talker is GN and no system ID follows,
  // so only the numbers themselves tell the constellation.
  for (int i = 0; i < 12; ++i)
    body += i < static_cast<int>(prns.size()) ? "," + std::to_string(prns[i]) : ",";
  return sentence(body + ",1.8,1.0,1.5");
}

std::vector<int> used_prns(const nmea_info& info) {
  std::vector<int> used;
  // Looks at every slot and not just the first sats_in_view, because a GSA may list satellites
  // that no GSV has shown yet. The result is sorted, so tests compare which satellites are used
  // and not where they are stored.
  for (const nmea_satellite& s : info.sats) {
    if (s.used_in_fix != 0) used.push_back(s.prn);
  }
  std::sort(used.begin(), used.end());
  return used;
}

std::vector<int> prns_in_view(const nmea_info& info) {
  std::vector<int> prns;
  // Capped at the twelve slots, since sats_in_view is the sender's count and can be larger. The
  // order is that of the slots, which the tests check as well.
  for (int i = 0; i < std::min(info.sats_in_view, 12); ++i) prns.push_back(info.sats[i].prn);
  return prns;
}

// Six satellites make two GSV pages, so a round is three sentences, with the GSA either before or
// after both pages. From the second round on, the state already holds slots and used flags from
// the round before, and the result must not change.
TEST(Merge, GsaAndGsvInEitherOrder) {
  const std::vector<int> in_view = {3, 7, 12, 19, 22, 27};
  const std::vector<int> used = {7, 22, 27};
  for (const bool gsa_first : {false, true}) {
    SCOPED_TRACE(gsa_first ? "GSA first" : "GSV first");
    nmea_info info = empty_state();
    for (int round = 0; round < 3; ++round) {  // the state carries over from round to round
      std::vector<std::string> round_sentences = gsv_set("GP", in_view);
      round_sentences.insert(gsa_first ? round_sentences.begin() : round_sentences.end(),
                             gsa_of(used));
      for (const std::string& s : round_sentences) ASSERT_EQ(parse(s, &info), NMEA_READ_OK);
      EXPECT_EQ(prns_in_view(info), in_view);
      EXPECT_EQ(used_prns(info), used);
      // No GGA has given a count here, so it comes from the three numbers in the GSA. The second
      // half of the test feeds a GGA with 08 first, and the same GSA then leaves the 8 alone.
      EXPECT_EQ(info.sats_in_use, 3);
    }
  }
  nmea_info info = empty_state();
  ASSERT_EQ(parse("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", &info),
            NMEA_READ_OK);
  ASSERT_EQ(parse(gsa_of(used), &info), NMEA_READ_OK);
  EXPECT_EQ(info.sats_in_use, 8) << "GGA's count stands";
}

TEST(Merge, ConstellationsFillTheSlotsAndNewRoundsRestart) {
  nmea_info info = empty_state();
  const std::vector<int> gps = {2, 5, 12, 25, 29}, glonass = {66, 67, 81};
  // The second pass sends the same sets again. A first page must replace its own constellation's
  // earlier round and not add to it, so the total stays 5 + 3 = 8 and does not grow to 16. Each
  // constellation keeps its place in the slots.
  for (int round = 0; round < 2; ++round) {
    for (const auto& page : gsv_set("GP", gps)) ASSERT_EQ(parse(page, &info), NMEA_READ_OK);
    for (const auto& page : gsv_set("GL", glonass)) ASSERT_EQ(parse(page, &info), NMEA_READ_OK);
    EXPECT_EQ(info.sats_in_view, 8);
    EXPECT_EQ(prns_in_view(info), (std::vector<int>{2, 5, 12, 25, 29, 66, 67, 81}));
  }
  ASSERT_EQ(parse(gsa_of({2, 12, 29}), &info), NMEA_READ_OK);
  ASSERT_EQ(parse(gsa_of({66, 81}), &info), NMEA_READ_OK);
  EXPECT_EQ(used_prns(info), (std::vector<int>{2, 12, 29, 66, 81})) << "one GSA per constellation";
  // With dimension 1 there is no fix at all, so this GSA clears the flags of every constellation,
  // although it lists no numbers that would name one.
  ASSERT_EQ(parse(sentence("$GNGSA,A,1,,,,,,,,,,,,,,,"), &info), NMEA_READ_OK);
  EXPECT_TRUE(used_prns(info).empty()) << "no fix";

  // Sixteen in view: twelve slots, the rest dropped, nothing written past the array.
  auto last = std::make_unique<nmea_info>(empty_state());
  std::vector<int> sixteen;
  for (int i = 1; i <= 16; ++i) sixteen.push_back(i);
  for (const auto& page : gsv_set("GP", sixteen)) ASSERT_EQ(parse(page, last.get()), NMEA_READ_OK);
  // sats_in_view keeps the 16 that was sent while only twelve slots are filled. Code that walks
  // `sats` must therefore cap the count, as prns_in_view does.
  EXPECT_EQ(last->sats_in_view, 16);
  EXPECT_EQ(prns_in_view(*last), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The slots as text: each satellite's number, "*" where used, and its SNR after ":".
std::string slots_of(const nmea_info& info) {
  std::string text;
  for (const nmea_satellite& s : info.sats) {
    // Number 0 marks an empty slot. Skipping it, and not stopping there, shows satellites stored
    // behind a gap too. Satellite 10 in use with SNR 40 reads "10*:40".
    if (s.prn == 0) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(s.prn) + (s.used_in_fix != 0 ? "*" : "") + ":" + std::to_string(s.snr);
  }
  return text;
}

// Joins the lists into one and keeps their order, which matters here: the cases differ in what
// comes before what.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Satellites shift, rise first in a set, come on a second signal, and lose their GSA: each
// listed once, with their used flags and first-signal SNRs.
TEST(Merge, SatelliteSlotsAcrossRoundsSignalsAndConstellations) {
  std::vector<int> twelve, risen = {20};
  for (int prn = 1; prn <= 12; ++prn) twelve.push_back(prn);
  // `risen` is satellite 20 followed by 1 to 12, thirteen for twelve slots, so one must go. 10, 11
  // and 12 are in use by then, so the unused 9 is left out, and the count in view still says 13.
  risen.insert(risen.end(), twelve.begin(), twelve.end());
  // Ten GPS satellites leave two free slots, which 65 and 66 take. When the GSA then lists 65 to
  // 68 as used, 67 and 68 take over the slots of the unused 9 and 10. Their expected SNR is 0,
  // because no slot was free for them when their GSV came.
  const std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, glonass = {65, 66, 67, 68};
  const struct {
    const char* what;
    std::vector<std::string> sentences;
    int in_view;
    // The text fixes order, used flags and SNRs at once. In the first case the second round drops
    // 6, puts 3 in front and updates 5 from 30 to 32. In the second case the set with signal ID 6
    // must not replace SNR 40 by 20, nor drop satellite 3, which it does not list.
    const char* slots;
  } cases[] = {
      {"a new round that a newly risen satellite starts",
       {"$GPGSV,1,1,02,05,10,100,30,06,20,200,31*79", "$GPGSV,1,1,02,03,15,150,25,05,11,101,32*7B"},
       2,
       "3:25 5:32"},
      {"a second signal's set keeps the first signal's satellites and SNRs",
       {"$GPGSV,1,1,03,01,10,100,40,02,20,200,41,03,30,300,42,1*50",
        "$GPGSV,1,1,02,01,10,100,20,02,20,200,21,6*63"},
       3,
       "1:40 2:41 3:42"},
      {"used satellites stay when a new one shifts a full list",
       joined({gsv_set("GP", twelve), {gsa_of({10, 11, 12})}, gsv_set("GP", risen)}), 13,
       "20:40 1:40 2:40 3:40 4:40 5:40 6:40 7:40 8:40 10*:40 11*:40 12*:40"},
      {"GLONASS's GSA of the same epoch leaves GPS's used flags",
       joined({gsv_set("GP", ten),
               gsv_set("GL", glonass),
               {gsa_of({1, 2, 3, 4, 5, 6, 7, 8}), gsa_of(glonass)}}),
       14, "1*:40 2*:40 3*:40 4*:40 5*:40 6*:40 7*:40 8*:40 65*:40 66*:40 67*:0 68*:0"},
      {"an empty GP GSA clears GPS's used flags",
       joined({gsv_set("GP", {5, 7}),
               gsv_set("GL", {66}),
               {gsa_of({5, 7, 66})},
               {sentence("$GPGSA,A,3,,,,,,,,,,,,,1.8,1.0,1.5")}}),
       3, "5:40 7:40 66*:40"},
      {"an empty GN GSA without a system ID speaks for none",
       joined({gsv_set("GP", {5, 7}), {gsa_of({5, 7}), gsa_of({})}}), 2, "5*:40 7*:40"},
      {"GSA before GSV, and the round that begins with GLONASS",
       joined({{gsa_of({5, 66})},
               gsv_set("GL", {66, 67}),
               gsv_set("GP", {5, 7, 9}),
               gsv_set("GL", {66, 67}),
               gsv_set("GP", {5, 7, 9})}),
       5, "66*:40 67:40 5*:40 7:40 9:40"},
      {"the next round of two constellations counts them once",
       joined({gsv_set("GP", {5, 7, 9}), gsv_set("GL", {66, 67}), gsv_set("GP", {7, 9, 11}),
               gsv_set("GL", {67, 68})}),
       5, "7:40 9:40 11:40 67:40 68:40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts empty, and all its sentences go into one state. Only the end result is
    // checked, so `s` in the message names a sentence that was refused on the way.
    nmea_info info = empty_state();
    for (const std::string& s : c.sentences) ASSERT_EQ(parse(s, &info), NMEA_READ_OK) << s;
    EXPECT_EQ(info.sats_in_view, c.in_view);
    EXPECT_EQ(slots_of(info), c.slots);
  }
}

TEST(Merge, RmcWithEmptyFieldsAndGsaOfEachSystem) {
  // Empty speed and course, and then an empty position: what the state held stays.
  nmea_info info = kBusyState;
  ASSERT_EQ(parse(sentence("$GPRMC,010203,A,4807.038,N,01131.000,E,,,120610,,"), &info),
            NMEA_READ_OK);
  EXPECT_EQ(info.speed_kmh, 44.0);
  EXPECT_EQ(info.course, 55.0);
  EXPECT_EQ(info.latitude, 4807.038);
  // This time the position is empty and speed and course are given, the reverse of the sentence
  // before: the position must stay and the course must change.
  ASSERT_EQ(parse(sentence("$GPRMC,010204,A,,,,,1.0,90.0,120610,,"), &info), NMEA_READ_OK);
  EXPECT_EQ(info.latitude, 4807.038);
  EXPECT_EQ(info.longitude, 1131.0);
  EXPECT_EQ(info.course, 90.0);

  // A GSA speaks for the constellations of the numbers it lists, to their last number: GPS
  // to 32, SBAS to 64, GLONASS to 96.
  const struct {
    // First all satellites in view are marked as used, then a GSA lists only some of them. It
    // clears the flags of the others in the same number range: in the first row 30 is listed, so
    // 32 loses its flag as a GPS satellite, while 33 keeps it as the first SBAS number.
    std::vector<int> in_view, listed, used;
    const char* reason;
  } families[] = {
      {{30, 32, 33}, {30}, {30, 33}, "32 is GPS's, 33 SBAS's"},
      {{64, 65, 96}, {65}, {64, 65}, "96 is GLONASS's, 64 SBAS's"},
      {{3, 70}, {70}, {3, 70}, "GLONASS's GSA leaves GPS alone"},
  };
  for (const auto& c : families) {
    SCOPED_TRACE(c.reason);
    nmea_info state = empty_state();
    for (const auto& page : gsv_set("GN", c.in_view)) ASSERT_EQ(parse(page, &state), NMEA_READ_OK);
    ASSERT_EQ(parse(gsa_of(c.in_view), &state), NMEA_READ_OK) << "all used";
    ASSERT_EQ(parse(gsa_of(c.listed), &state), NMEA_READ_OK);
    EXPECT_EQ(used_prns(state), c.used);
  }

  // NMEA 4.1 numbers each system from 1 and names it by the system ID: the used satellites
  // are that system's, numbered in nmea_info's one range (GLONASS from 65, Galileo from 301,
  // BeiDou from 401), and wait for their GSV past GPS's.
  const struct {
    // Each row sends the same numbers 05 and 07, and only the system ID differs. The ID moves them
    // into the system's range: for "2" they become 64 + 5 = 69 and 71, for "3" 305 and 307, for
    // "4" 405 and 407. An empty ID leaves 5 and 7 as they are, which is GPS.
    const char* system;
    std::vector<int> used;
    const char* reason;
  } cases[] = {
      {"1", {5, 7}, "GPS"},        {"2", {69, 71}, "GLONASS"},   {"3", {305, 307}, "Galileo"},
      {"4", {405, 407}, "BeiDou"}, {"", {5, 7}, "no system ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    nmea_info state = empty_state();
    for (const auto& page : gsv_set("GP", {5, 7, 9})) ASSERT_EQ(parse(page, &state), NMEA_READ_OK);
    const std::string gsa =
        sentence(std::string("$GNGSA,A,3,05,07,,,,,,,,,,,1.8,1.0,1.5,") + c.system);
    ASSERT_EQ(parse(gsa, &state), NMEA_READ_OK);
    // Only GPS satellites have been sent in GSV, so 69 or 305 can be found only in slots behind
    // them. used_prns covers those, because it does not stop at sats_in_view.
    EXPECT_EQ(used_prns(state), c.used);
  }
}

// Counts and indices of GSV that no sentence can hold are refused, so that nothing a sender
// writes there can overflow the state's counts.
TEST(Merge, GsvCountsASenderControls) {
  // A total from 0 to 99 and a page from 1 to the page count are what the rows let through. A page
  // number has no upper bound to be compared with when the count is empty, so ",,2" is read.
  const struct {
    const char* body;
    int expected;
    const char* reason;
  } cases[] = {
      {"$GPGSV,1,1,99,01,40,083,46", NMEA_READ_OK, "99 in view, the most"},
      {"$GPGSV,3,3,09,01,40,083,46", NMEA_READ_OK, "the last page"},
      {"$GPGSV,1,1,100,01,40,083,46", NMEA_READ_MALFORMED, "100 in view"},
      {"$GPGSV,1,1,-1,01,40,083,46", NMEA_READ_MALFORMED, "a negative count"},
      {"$GPGSV,1,1,2147483647,01,40,083,46", NMEA_READ_MALFORMED, "INT_MAX in view"},
      {"$GPGSV,1,0,01,01,40,083,46", NMEA_READ_MALFORMED, "page 0"},
      {"$GPGSV,1,-2147483648,01", NMEA_READ_MALFORMED, "page INT_MIN"},
      {"$GPGSV,2,3,05,01,40,083,46", NMEA_READ_MALFORMED, "page 3 of 2"},
      {"$GPGSV,0,1,01,01,40,083,46", NMEA_READ_MALFORMED, "no pages"},
      {"$GPGSV,,2,05,01,40,083,46", NMEA_READ_OK, "no page count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reason) + ": " + c.body);
    nmea_info info = empty_state();
    // A copy taken before the call, so that a refusal can be checked against the whole state and
    // not just the count.
    nmea_info before = info;
    const int result = parse(sentence(c.body), &info);
    EXPECT_EQ(result, c.expected);
    if (result != NMEA_READ_OK) {
      EXPECT_TRUE(same_record(info, before)) << "nothing merged";
    }
  }
  // Two first pages of satellites new to the list add up; before, INT_MAX twice overflowed.
  nmea_info info = empty_state();
  // Both checksums are right. The checksum is tested before the fields, so NMEA_READ_MALFORMED
  // shows that the count itself was refused.
  EXPECT_EQ(parse("$GPGSV,1,1,2147483647,01,40,083,46*4F", &info), NMEA_READ_MALFORMED);
  EXPECT_EQ(parse("$GPGSV,1,1,2147483647,02,40,083,46*4C", &info), NMEA_READ_MALFORMED);
  EXPECT_EQ(info.sats_in_view, 0);
  EXPECT_EQ(parse(sentence("$GPGSV,1,1,99,01,40,083,46"), &info), NMEA_READ_OK);
  EXPECT_EQ(parse(sentence("$GLGSV,1,1,99,65,40,083,46"), &info), NMEA_READ_OK);
  // GPS and GLONASS are counted separately and added: 99 + 99 = 198. The number exceeds the slots,
  // of which two are filled.
  EXPECT_EQ(info.sats_in_view, 198);
}

// Mode N means that the data is not valid, so the zeros in the first sentence are placeholders,
// and the speed of 44.0 and the course of 55.0 stay.
TEST(Merge, VtgSpeedAndModeN) {
  nmea_info info = kBusyState;
  ASSERT_EQ(parse("$GPVTG,000.0,T,,M,000.0,N,000.0,K,N*02", &info), NMEA_READ_OK);
  EXPECT_EQ(info.speed_kmh, 44.0);
  EXPECT_EQ(info.course, 55.0);
  ASSERT_EQ(parse(sentence("$GPVTG,054.7,T,034.4,M,005.5,N,,K"), &info), NMEA_READ_OK);
  EXPECT_EQ(info.course, 54.7);
  // 5.5 knots times 1.852 is 10.186 km/h.
  EXPECT_NEAR(info.speed_kmh, 5.5 * 1.852, 1e-12) << "knots where km/h is empty";
}

TEST(ParseText, MergesEverySentenceAmongNoise) {
  const std::string text = "noise $GPGGA,bad*00\r\n" + std::string(nmea_test::kDemoBatch) +
                           "$GPGLL,1*00\n$GPRMC,cut $GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48\r\n";
  nmea_info info = empty_state();
  // The six are the five sentences of kDemoBatch and the VTG at the end. The "$" of that VTG cuts
  // off the unfinished RMC, which is lost without taking the VTG with it.
  EXPECT_EQ(nmea_parse_text(text.data(), static_cast<int>(text.size()), &info, 0), 6);
  EXPECT_EQ(info.mask, NMEA_MASK_ALL);
  EXPECT_EQ(info.latitude, 5000.0);
  // The km/h field of the last VTG, which is merged after the batch.
  EXPECT_NEAR(info.speed_kmh, 7.7, 1e-12);
  EXPECT_EQ(nmea_parse_text(text.data(), 0, &info, 0), 0);
}

// A last sentence of exactly NMEA_READ_MAX bytes that the text ends, in an exact-size copy.
TEST(ParseText, TheTextsEndEndsItsLastSentence) {
  for (const int length : {NMEA_READ_MAX - 1, NMEA_READ_MAX, NMEA_READ_MAX + 1}) {
    SCOPED_TRACE(length);
    std::string text = sentence_of_length(length);
    // Without the line end, only the end of the text can close the sentence. nmea_parse_text
    // treats it that way, while the stream reader cannot know whether more bytes will follow.
    text.resize(text.size() - 2);  // no CR LF
    const std::vector<char> exact(text.begin(), text.end());
    nmea_info info = empty_state();
    EXPECT_EQ(nmea_parse_text(exact.data(), static_cast<int>(exact.size()), &info, 0),
              length <= NMEA_READ_MAX ? 1 : 0);
    nmea_info stream = empty_state();
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    nmea_reader_feed(&reader, exact.data(), static_cast<int>(exact.size()), &stream);
    // After the feed the sentence is still pending: up to the limit its bytes are held and
    // `length` counts them. One byte beyond the limit the reader has already given it up.
    EXPECT_EQ(reader.length, length <= NMEA_READ_MAX ? length : -2);  // -2: dropped
    nmea_reader_feed(&reader, "\n", 1, &stream);
    // Only the line feed completes the sentence, and it is counted exactly once: as accepted when
    // it fits, as too long when it does not. After that both readers must have produced the same
    // state.
    EXPECT_EQ(reader.accepted + reader.too_long, 1);
    EXPECT_TRUE(same_record(stream, info));
  }
}

TEST(ParseText, NullOrEmptyTextMergesNothing) {
  nmea_info info = empty_state();
  // A length of 0 or less means that there is nothing to read, even with a null pointer or with a
  // text that has bytes.
  EXPECT_EQ(nmea_parse_text(nullptr, 0, &info, 0), 0);
  EXPECT_EQ(nmea_parse_text(nullptr, -1, &info, 0), 0);
  EXPECT_EQ(nmea_parse_text("$GPVTG", -5, &info, 0), 0);
  EXPECT_TRUE(same_record(info, empty_state()));
}

// ---- one framing for both readers ----

nmea_reader read_as_a_stream(const std::string& text, nmea_info* info, int options = 0) {
  nmea_reader reader;
  nmea_reader_init(&reader, options);
  const std::vector<char> exact(text.begin(), text.end());
  // The whole text goes in as a single feed. The reader is returned so that callers can check its
  // counts, and a sentence without a line end is still pending in it.
  nmea_reader_feed(&reader, exact.data(), static_cast<int>(exact.size()), info);
  return reader;
}

// Every framing case through nmea_parse_text and through the stream reader, whole and a byte
// at a time: the same sentences accepted, the same state.
TEST(Framing, BothReadersAgree) {
  // The first 20 bytes of `vtg` are "$GPVTG,0.0,T,0.0,M,4". A CR there ends the sentence: in
  // strict mode it has no checksum and nothing is accepted, while in lenient mode it is a complete
  // VTG with a speed of 4 knots. The rest after the CR has no "$" and is skipped as noise.
  const std::string vtg = "$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48";
  const std::string rmc = "$GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,0.0,E,A*05";
  const std::string long_vtg = sentence_of_length(NMEA_READ_MAX);
  const std::string too_long = sentence_of_length(NMEA_READ_MAX + 1);
  const struct {
    std::string text;
    int accepted;
    int options;
    const char* reason;
  } cases[] = {
      {vtg + "\r\n", 1, 0, "CR LF"},
      {vtg + "\n", 1, 0, "LF"},
      {vtg + "\r\r\n", 1, 0, "CR CR LF"},
      {vtg + "\r", 1, 0, "a lone CR, as some serial bridges send"},
      {vtg + "\r" + rmc + "\r" + vtg + "\r", 3, 0, "lines ended by CR alone"},
      {vtg.substr(0, 20) + std::string(1000, '\r') + vtg.substr(20) + "\r\n", 0, 0,
       "a CR inside ends the sentence there"},
      {vtg.substr(0, 20) + "\n" + vtg.substr(20) + "\n", 0, 0, "so does an LF"},
      {vtg.substr(0, 20) + "\r" + vtg.substr(20) + "\n", 1, NMEA_READ_LENIENT,
       "without checksums, what comes before the CR is the sentence"},
      {vtg + rmc + "\n", 1, 0, "a \"$\" cuts the sentence before it short"},
      {"$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K" + rmc + "\n", 1, NMEA_READ_LENIENT,
       "also where checksums are optional"},
      {"noise " + vtg + "\n more noise\n\n\r" + vtg + "\n", 2, 0, "noise between lines"},
      {"$$$$" + vtg + "\n", 1, 0, "dollars before a sentence"},
      {long_vtg + "\r\n", 1, 0, "a sentence of NMEA_READ_MAX bytes"},
      {too_long + "\r\n" + vtg + "\n", 1, 0, "one byte longer, then a sentence"},
      {too_long.substr(0, 129) + rmc + "\n", 1, 0, "a sentence too long, cut by the next"},
      {std::string(5000, 'x') + "\n" + vtg + "\n", 1, 0, "a long line without \"$\""},
      {"$" + std::string(5000, 'x') + "\n" + vtg + "\n", 1, 0, "a long line after a \"$\""},
      {vtg + "\n" + "$GPGGA,1*00\n" + "$GPGGA,1*00\r", 1, 0, "short invalid sentences"},
      {"\r\n\r\n" + vtg + "\n\n", 1, 0, "empty lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // The result of the whole-text entry is the reference for both stream runs, so the two readers
    // cannot differ unnoticed even where the count of accepted sentences is the same.
    nmea_info whole_text = empty_state();
    EXPECT_EQ(
        nmea_parse_text(c.text.data(), static_cast<int>(c.text.size()), &whole_text, c.options),
        c.accepted);
    nmea_info stream = empty_state();
    EXPECT_EQ(read_as_a_stream(c.text, &stream, c.options).accepted, c.accepted);
    EXPECT_TRUE(same_record(stream, whole_text));
    nmea_info bytewise = empty_state();
    nmea_reader reader;
    nmea_reader_init(&reader, c.options);
    // One byte per call puts a call boundary between any two bytes, also between CR and LF and
    // inside the checksum, so everything the reader needs must survive in nmea_reader.
    for (const char byte : c.text) nmea_reader_feed(&reader, &byte, 1, &bytewise);
    EXPECT_EQ(reader.accepted, c.accepted) << "a byte at a time";
    EXPECT_TRUE(same_record(bytewise, whole_text)) << "a byte at a time";
  }
}

// Each "$" starts one sentence, counted once it ends; the counts saturate, and the result of
// a feed is what that feed accepted.
TEST(Framing, StreamCountsAddUpAndSaturate) {
  // In order, the text holds a valid VTG, one with a wrong checksum, a GLL, a sentence one byte
  // too long, "$cut " ended by the next "$", 300 letters after a "$", and "$open". These give the
  // counts below: 1, 1, 1, 2 and 1, with the last one still open at 5 bytes.
  const std::string text = "$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48\r\n$GPVTG,bad*00\r" +
                           sentence("$GPGLL,1") + sentence_of_length(NMEA_READ_MAX + 1) + "$cut $" +
                           std::string(300, 'x') + "\n$open";
  nmea_info info = empty_state();
  const nmea_reader reader = read_as_a_stream(text, &info);
  EXPECT_EQ(reader.accepted, 1);
  EXPECT_EQ(reader.bad_checksum, 1);
  EXPECT_EQ(reader.unknown_kind, 1);
  EXPECT_EQ(reader.too_long, 2) << "the long sentence, and the one after \"$cut \"";
  EXPECT_EQ(reader.malformed, 1) << "\"$cut \"";
  EXPECT_EQ(reader.length, 5) << "\"$open\" waits for its line end";

  nmea_reader full;
  nmea_reader_init(&full, 0);
  // One below the limit, so the first accepted sentence reaches INT_MAX and the second would
  // overflow it. The malformed count starts at the limit already.
  full.accepted = INT_MAX - 1;
  full.malformed = INT_MAX;
  // The first 150 bytes of the batch hold two complete sentences, and "$x" ends whatever stands
  // after them.
  const std::string three = std::string(nmea_test::kDemoBatch).substr(0, 150) + "$x\n";
  // The return value counts this feed alone and is 2, although the total could grow by only 1.
  EXPECT_EQ(nmea_reader_feed(&full, three.data(), static_cast<int>(three.size()), &info), 2);
  EXPECT_EQ(full.accepted, INT_MAX);
  EXPECT_EQ(full.malformed, INT_MAX);
  EXPECT_EQ(nmea_reader_feed(&full, nullptr, 0, &info), 0);
}

// ---- the round trip ----

nmea_info random_state(std::mt19937& rng) {
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
  };
  auto integer = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  nmea_info info;
  nmea_zero_INFO(&info);
  // The ranges are chosen so that nothing is lost on the way: years 100 to 199 fit the two digits
  // of a date as 2000 to 2099, and day 28 exists in every month.
  info.utc = {integer(100, 199), integer(0, 11), integer(1, 28), integer(0, 23),
              integer(0, 59),    integer(0, 59), integer(0, 99)};
  // Quality starts at 1 and dimension at 2, because a sentence without a fix would keep the
  // position or the used flags from being merged.
  info.fix_quality = integer(1, 8);
  info.fix_dimension = integer(2, 3);
  info.pdop = uniform(0, 50);
  info.hdop = uniform(0, 50);
  info.vdop = uniform(0, 50);
  // Drawn as plain numbers in the form of degrees times 100 plus minutes, so the minutes part may
  // reach 99. The test asks only that the number comes back, not that it is a real place.
  info.latitude = uniform(-9000, 9000);
  info.longitude = uniform(-18000, 18000);
  info.altitude = uniform(-400, 9000);
  info.speed_kmh = uniform(0, 2000);
  // Stops at 359.9, so that one decimal cannot round it up to 360.0.
  info.course = uniform(0, 359.9);
  info.magnetic_variation = uniform(-30, 30);
  info.sats_in_use = integer(0, 12);
  info.sats_in_view = integer(0, 12);
  std::vector<int> prns(32);
  for (int i = 0; i < 32; ++i) prns[i] = i + 1;
  // Shuffling 1 to 32 gives numbers that do not repeat; a repeated one would be merged into a
  // single slot. All are in the GPS range, so a single GSA speaks for them all.
  std::shuffle(prns.begin(), prns.end(), rng);
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) {
    info.sats[i] = {prns[i], integer(0, 1), integer(0, 90), integer(0, 359), integer(0, 99)};
  }
  return info;
}

TEST(RoundTrip, GeneratedSentencesReadBack) {
  // A fixed seed, so that the trial number in a failure message leads back to the same state.
  std::mt19937 rng(20261220);
  for (int trial = 0; trial < 2000; ++trial) {
    SCOPED_TRACE(trial);
    const nmea_info in = random_state(rng);
    char area[2048];
    const int n = nmea_generate(area, sizeof area, &in, NMEA_MASK_ALL);
    nmea_info out = empty_state();
    const int pages = nmea_gsv_npack(in.sats_in_view);
    // GGA, GSA, RMC and VTG are one sentence each, and GSV adds one for every page. A sentence
    // that the library writes and then refuses to read shows up here.
    ASSERT_EQ(nmea_parse_text(area, n, &out, 0), 4 + pages);
    EXPECT_EQ(out.mask, NMEA_MASK_ALL);
    EXPECT_TRUE(same_record(out.utc, in.utc));
    EXPECT_EQ(out.fix_quality, in.fix_quality);
    EXPECT_EQ(out.fix_dimension, in.fix_dimension);
    // The used flags are drawn independently of this count, so they usually disagree. GGA's count
    // must win over the number of satellites in the GSA.
    EXPECT_EQ(out.sats_in_use, in.sats_in_use);
    EXPECT_EQ(out.sats_in_view, in.sats_in_view);
    // Half a unit of the fourth decimal, the most that rounding to four decimals can move a value.
    // For the values further down, written with one decimal, it is 0.05, and the 1e-9 covers their
    // binary representation.
    EXPECT_NEAR(out.latitude, in.latitude, 0.00005);
    EXPECT_NEAR(out.longitude, in.longitude, 0.00005);
    for (const auto& [got, want] : {std::pair{out.pdop, in.pdop},
                                    {out.hdop, in.hdop},
                                    {out.vdop, in.vdop},
                                    {out.altitude, in.altitude},
                                    {out.speed_kmh, in.speed_kmh},
                                    {out.course, in.course},
                                    {out.magnetic_variation, in.magnetic_variation}}) {
      EXPECT_NEAR(got, want, 0.05 + 1e-9);
    }
    // Only the satellites in view are compared. `in` has all twelve slots filled, whatever its
    // count says.
    for (int i = 0; i < in.sats_in_view; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(same_record(out.sats[i], in.sats[i]));
    }
  }
}

// ---- the stream reader ----

// Feeds `text` in chunks of random sizes, each in an exact-size copy.
nmea_reader feed_in_chunks(const std::string& text, nmea_info* info, std::mt19937& rng, int most) {
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  for (std::size_t at = 0; at < text.size();) {
    // Each chunk has at least one byte, so the loop ends, and at most what is left of the text.
    const std::size_t n =
        std::min<std::size_t>(std::uniform_int_distribution<int>(1, most)(rng), text.size() - at);
    // Each chunk lives in its own buffer and is freed after the feed, so the reader cannot keep a
    // pointer into it: an unfinished sentence has to be copied.
    const std::vector<char> chunk(text.begin() + static_cast<long>(at),
                                  text.begin() + static_cast<long>(at + n));
    nmea_reader_feed(&reader, chunk.data(), static_cast<int>(n), info);
    at += n;
  }
  return reader;
}

TEST(Reader, FramesAcrossChunksAndCountsRejections) {
  const std::string stream = "garbage$GPGGA,1*00\r\n" + std::string(nmea_test::kDemoBatch) +
                             "$GPRMC,cut short " + sentence("$GPGLL,1") + "$GPGGA," +
                             std::string(200, '1') + "\r\n" +
                             sentence("$GPVTG,0.0,T,0.0,M,0.0,N,0.0,K") + "$GPGSA,A,3*7F\n";
  std::mt19937 rng(7);
  nmea_info whole = empty_state();
  nmea_reader once;
  nmea_reader_init(&once, 0);
  // The six are the five of kDemoBatch and the VTG near the end. The two bad checksums are the GGA
  // at the start and the GSA at the end, the GLL is the unknown kind, and the GGA with 200 digits
  // is too long.
  EXPECT_EQ(nmea_reader_feed(&once, stream.data(), static_cast<int>(stream.size()), &whole), 6);
  EXPECT_EQ(once.accepted, 6);
  EXPECT_EQ(once.bad_checksum, 2);
  EXPECT_EQ(once.unknown_kind, 1);
  EXPECT_EQ(once.malformed, 1) << "cut short by the next $";
  EXPECT_EQ(once.too_long, 1);
  for (const int most : {1, 3, 64}) {
    SCOPED_TRACE(most);
    nmea_info info = empty_state();
    const nmea_reader reader = feed_in_chunks(stream, &info, rng, most);
    // Compares the bytes of nmea_reader up to `length`, so a count placed behind that member would
    // not be covered. However the stream is cut, the counts must be those of the single feed.
    EXPECT_EQ(std::memcmp(&reader, &once, offsetof(nmea_reader, length)), 0) << "the same counts";
    EXPECT_TRUE(same_record(info, whole)) << "the same state";
  }
}

// What a real receiver's log must decode to at its end, read by hand from its last sentences.
struct Capture {
  const char* file;
  // `unknown` is the sum of the unknown kinds and the proprietary sentences.
  int accepted, unknown;
  // In the order of the members: {110, 5, 12, 17, 10, 7, 97} is 12 June 2010, 17:10:07.97.
  nmea_time utc;
  struct {
    int quality, in_use, in_view;
  } fix;
  struct {
    // Degrees and minutes in one number, as in the sentences, with south and west negative:
    // -8338.0882 is 83 degrees 38.0882 minutes west.
    double latitude, longitude, altitude;
  } position;
  struct {
    double speed_kmh, course;
  } motion;
};

// Kilometres per hour in one knot. It is used for logs whose speed is expected from a field in
// knots, as in 0.60 * kKnot = 1.1112 km/h.
constexpr double kKnot = 1.852;

// The expected values are those at the end of each log. bu353-glonass.log ends without a fix and
// still has a position and speed, since losing the fix leaves the last values in place, while
// tn200.log ends with all of them at 0. Counts in view above twelve, such as 24 or 38, are the
// senders' totals and not the number of slots filled.
const Capture kCaptures[] = {
    {"bn-9015.log",
     70,
     0,
     {110, 5, 12, 17, 10, 7, 97},
     {1, 9, 11},
     {5200.8514, 421.7851, 7.7},
     {0, 0}},
    {"garmin-10x.log",
     84,
     0,
     {110, 6, 18, 16, 50, 49, 0},
     {1, 5, 10},
     {4143.6110, -8338.0882, 212.3},
     {0.60 * kKnot, 126.88}},
    {"ublox-lea-4h.log",
     80,
     28,
     {106, 7, 10, 3, 15, 18, 0},
     {1, 9, 13},
     {4907.56818, -12242.61064, 98.5},
     {0.155, 39.58}},
    {"magellan-ec10.log",
     38,
     38,
     {105, 5, 9, 20, 53, 4, 0},
     {0, 0, 0},
     {4405.556, -12118.398, 0},
     {0, 0}},
    {"tn200.log", 63, 0, {120, 0, 29, 20, 41, 39, 7}, {0, 0, 12}, {0, 0, 0}, {0, 0}},
    {"gr8013-w.log",
     36,
     12,
     {115, 5, 19, 18, 11, 43, 0},
     {1, 12, 24},
     {5230.88858, 1327.85582, 62.2},
     {0.021, 0}},
    {"nl2008u.log",
     101,
     26,
     {115, 9, 10, 9, 34, 53, 0},
     {1, 12, 24},
     {4813.2480, 825.3129, 723.7},
     {0, 281.08}},
    // In view: GPS's set of 13 and GLONASS's of 8; the L2 set lists GPS's satellites again.
    {"ublox-f9p-hpnmea.log",
     136,
     3,
     {121, 11, 23, 1, 45, 8, 0},
     {2, 12, 21},
     {4404.1306036, -12118.8447714, 1130.215},
     {0.024, 0}},
    {"skytraq-fixB.log",
     40,
     24,
     {116, 2, 29, 18, 21, 44, 0},
     {2, 7, 15},
     {4404.1163490, -12118.8703790, 1215.211},
     {0, 329.9}},
    {"telit-pls83-w.log",
     215,
     10,
     {125, 8, 4, 4, 35, 48, 0},
     {1, 1, 38},
     {4333.190127, 127.618382, 250.7},
     {0, 0}},
    {"bu353-glonass.log",
     93,
     19,
     {114, 4, 26, 8, 14, 29, 0},
     {0, 0, 22},
     {5541.1973, 3737.2934, 66.2},
     {0.40 * kKnot, 342.94}},
    {"beidou-gb.log",
     58,
     10,
     {115, 2, 2, 5, 32, 33, 43},
     {1, 6, 29},
     {3114.8821, 12135.2428, 167.2},
     {0.07 * kKnot, 167.42}},
};

TEST(Reader, RealReceiverCaptures) {
  std::mt19937 rng(12);
  for (const Capture& c : kCaptures) {
    SCOPED_TRACE(c.file);
    const std::string log = read_file(c.file);
    // Stops at a log that gave no bytes, so that it does not turn into a row of failed counts.
    ASSERT_FALSE(log.empty());
    nmea_info info = empty_state();
    const nmea_reader reader = feed_in_chunks(log, &info, rng, 40);
    EXPECT_EQ(reader.accepted, c.accepted) << "every GGA, GSA, GSV, RMC and VTG";
    EXPECT_EQ(reader.unknown_kind + reader.proprietary, c.unknown);
    // Every sentence of these logs is well formed, so the only ones not accepted are those of
    // kinds that are not read.
    EXPECT_EQ(reader.bad_checksum + reader.malformed + reader.too_long, 0);
    EXPECT_EQ(reader.bytes_fed, log.size());
    // Each byte fed is counted once, either as part of a line or as lying between lines, so the
    // two must add up to the size of the log.
    EXPECT_EQ(reader.bytes_in_lines + reader.bytes_between, log.size());
    EXPECT_TRUE(same_record(info.utc, c.utc));
    EXPECT_EQ(info.fix_quality, c.fix.quality);
    EXPECT_EQ(info.sats_in_use, c.fix.in_use);
    EXPECT_EQ(info.sats_in_view, c.fix.in_view);
    EXPECT_DOUBLE_EQ(info.latitude, c.position.latitude);
    EXPECT_DOUBLE_EQ(info.longitude, c.position.longitude);
    EXPECT_DOUBLE_EQ(info.altitude, c.position.altitude);
    // Some of these speeds go through a multiplication by 1.852, where the last digits depend on
    // rounding, so a small tolerance is used. The other values are compared to within a few units
    // in the last place.
    EXPECT_NEAR(info.speed_kmh, c.motion.speed_kmh, 1e-12);
    EXPECT_DOUBLE_EQ(info.course, c.motion.course);
  }
}

// Single-constellation captures at the end of a round: the satellites GSA lists are the
// used ones in view.
TEST(Reader, UsedSatellitesOfRealCaptures) {
  const struct {
    const char* file;
    // The nine and the five numbers match the in_use counts of the same logs in kCaptures.
    std::vector<int> used;
  } cases[] = {
      {"bn-9015.log", {2, 4, 9, 12, 14, 27, 29, 30, 31}},
      {"garmin-10x.log", {16, 20, 23, 31, 32}},
  };
  std::mt19937 rng(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    nmea_info info = empty_state();
    feed_in_chunks(read_file(c.file), &info, rng, 17);
    EXPECT_EQ(used_prns(info), c.used);
  }
}

// The first round of a capture that starts without a fix.
TEST(Reader, CaptureBeforeItsFirstFix) {
  const std::string log = read_file("bn-9015.log");
  // Everything before the GGA of 17:09:59 is kept. If that text were not found, the whole log
  // would be fed, and the count of 7 below would fail against the log's 70 sentences.
  const std::size_t first_round = log.find("$GPGGA,170959");
  nmea_info info = empty_state();
  std::mt19937 rng(5);
  const nmea_reader reader = feed_in_chunks(log.substr(0, first_round), &info, rng, 9);
  EXPECT_EQ(reader.accepted, 7);
  // The time and the satellites in view are already there at 17:09:58.97, before there is any fix.
  EXPECT_EQ(info.fix_quality, 0);
  EXPECT_EQ(info.latitude, 0.0) << "no fix, so the placeholder position stays out";
  EXPECT_EQ(info.sats_in_view, 11);
  EXPECT_EQ(info.utc.second, 58);
  EXPECT_EQ(info.utc.hundredths, 97);
}

}  // namespace
