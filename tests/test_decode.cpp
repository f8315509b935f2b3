// nmea-decode as its users run it: each format's exact output on small logs and well-formed
// output on every shared log, the filters and TAG blocks of --format nmea, the counts of stats,
// the rules of check, the inputs (TCP, UDP and IEC 61162-450, a pseudo-terminal, standard
// input), the exit statuses, and several inputs at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/tag.h>
#include <nmea/vessel.h>
#include <nmea/write.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "decode_run.h"
#include "gnss_states.h"
#include "processes.h"

using nlohmann::json;
using nmea_test::decode;
using nmea_test::lines_of;
using nmea_test::Ran;
using nmea_test::shell;
using nmea_test::slurp;
using nmea_test::TempFile;

namespace {

// Absolute or relative, these directories come from macros that the build defines. Uses below
// append "/" and a name, so the macros need no trailing slash.
const std::string kLogs = NMEA_TEST_DATA_DIR;
const std::string kShared = NMEA_TEST_SHARED_DATA_DIR;
const std::string kFixtures = NMEA_TEST_DECODE_DIR;

// "$" + `body` + "*hh" + CR LF.
std::string framed(const std::string& body, char start = '$') {
  // The checksum is the XOR of the bytes between the start character and the '*', both left out.
  // The cast matters for bytes above 0x7F: a signed char would be widened with ones in its upper
  // bits, and %02X would then print more than two digits.
  unsigned sum = 0;
  for (const char c : body) sum ^= static_cast<unsigned char>(c);
  // Six bytes are used: '*', two hex digits, CR, LF and the terminating NUL.
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return start + body + tail;
}

// Two epochs of a receiver, RMC first as many send it: 12:00:00 and 12:00:01 on 21 Dec 2026.
const std::string kTwoEpochs =
    framed("GPRMC,120000.00,A,5000.0000,N,03600.0000,E,10.0,90.0,211226,,,A") +
    framed("GPGGA,120000.00,5000.0000,N,03600.0000,E,1,08,0.9,100.0,M,15.0,M,,") +
    framed("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.5,0.9,1.2") +
    framed("SDDBT,32.8,f,10.0,M,5.5,F") +
    framed("GPRMC,120001.00,A,5000.0000,N,03600.0100,E,10.0,90.0,211226,,,A") +
    framed("GPGGA,120001.00,5000.0000,N,03600.0100,E,1,08,0.9,101.5,M,15.0,M,,");

// The second epoch has no GSA and no DBT, so its mode, DOPs and depth must be carried over from
// the first. Other values can be worked out from the input: 10.0 knots is 5.144 m/s, altHAE is
// 100.0 + 15.0 = 115.0, and the longitude's 0.0100 minutes are 0.0100 / 60 = 0.000166667 degrees.
TEST(DecodeFormats, EachFormatsWholeOutputOfTwoEpochs) {
  const struct {
    std::vector<std::string> args;
    // Compared byte for byte, so a change of member order, of decimals or of line breaks fails
    // too. The CSV per sentence shows the state building up: row 1 has no altitude because RMC
    // came before the first GGA, and row 5 still shows 100.000 until the GGA of row 6 brings
    // 101.500.
    std::string expected;
  } cases[] = {
      {{"-f", "json"},
       "{\"class\":\"TPV\",\"device\":\"stdin\",\"mode\":3,\"time\":\"2026-12-21T12:00:00.000Z\","
       "\"lat\":50.000000000,\"lon\":36.000000000,\"altHAE\":115.0000,\"altMSL\":100.0000,"
       "\"alt\":100.0000,\"track\":90.0000,\"speed\":5.144,\"geoidSep\":15.000,\"depth\":10.000,"
       "\"nmeakit\":{\"quality\":1,\"sats_used\":8}}\n"
       "{\"class\":\"SKY\",\"device\":\"stdin\",\"time\":\"2026-12-21T12:00:00.000Z\","
       "\"hdop\":0.90,\"pdop\":1.50,\"vdop\":1.20,\"uSat\":8}\n"
       "{\"class\":\"TPV\",\"device\":\"stdin\",\"mode\":3,\"time\":\"2026-12-21T12:00:01.000Z\","
       "\"lat\":50.000000000,\"lon\":36.000166667,\"altHAE\":116.5000,\"altMSL\":101.5000,"
       "\"alt\":101.5000,\"track\":90.0000,\"speed\":5.144,\"geoidSep\":15.000,\"depth\":10.000,"
       "\"nmeakit\":{\"quality\":1,\"sats_used\":8}}\n"
       "{\"class\":\"SKY\",\"device\":\"stdin\",\"time\":\"2026-12-21T12:00:01.000Z\","
       "\"hdop\":0.90,\"pdop\":1.50,\"vdop\":1.20,\"uSat\":8}\n"},
      {{"-f", "csv", "--columns", "time,lat,lon,alt,speed_kn,depth,mode"},
       "time,lat,lon,alt,speed_kn,depth,mode\n"
       "2026-12-21T12:00:00.000Z,50.000000000,36.000000000,100.000,10.000,10.000,3\n"
       "2026-12-21T12:00:01.000Z,50.000000000,36.000166667,101.500,10.000,10.000,3\n"},
      {{"-f", "csv", "--csv-per", "sentence", "--columns", "line,kind,talker,alt"},
       "line,kind,talker,alt\n1,RMC,GP,\n2,GGA,GP,100.000\n3,GSA,GP,100.000\n4,DBT,SD,100.000\n"
       "5,RMC,GP,100.000\n6,GGA,GP,101.500\n"},
      {{"-f", "gpx"},
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<gpx version=\"1.1\" creator=\"nmea-decode\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<trk><name>-</name><trkseg>\n"
       "<trkpt lat=\"50.000000000\" lon=\"36.000000000\"><ele>100.000</ele>"
       "<time>2026-12-21T12:00:00.000Z</time><geoidheight>15.000</geoidheight><fix>3d</fix>"
       "<sat>8</sat><hdop>0.90</hdop><vdop>1.20</vdop><pdop>1.50</pdop></trkpt>\n"
       "<trkpt lat=\"50.000000000\" lon=\"36.000166667\"><ele>101.500</ele>"
       "<time>2026-12-21T12:00:01.000Z</time><geoidheight>15.000</geoidheight><fix>3d</fix>"
       "<sat>8</sat><hdop>0.90</hdop><vdop>1.20</vdop><pdop>1.50</pdop></trkpt>\n"
       "</trkseg></trk>\n</gpx>\n"},
      {{"-f", "geojson"},
       "{\"type\":\"FeatureCollection\",\"features\":[\n"
       "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
       "[[36.000000000,50.000000000,100.000],[36.000166667,50.000000000,101.500]]},"
       "\"properties\":{\"kind\":\"track\",\"source\":\"-\",\"coordTimes\":"
       "[\"2026-12-21T12:00:00.000Z\",\"2026-12-21T12:00:01.000Z\"]}}\n]}\n"},
  };
  for (const auto& c : cases) {
    // Every case starts with -f, so args[1] is the name of the format.
    SCOPED_TRACE(c.args[1]);
    const Ran r = decode(c.args, &kTwoEpochs);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
  }
}

// Every shared log gives output that a well-kept parser reads: GPX (pugixml), GeoJSON and
// JSON (nlohmann-json), CSV of as many cells a row as its header; and the same fixes in each.
TEST(DecodeFormats, EveryLogsOutputReadsBack) {
  std::vector<std::string> paths;
  for (const auto& entry :
       {"beidou-gb", "bn-9015", "bu353-glonass", "garmin-10x", "gr8013-w", "magellan-ec10",
        "nl2008u", "skytraq-fixB", "telit-pls83-w", "tn200", "ublox-f9p-hpnmea", "ublox-lea-4h"}) {
    paths.push_back(kLogs + "/" + entry + ".log");
  }
  paths.push_back(kShared + "/marine/bundg_zeus_9.log");
  paths.push_back(kShared + "/ais/sample.aivdm");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    pugi::xml_document gpx;
    ASSERT_TRUE(gpx.load_string(decode({"-f", "gpx", path}).out.c_str()));
    // The number of track points in the GPX is the reference for the GeoJSON coordinates and the
    // CSV rows below.
    const std::size_t points = gpx.select_nodes("//trkpt").size();

    const json geo = json::parse(decode({"-f", "geojson", path}).out);
    ASSERT_EQ(geo["type"], "FeatureCollection");
    // Stays 0 when the log yields no track feature, which then has to agree with a GPX without
    // points, as for a log that holds nothing but AIS.
    std::size_t coordinates = 0;
    std::set<unsigned> targets;
    for (const json& f : geo["features"]) {
      ASSERT_EQ(f["type"], "Feature");
      if (f["properties"]["kind"] == "track") {
        // Assigned, not added up: the comparison with the GPX holds when a single track feature
        // carries all the points.
        coordinates = f["geometry"]["coordinates"].size();
        EXPECT_EQ(f["properties"]["coordTimes"].size(), coordinates);
      } else {
        // insert().second is false for an MMSI already in the set, so a vessel given as two
        // features fails here.
        EXPECT_TRUE(targets.insert(f["properties"]["mmsi"].get<unsigned>()).second);
      }
    }
    EXPECT_EQ(coordinates, points);

    const auto csv = lines_of(decode({"-f", "csv", path}).out);
    ASSERT_FALSE(csv.empty());
    // Counts commas, with no regard to quoting: a row with 6 commas has 7 cells. A column whose
    // text could hold a comma would need a real CSV reader here.
    const auto cells = [](const std::string& row) {
      return std::count(row.begin(), row.end(), ',') + 1;
    };
    for (const std::string& row : csv) EXPECT_EQ(cells(row), cells(csv[0])) << row;
    // The header is the one row that is no fix. The subtraction cannot wrap below zero because an
    // empty output has already ended the test.
    EXPECT_EQ(csv.size() - 1, points);

    // No -f is given, so this also relies on JSON being the default format. Each line is checked
    // as a document of its own, by accept(), which returns false on bad text where parse() would
    // throw.
    for (const char* per : {"epoch", "sentence"}) {
      for (const std::string& line : lines_of(decode({"--json-per", per, path}).out)) {
        EXPECT_TRUE(json::accept(line)) << line;
      }
    }
    if (path.find("sample.aivdm") != std::string::npos) {
      EXPECT_EQ(targets.size(), 18u);
    }
  }
}

// What --format nmea keeps of a feed: by kind, talker and MMSI (the fragments of a message
// held until its last tells whose it is), with TAG blocks kept, removed or added.
TEST(DecodeNmea, FiltersAndTagBlocks) {
  const std::string gga =
      framed("GPGGA,120000.00,5000.0000,N,03600.0000,E,1,08,0.9,100.0,M,15.0,M,,");
  const std::string rmc = framed("GNRMC,120000.00,A,5000.0000,N,03600.0000,E,10.0,90.0,211226,,,A");
  const std::string pgrme = framed("PGRME,15.0,M,45.0,M,25.0,M");
  const std::string one = "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n";  // 244670316
  // The two fragments share the sequence number 1 and the channel A, which is how they are joined.
  // In the feed a rejected sentence stands between them, so the pair must survive an interruption,
  // and come out whole or not at all.
  const std::string two_a =
      "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C\r\n";
  const std::string two_b = "!AIVDM,2,2,1,A,88888888880,2*25\r\n";  // 351759000
  // The block's checksum is the XOR of its characters, which does not depend on their order. That
  // is why 74 is right both here and for the reordered block below.
  const std::string tagged = "\\s:station1,c:1671620143*74\\" + gga;
  // Re-framed: a block's parameters in the order c, d, g, n, r, s, t.
  const std::string retagged = "\\c:1671620143,s:station1*74\\" + gga;
  // Its checksum does not match its text. It is in no expected output, not even that of the run
  // without filters, so a rejected sentence is dropped before the filters matter.
  const std::string bad = "$GPGGA,120000.00,5000.0000,N*00\r\n";
  const std::string feed = gga + rmc + pgrme + one + two_a + bad + two_b + tagged;
  const struct {
    std::vector<std::string> args;
    // The cases show how the filters select: PGRM picks PGRME by its maker's code, and --mmsi
    // drops whatever is not AIS. With --tags add, n counts the lines written, so the two GGA get 1
    // and 2 although other sentences lay between them; deck replaces station1, while the time c of
    // the received block is kept.
    std::string expected;
  } cases[] = {
      {{}, gga + rmc + pgrme + one + two_a + two_b + retagged},
      {{"--kinds", "GGA,PGRM"}, gga + pgrme + retagged},
      {{"--talkers", "GN,AI"}, rmc + one + two_a + two_b},
      {{"--mmsi", "351759000"}, two_a + two_b},
      {{"--mmsi", "244670316,1"}, one},
      {{"--kinds", "GGA", "--tags", "remove"}, gga + gga},
      {{"--kinds", "GGA", "--tags", "add", "--tag-source", "deck"},
       "\\n:1,s:deck*"
       "09\\" +
           gga +
           "\\c:1671620143,n:2,s:deck*"
           "7C\\" +
           gga},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-f", "nmea"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Ran r = decode(args, &feed);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
  }
}

TEST(DecodeStats, CountsOfAFeed) {
  const std::string feed =
      kTwoEpochs + "$GPGGA,bad*00\r\n" + "noise between lines\r\n" +
      "$GPGGA,120002.00,5000.0000,N,03600.0000,E,1,08,0.9,1$GPHDT,1,T*00\r\n" +
      framed("PGRMM,WGS 84") + framed("GPXYZ,1,2") +
      "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n" +
      "$GPGGA,120002.00,5000.0000,N,03600.0100,E,1,08,0.9,101.5,M,15.0,M,,*00\r\n";
  // The "-" asks for standard input by name and is printed as the input's name. Rejected sentences
  // do not change the exit status of stats, which stays 0.
  const Ran r = decode({"-f", "stats", "-"}, &feed);
  EXPECT_EQ(r.status, 0);
  // Talkers count just the 7 sentences read, so GPXYZ adds nothing to GP. The GGA for 12:00:02 on
  // the last line is rejected and opens no third epoch: two epochs 1.000 s apart make one
  // interval, hence 1.000 Hz.
  EXPECT_EQ(
      r.out,
      "input             -\n"
      "bytes             " +
          std::to_string(feed.size()) +
          "\n"
          "lines             13\n"
          "  read            7\n"
          "  unknown kind    1\n"
          "  proprietary     1\n"
          "  encapsulated    0\n"
          "  rejected        4\n"
          "    bad checksum  3\n"
          "    malformed     1\n"
          "    too long      0\n"
          "TAG blocks        0, rejected 0\n"
          "kinds             GGA 2, RMC 2, DBT 1, GSA 1, VDM 1\n"
          "not read          GPXYZ 1, PGRMM 1\n"
          "talkers           GP 5, AI 1, SD 1\n"
          "epochs            2\n"
          "time              2026-12-21T12:00:00.000Z to 2026-12-21T12:00:01.000Z, 1.000 s\n"
          "update rate       1.000 Hz\n"
          "fix modes         unknown 0, no fix 0, 2D 0, 3D 2\n"
          "satellites        none\n"
          "AIS messages      1 (by type 1: 1)\n"
          "AIS MMSI          1\n"
          "AIS not decoded   bad length 0, unknown type 0, fragments lost 0, messages lost 0\n"
          "first bad checksum line 7: $GPGGA,bad*00\n"
          "first malformed   line 9: $GPGGA,120002.00,5000.0000,N,03600.0000,E,1,08,0.9,1\n");
}

// ---- check ----

int version_number(const char* v) {
  // Any string other than "2.3" and "4.10" gives 4.11, so a version added to the tests needs a
  // branch here, or it would be written as 4.11 without notice.
  return std::string(v) == "2.3"    ? NMEA_VERSION_2_3
         : std::string(v) == "4.10" ? NMEA_VERSION_4_10
                                    : NMEA_VERSION_4_11;
}

TEST(DecodeCheck, TheWritersOutputKeepsEveryRule) {
  for (const char* version : {"4.11", "4.10", "2.3"}) {
    SCOPED_TRACE(version);
    const auto g = nmea_test::four_constellations();
    // Zeroed first, so that options other than the version keep their zero values.
    nmea_write_options options = {};
    options.version = version_number(version);
    std::string text;
    // Three epochs, at seconds 7, 8 and 9, go into one text, so the checker also sees the
    // sentences of one epoch followed by those of the next.
    for (int epoch = 0; epoch < 3; ++epoch) {
      g->time.second = 7 + epoch;
      char area[8192];
      const int n = nmea_write(area, sizeof area, g.get(), NMEA_WRITE_ALL, &options, nullptr);
      // Must come before the append: a negative result cast to size_t would become a huge length.
      ASSERT_GT(n, 0);
      text.append(area, static_cast<std::size_t>(n));
    }
    // The checker is told the same version that the writer was given; the rules differ between
    // versions, as the table of the next test shows.
    const Ran r = decode({"-f", "check", "--nmea", version, "-"}, &text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
  }
}

// A sentence that breaks each rule, among sound ones, is reported at its line by the rule's
// name, and makes the run exit 3.
TEST(DecodeCheck, EachRuleNamesTheLineThatBreaksIt) {
  const std::string sound =
      framed("GPGGA,120000.00,5000.0000,N,03600.0000,E,1,08,0.9,100.0,M,15.0,M,,");
  // An empty rule means that the line must pass. Several lines appear under two versions to pin
  // down where a rule changes: a GSA with system ID 5 breaks 4.10 but not 4.11, and a GGA with 14
  // satellites or a GLL with mode R breaks 2.3 but not 4.11. The line for "length" is 93 bytes
  // with its frame, where the standard allows 82.
  const struct {
    const char* version;
    std::string line;
    const char* rule;
  } cases[] = {
      {"4.11", "$GPGGA,120000.00,5000.0000,N,03600.0000,E,1,08,0.9,100.0,M,15.0,M,,*00\r\n",
       "checksum"},
      {"4.11", "$GPHDT,274.07,T*03\r\n", ""},
      {"4.11", "$GPHDT,274.08,T*0c\r\n", "checksum-case"},
      {"4.11", framed("GPGGA,1200x0.00,,,,,0,00,,,M,,M,,"), "frame"},
      {"4.11",
       framed("GPGGA,120000.000,5000.0000000,N,03600.0000000,E,1,08,0.90,100.0000,M,15.0000,M,1.0,"
              "0000"),
       "length"},
      {"4.11", "$GPHDT,274.07,T*03\n", "line-end"},
      {"2.3", framed("GAGSA,A,3,01,02,,,,,,,,,,,1.5,0.9,1.2"), "talker"},
      {"2.3", framed("GNGNS,120000.00,5000.0000,N,03600.0000,E,AA,08,0.9,100.0,15.0,,"), "kind"},
      {"2.3", framed("GNGSA,A,3,01,02,,,,,,,,,,,1.5,0.9,1.2,1"), "system-id"},
      {"4.11", framed("GNGSA,A,3,01,02,,,,,,,,,,,1.5,0.9,1.2"), "system-id"},
      {"4.10", framed("GNGSA,A,3,01,02,,,,,,,,,,,1.5,0.9,1.2,5"), "system-id"},
      {"4.11", framed("GNGSA,A,3,01,02,,,,,,,,,,,1.5,0.9,1.2,5"), ""},
      {"2.3", framed("GPGSV,1,1,01,01,40,083,46,1"), "signal-id"},
      {"2.3", framed("GPRMC,120000.00,A,5000.0000,N,03600.0000,E,10.0,90.0,211226,,,A,V"),
       "nav-status"},
      {"4.10", framed("GPRMC,120000.00,A,5000.0000,N,03600.0000,E,10.0,90.0,211226,,,A,V"), ""},
      {"4.11", framed("GPRMC,120000.00,A,5000.0000,N,03600.0000,E,10.0,90.0,211226,,"), "mode"},
      {"2.3", framed("GPGLL,5000.0000,N,03600.0000,E,120000.00,A,R"), "mode"},
      {"4.11", framed("GPGLL,5000.0000,N,03600.0000,E,120000.00,A,R"), ""},
      {"2.3", framed("GPGSA,A,3,01,02,120,,,,,,,,,,1.5,0.9,1.2"), "numbering"},
      {"2.3", framed("GPGGA,120000.00,5000.0000,N,03600.0000,E,1,14,0.9,100.0,M,15.0,M,,"),
       "satellites"},
      {"4.11", framed("GPGGA,120000.00,5000.0000,N,03600.0000,E,1,14,0.9,100.0,M,15.0,M,,"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.line);
    const std::string text = sound + c.line + sound;
    TempFile file(text);
    const Ran r = decode({"-f", "check", "--nmea", c.version, file.path()});
    if (c.rule[0] == '\0') {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.status, 0);
      continue;
    }
    // The ": " after the rule closes its name, so a longer name that begins alike, such as
    // checksum-case for checksum, does not match. The wording that follows the name is left open.
    const std::string head = file.path() + ":2: " + c.rule + ": ";
    // One report and no more: a new case must break its own rule without breaking another, and the
    // sound lines must stay silent.
    ASSERT_EQ(lines_of(r.out).size(), 1u) << r.out;
    EXPECT_EQ(r.out.substr(0, head.size()), head) << r.out;
    EXPECT_EQ(r.status, 3);
  }
  // Every rule that --rules lists is one of those above.
  for (const std::string& line : lines_of(decode({"--rules"}).out)) {
    // The rule's name is the text before the first space; a line without a space is taken whole,
    // since find() then returns npos.
    const std::string name = line.substr(0, line.find(' '));
    bool tested = false;
    // A rule added to nmea-decode makes this fail until the table above has a line that breaks it.
    for (const auto& c : cases) tested = tested || name == c.rule;
    EXPECT_TRUE(tested) << name;
  }
}

// Line numbers and line ends across the reads of a long file (1 MiB at a time): a line that
// straddles a read, and lines past it, keep their numbers.
TEST(DecodeCheck, LineNumbersAcrossTheReadsOfALongFile) {
  const std::string sound = "$GPHDT,274.07,T*03\r\n";  // 20 bytes
  std::string text;
  // 60,000 lines of 20 bytes are 1,200,000 bytes, enough to go past the first 1,048,576 and leave
  // several thousand lines after them.
  for (int i = 0; i < 60000; ++i) text += sound;
  // Line 52,429 spans the first read's end (byte 1,048,576 falls inside it); a bad checksum
  // there, and a line without its CR at 55,000.
  text.replace(20 * 52428, 20, "$GPHDT,274.07,T*04\r\n");
  text.replace(20 * 54999, 20, "$GPHDT,274.07,T*03\n\n");
  TempFile file(text);
  const Ran r = decode({"-f", "check", file.path()});
  EXPECT_EQ(r.out, file.path() + ":52429: checksum: missing or wrong checksum\n" + file.path() +
                       ":55000: line-end: not ended by CR LF\n");
}

// The shared logs' reports, reviewed once by hand: each a fixture of its own version.
TEST(DecodeCheck, SharedLogsGiveTheirReviewedReports) {
  for (const char* version : {"4.11", "2.3"}) {
    SCOPED_TRACE(version);
    // Run from inside the directory so that the reports name the logs by file name alone and the
    // fixtures do not depend on where the tree lies. The order of the reports is that in which the
    // shell expands *.log. A log added, or a message reworded, changes the expected text.
    const Ran r =
        shell("cd " + kLogs + " && " + NMEA_DECODE_PATH + " -f check --nmea " + version + " *.log");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, slurp(kFixtures + "/check-" + version + ".txt"));
  }
}

// ---- Inputs, outputs and statuses ----

TEST(DecodeRun, UsageErrorsNameTheOptionAndExit2) {
  const struct {
    std::vector<std::string> args;
    // Text that the error output must contain: the long name of the option, even where the short
    // one was given, or the input itself when that is at fault. Some values lie just past a limit:
    // an MMSI has nine digits and 1000000000 has ten, and 70000 is above the highest port, 65535.
    const char* said;
  } cases[] = {
      {{"-f", "xml"}, "--format"},
      {{"--json-per", "minute"}, "--json-per"},
      {{"-f", "csv", "--columns", "time,depthh"}, "--columns"},
      {{"--kinds", "gga"}, "--kinds"},
      {{"--talkers", "G"}, "--talkers"},
      {{"--mmsi", "1000000000"}, "--mmsi"},
      {{"-j", "0"}, "--jobs"},
      {{"--baud", "1234"}, "--baud"},
      {{"--nmea", "3.0"}, "--nmea"},
      {{"--tags", "some"}, "--tags"},
      {{"--lines", "0"}, "--lines"},
      {{"tcp://localhost"}, "tcp://localhost"},
      {{"tcp://localhost:0"}, "tcp://localhost:0"},
      {{"udp://:70000"}, "udp://:70000"},
      {{"--no-such-option"}, "--no-such-option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Ran r = decode(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

TEST(DecodeRun, InputAndOutputErrorsExit1WithTheSystemsMessage) {
  // The missing input comes first, so the output checked below shows that the run goes on to the
  // next one and still ends with status 1.
  Ran r = decode({"/no/such/log", kLogs + "/nl2008u.log"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/no/such/log: No such file or directory"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\"class\":\"TPV\""), std::string::npos);  // the others still read
  // Linux's /dev/full fails writes with ENOSPC, so this is a full disk without filling one.
  r = shell("(" + std::string(NMEA_DECODE_PATH) + " " + kLogs + "/nl2008u.log > /dev/full)");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  // A reader that goes away ends an endless run at once: the status is nmea-decode's own, not
  // that of the timeout that would end it otherwise.
  TempFile script("yes '$GPHDT,274.07,T*03' | timeout 120 " + std::string(NMEA_DECODE_PATH) +
                  " -f nmea | head -1 > /dev/null\necho ${PIPESTATUS[1]}\n");
  // Run by bash because PIPESTATUS is an array of bash's. Its index 1 is the middle command,
  // timeout, which passes on the status of nmea-decode, or gives 124 when the time runs out.
  r = shell("bash " + script.path());
  EXPECT_EQ(r.out, "1\n");
}

TEST(DecodeRun, SeveralInputsAtOnceKeepEachOnesOrder) {
  std::vector<std::string> logs;
  for (const auto& entry :
       {"beidou-gb", "bn-9015", "bu353-glonass", "garmin-10x", "gr8013-w", "magellan-ec10",
        "nl2008u", "skytraq-fixB", "telit-pls83-w", "tn200", "ublox-f9p-hpnmea", "ublox-lea-4h"}) {
    logs.push_back(kLogs + "/" + entry + ".log");
  }
  for (const char* format : {"json", "geojson", "gpx", "stats", "check"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> args = {"-f", format};
    args.insert(args.end(), logs.begin(), logs.end());
    // The reference run. The same arguments are used again with -j 4 added, so a difference in
    // output or status can come from nothing but the number of jobs.
    const Ran one = decode(args);
    args.push_back("-j");
    args.push_back("4");
    const Ran four = decode(args);
    // Compared as a whole: the inputs must also come out in the order of the arguments, whichever
    // of them is finished first.
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.status, one.status);
  }
}

#ifdef NMEA_SIM_PATH
// Everything the simulator writes keeps the rules of its version: four constellations on two
// signals, every kind it writes, an outage and a street canyon, the instruments, the autopilot
// and AIS with TAG blocks.
TEST(DecodeCheck, TheSimulatorsOutputKeepsEveryRuleOfItsVersion) {
  for (const char* version : {"4.11", "4.10", "2.3"}) {
    SCOPED_TRACE(version);
    // The status of a pipeline is that of its last command, here the check, which exits 3 when a
    // rule is broken.
    const Ran r = shell(std::string(NMEA_SIM_PATH) + " --nmea " + version +
                        " --signals --count 120 --no-wait --start 2026-06-01T12:00:00Z"
                        " --outage 30+20 --degraded 70+30 --noise 2"
                        " --sentences RMC,GGA,GSA,GSV,VTG,GNS,GLL,ZDA,GST,DTM,TXT,GBS"
                        " --waypoint 50.0,36.0 --waypoint 50.002,36.0 --waypoint 50.002,36.003"
                        " --instruments --ais-scenario " +
                        kShared +
                        "/sim/five-vessels.json"
                        " --own-mmsi 244000001 --ais-tags | " +
                        NMEA_DECODE_PATH + " -f check --nmea " + version);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Live inputs, with nmea-sim as the source.
TEST(DecodeInputs, TcpFromTheSimulator) {
  const int port = nmea_test::free_port();
  nmea_test::Child sim({NMEA_SIM_PATH, "--tcp", "127.0.0.1:" + std::to_string(port),
                        "--wait-for-client", "--count", "5", "--no-wait", "--start",
                        "2026-06-01T12:00:00Z"});
  // Waits until the simulator listens; a connection made sooner would be refused.
  ASSERT_TRUE(nmea_test::wait_for_port(port, sim, std::chrono::seconds(20)));
  // The port was tried once: the simulator serves the next client.
  const Ran r =
      decode({"-f", "csv", "--columns", "time,mode", "tcp://127.0.0.1:" + std::to_string(port)});
  // (--columns takes one value: the input after it is no column.)
  EXPECT_EQ(r.status, 0) << r.err;
  // No --lines is given, so the run has to end by itself once the simulator has sent its five
  // epochs and closed the connection.
  EXPECT_EQ(r.out,
            "time,mode\n2026-06-01T12:00:00.000Z,3\n2026-06-01T12:00:01.000Z,3\n"
            "2026-06-01T12:00:02.000Z,3\n2026-06-01T12:00:03.000Z,3\n2026-06-01T12:00:04.000Z,3\n");
}

TEST(DecodeInputs, UdpFromTheSimulatorAndIec61162Datagrams) {
  const int port = nmea_test::free_port();
  TempFile out;
  // The reader must be started before anything is sent: a datagram to a port that nobody has bound
  // is lost. UDP has no end of stream either, so --lines is what ends the run.
  nmea_test::Child reader({NMEA_DECODE_PATH, "-f", "nmea", "--kinds", "RMC,HDT", "--lines", "30",
                           "udp://127.0.0.1:" + std::to_string(port)},
                          open(out.path().c_str(), O_WRONLY));
  // Time for the reader to bind its port. UDP has no connection to try, so there is nothing to
  // wait for as in the TCP test.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // An IEC 61162-450 datagram: its header, and lines with TAG blocks.
  nmea_tag tag = {};
  // The flags say which members of the tag are set. The line number given here is that of the
  // first sentence; the second gets the next one, as the n:1 and n:2 expected below show.
  tag.present = NMEA_TAG_HAS_SOURCE | NMEA_TAG_HAS_LINE;
  std::snprintf(tag.source, sizeof tag.source, "GP0001");
  tag.line = 1;
  const std::string lines = framed("GPHDT,274.07,T") + framed("GPHDT,274.08,T");
  char datagram[NMEA_DATAGRAM_MAX];
  const int n = nmea_datagram_write(datagram, sizeof datagram, &tag, lines.data(),
                                    static_cast<int>(lines.size()), nullptr);
  ASSERT_GT(n, 0);
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A datagram is sent whole or not at all, so the result must equal n.
  ASSERT_EQ(sendto(fd, datagram, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to),
            n);
  close(fd);
  // Then the simulator's plain datagrams, until the reader has its 30 lines.
  nmea_test::Child sim({NMEA_SIM_PATH, "--udp", "127.0.0.1:" + std::to_string(port), "--rate", "10",
                        "--start", "2026-06-01T12:00:00Z", "--sentences", "RMC,GGA,GSA,GSV,VTG"});
  // Polls until the reader ends or 60 seconds pass. The two HDT count towards the 30 lines, so 28
  // RMC of the simulator complete them; its other kinds are filtered out by --kinds.
  for (const auto end = nmea_test::Clock::now() + std::chrono::seconds(60);
       reader.running() && nmea_test::Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(reader.running());
  // Read after the reader has ended, when its output is complete. lines_of leaves the CR at the
  // end of a line, so the expected texts below have it too.
  const auto got = lines_of(slurp(out.path()));
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0],
            "\\n:1,s:GP0001*"
            "16\\$GPHDT,274.07,T*03\r");
  EXPECT_EQ(got[1],
            "\\n:2,s:GP0001*"
            "15\\$GPHDT,274.08,T*0C\r");
  EXPECT_EQ(got[2].substr(0, 7), "$GNRMC,");
}

// The simulator's AIS as IEC 61162-450 datagrams on a UDP port of its own, and its receiver's
// sentences elsewhere: each line of the port after its TAG block (s:, n:), AIS alone.
TEST(DecodeInputs, TheSimulatorsAisAsIec61162Datagrams) {
  const int port = nmea_test::free_port();
  TempFile out;
  nmea_test::Child reader(
      {NMEA_DECODE_PATH, "-f", "nmea", "--lines", "12", "udp://127.0.0.1:" + std::to_string(port)},
      open(out.path().c_str(), O_WRONLY));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Sending the receiver's sentences to /dev/null keeps them off the port, where they would take
  // up some of the 12 lines and fail the AIS checks below.
  nmea_test::Child sim({NMEA_SIM_PATH, "--udp", "127.0.0.1:" + std::to_string(port) + ",ais,450",
                        "--output", "/dev/null,gnss", "--rate", "10", "--start",
                        "2026-06-01T12:00:00Z", "--ais-scenario",
                        kShared + "/sim/five-vessels.json"});
  for (const auto end = nmea_test::Clock::now() + std::chrono::seconds(60);
       reader.running() && nmea_test::Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(reader.running());
  const auto got = lines_of(slurp(out.path()));
  ASSERT_EQ(got.size(), 12u);
  for (const std::string& line : got) {
    // rfind with position 0 looks at the start of the line alone: it returns 0 if the line begins
    // with the text, else npos.
    EXPECT_EQ(line.rfind("\\n:", 0), 0u) << line;
    EXPECT_NE(line.find(",s:SI0001*"), std::string::npos) << line;
    // The backslash before the '!' is the one that closes the TAG block, so the sentence must
    // follow the block directly.
    EXPECT_NE(line.find("\\!AIVDM,"), std::string::npos) << line;
  }
}

TEST(DecodeInputs, PseudoTerminalFromTheSimulator) {
  TempFile said;
  nmea_test::Child sim({NMEA_SIM_PATH, "--pty", "--rate", "5", "--start", "2026-06-01T12:00:00Z"},
                       -1, open(said.path().c_str(), O_WRONLY));
  std::string path;
  // The terminal's name is chosen by the system when the simulator opens it, so it has to be read
  // from what the simulator prints, for up to 20 seconds.
  for (const auto end = nmea_test::Clock::now() + std::chrono::seconds(20);
       path.empty() && nmea_test::Clock::now() < end;) {
    const std::string text = slurp(said.path());
    const std::size_t at = text.find("/dev/pts/");
    // Waits for the end of the line as well: the file may be read while it is being written, and
    // /dev/pts/1 could be the beginning of /dev/pts/12.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      // The path ends at the first space or line end after it. The check above ensures that there
      // is one, so the length is not computed from npos.
      path = text.substr(at, text.find_first_of(" \n", at) - at);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(path.empty());
  const Ran r = shell("timeout 60 " + std::string(NMEA_DECODE_PATH) +
                      " -f stats --baud 9600 --lines 20 " + path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("lines             20\n"), std::string::npos) << r.out;
}
#endif

}  // namespace
