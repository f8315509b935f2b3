// AIS against gpsd's decoder, run here: `gpsdecode -u -c` (gpsd 3.22, the exact judge) on gpsd's
// sample and on random messages of every type that the library encodes, and `gpsdecode -j`'s
// scaled values against the library's units.
#include <gtest/gtest.h>
#include <nmea/ais.h>
#include <nmea/lines.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ais_csv.h"
#include "ais_random.h"
#include "test_seed.h"

using nlohmann::json;

namespace {

// Binary mode keeps the log's CR LF endings as they are. A file that cannot be opened gives an
// empty string, which the tests notice later through their counts of reports.
std::string read_data(const std::string& name) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shell's `command -v` exits with 0 only where it finds the program, so any other status makes
// the tests skip.
bool have_gpsdecode() { return std::system("command -v gpsdecode >/dev/null 2>&1") == 0; }

// gpsdecode's output lines for `input`, with `options`.
std::vector<std::string> gpsdecode(const std::string& input, const std::string& options) {
  // mkstemp writes the unique suffix over the X's, so this has to be a writable array. The same
  // name then serves the shell's redirection and the removal at the end.
  char name[] = "/tmp/nmeakit-ais-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  FILE* file = fdopen(fd, "w");
  std::fwrite(input.data(), 1, input.size(), file);
  // Closing flushes the buffered text. It must come before popen, or gpsdecode could read a file
  // that is still incomplete.
  std::fclose(file);
  std::vector<std::string> lines;
  if (FILE* out = popen(("gpsdecode " + options + " < " + name + " 2>/dev/null").c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      lines.push_back(text);
    }
    pclose(out);
  }
  std::remove(name);
  return lines;
}

// Collects what the line callback in decode() hears; it travels through the reader as the
// callback's untyped context.
struct Heard {
  std::vector<nmea_ais> messages;
};

// Runs the library's line reader over the whole text in one call and returns the AIS messages in
// the order they were completed. The reader is given a raw pointer to `ais`, which therefore has
// to outlive the feeding.
std::vector<nmea_ais> decode(const std::string& text) {
  auto ais = std::make_unique<nmea_ais_reader>();
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_use_ais(&reader, ais.get());
  Heard heard;
  nmea_reader_feed_lines(
      &reader, text.data(), static_cast<int>(text.size()),
      [](void* context, const nmea_line* line) {
        // A lambda without captures converts to the plain function pointer wanted here, hence the
        // context argument. The message is copied, so nothing returned points into the reader.
        // Lines that complete no AIS message carry a null `ais` and are passed over.
        if (line->ais != nullptr) static_cast<Heard*>(context)->messages.push_back(*line->ais);
      },
      &heard);
  return heard.messages;
}

std::vector<std::string> gpsd_lines_of(const std::vector<nmea_ais>& messages) {
  std::vector<std::string> lines;
  for (const nmea_ais& m : messages) {
    // Messages that gpsd does not report are left out, because the two lists are later paired by
    // index alone.
    if (nmea_test::gpsd_reports(m)) lines.push_back(nmea_test::gpsd_csv(m));
  }
  return lines;
}

// Compares two lists of reports field by field; the fields compared.
int compare_reports(const std::vector<std::string>& gpsd, const std::vector<std::string>& ours) {
  // A difference in length fails the test without ending it: the loop still compares the reports
  // that both lists have, which shows where they part.
  EXPECT_EQ(gpsd.size(), ours.size());
  int fields = 0;
  for (std::size_t i = 0; i < gpsd.size() && i < ours.size(); ++i) {
    EXPECT_EQ(ours[i], gpsd[i]) << "report " << i;
    // Fields are separated by bars, so a report `a|b|c` has two bars and counts as three fields.
    fields += static_cast<int>(std::count(gpsd[i].begin(), gpsd[i].end(), '|')) + 1;
  }
  return fields;
}

}  // namespace

TEST(GpsdAis, TheSampleAsGpsdecodeDecodesIt) {
  if (!have_gpsdecode()) GTEST_SKIP() << "gpsdecode is not installed";
  const std::string text = read_data("ais/sample.aivdm");
  const std::vector<std::string> gpsd = gpsdecode(text, "-u -c");
  // Pins the sample's size and stops here when gpsdecode printed nothing, since two empty lists
  // would otherwise compare as equal.
  ASSERT_EQ(gpsd.size(), 97u);
  const int fields = compare_reports(gpsd, gpsd_lines_of(decode(text)));
  std::printf("gpsdecode -u -c: 97 reports, %d fields compared\n", fields);
}

// The scaled values of `gpsdecode -j` against the library's units, to the six decimals gpsd
// 3.22 prints of a position. Where gpsd prints words (speed, turn and course not available,
// "fastright"), the record holds the value that says so.
TEST(GpsdAis, ScaledValuesAsGpsdScalesThem) {
  if (!have_gpsdecode()) GTEST_SKIP() << "gpsdecode is not installed";
  const std::string text = read_data("ais/sample.aivdm");
  const std::vector<std::string> gpsd = gpsdecode(text, "-j");
  const std::vector<nmea_ais> messages = decode(text);
  // Points into `messages`, which must not change while this is in use. The filter is the one
  // gpsd_lines_of uses, so entry i here and line i of gpsd are the same message.
  std::vector<const nmea_ais*> reported;
  for (const nmea_ais& m : messages) {
    if (nmea_test::gpsd_reports(m)) reported.push_back(&m);
  }
  // Has to be fatal: the loop below indexes `reported` by gpsd's count without checking bounds.
  ASSERT_EQ(gpsd.size(), reported.size());
  int compared = 0;
  for (std::size_t i = 0; i < gpsd.size(); ++i) {
    const json j = json::parse(gpsd[i]);
    const nmea_ais& m = *reported[i];
    SCOPED_TRACE(gpsd[i]);
    // Compares one coordinate. A key that gpsd left out or printed as a word is skipped and not
    // counted; 0.5e-6 is half a unit of the sixth decimal.
    const auto degrees = [&](const char* key, int value, int scale) {
      if (!j.contains(key) || !j[key].is_number()) return;
      EXPECT_NEAR(j[key].get<double>(), nmea_ais_degrees(value, scale), 0.5e-6) << key;
      ++compared;
    };
    // The same for a value already in gpsd's unit, with a tolerance of the caller's choice; 0
    // demands equality.
    const auto number = [&](const char* key, double value, double tolerance) {
      if (!j.contains(key) || !j[key].is_number()) return;
      EXPECT_NEAR(j[key].get<double>(), value, tolerance) << key;
      ++compared;
    };
    switch (m.type) {
      case 1:
      case 2:
      case 3: {
        const nmea_ais_position& r = m.as.position;
        degrees("lon", r.lon, NMEA_AIS_TEN_THOUSANDTHS);
        degrees("lat", r.lat, NMEA_AIS_TEN_THOUSANDTHS);
        // The record counts tenths, so 123 is compared as 12.3. The tolerance is half of the last
        // decimal.
        number("speed", r.speed / 10.0, 0.05);
        number("course", nmea_ais_course_degrees(r.course), 0.05);
        number("heading", r.heading, 0);
        // gpsd 3.22 prints the rate of turn without its sign, and "nan" for -128.
        if (m.present & NMEA_AIS_HAS_TURN && r.turn > -127 && r.turn < 127) {
          // Takes the magnitude and rounds it to a whole number before an exact comparison. The
          // condition above leaves out 127 and -127 as well as -128.
          number("turn", std::round(std::fabs(nmea_ais_turn_degrees_per_minute(r.turn))), 0);
        }
        break;
      }
      case 4:
      case 11:
        degrees("lon", m.as.base_station.lon, NMEA_AIS_TEN_THOUSANDTHS);
        degrees("lat", m.as.base_station.lat, NMEA_AIS_TEN_THOUSANDTHS);
        break;
      case 5: number("draught", nmea_ais_draught_metres(m.as.voyage.draught), 0.05); break;
      case 9:
        degrees("lon", m.as.aircraft.lon, NMEA_AIS_TEN_THOUSANDTHS);
        degrees("lat", m.as.aircraft.lat, NMEA_AIS_TEN_THOUSANDTHS);
        // An aircraft's speed is in whole units, so unlike the other types it is neither divided
        // by ten nor given a tolerance.
        number("speed", m.as.aircraft.speed, 0);
        break;
      case 18:
      case 19:
        degrees("lon", m.as.class_b.lon, NMEA_AIS_TEN_THOUSANDTHS);
        degrees("lat", m.as.class_b.lat, NMEA_AIS_TEN_THOUSANDTHS);
        number("speed", m.as.class_b.speed / 10.0, 0.05);
        number("course", nmea_ais_course_degrees(m.as.class_b.course), 0.05);
        break;
      case 21:
        degrees("lon", m.as.aid.lon, NMEA_AIS_TEN_THOUSANDTHS);
        degrees("lat", m.as.aid.lat, NMEA_AIS_TEN_THOUSANDTHS);
        break;
      case 27:
        // gpsd 3.22 prints type 27's position to one decimal of a degree.
        number("lon", nmea_ais_degrees(m.as.long_range.lon, NMEA_AIS_TENTHS), 0.05);
        number("lat", nmea_ais_degrees(m.as.long_range.lat, NMEA_AIS_TENTHS), 0.05);
        break;
      default: break;
    }
  }
  // The helpers skip missing keys silently, so without this floor the test could pass having
  // compared next to nothing.
  EXPECT_GT(compared, 60);
  std::printf("gpsdecode -j: %d scaled values compared\n", compared);
}

// Random messages of every type, encoded and written as sentences by the library, decoded by
// gpsdecode into the values they were made of. A type 24 goes as its part A and then its part
// B on one channel, which gpsd reports joined.
TEST(GpsdAis, RandomMessagesOfEveryTypeAsGpsdDecodesThem) {
  if (!have_gpsdecode()) GTEST_SKIP() << "gpsdecode is not installed";
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  nmea_test::RandomAis random(seed);
  std::string text;
  std::vector<std::string> expected;
  // Room for nine sentences of 82 characters, the longest NMEA 0183 allows, and one byte more: 739
  // in all.
  char area[9 * 82 + 1];
  nmea_ais_write_options options = {};
  options.channel = 'A';
  for (int round = 0; round < 30; ++round) {
    for (int type = 1; type <= 27; ++type) {
      // The sequence number ties the sentences of one message together and is a single digit, so
      // it runs 1, 2 and so on to 9, then 0.
      options.sequence = (options.sequence + 1) % 10;
      nmea_ais m = random.message(type);
      if (type == 24) {
        nmea_ais a = random.message(24), b = random.message(24);
        a.as.static_data.partno = 0;
        // Part A carries only the name, so everything else is cleared before the name is drawn.
        // Clearing also leaves partno at 0.
        std::memset(&a.as.static_data, 0, sizeof a.as.static_data);
        random.text(a.as.static_data.shipname, 20);
        // The two parts are joined by their MMSI, so B must take A's, also after B is drawn again.
        b.mmsi = a.mmsi;
        if (b.as.static_data.partno == 0) b = random.message(24), b.mmsi = a.mmsi;
        // After a second draw that is still a part A the pair is dropped. Nothing has been added
        // to `text` or `expected` yet, so the two stay in step.
        if (b.as.static_data.partno == 0) continue;
        text += std::string(
            area, static_cast<std::size_t>(nmea_ais_write(area, sizeof area, &a, &options)));
        text += std::string(
            area, static_cast<std::size_t>(nmea_ais_write(area, sizeof area, &b, &options)));
        // The expected report is part B completed with A's name and marked as having both parts,
        // since gpsd gives one line for the pair.
        std::memcpy(b.as.static_data.shipname, a.as.static_data.shipname,
                    sizeof b.as.static_data.shipname);
        b.as.static_data.parts = NMEA_AIS_PART_A | NMEA_AIS_PART_B;
        expected.push_back(nmea_test::gpsd_csv(b));
        continue;
      }
      const int n = nmea_ais_write(area, sizeof area, &m, &options);
      // Checked before the cast below, where a negative result would turn into an enormous length.
      ASSERT_GT(n, 0) << "type " << type;
      text += std::string(area, static_cast<std::size_t>(n));
      expected.push_back(nmea_test::gpsd_csv(m));
    }
  }
  // One run reads all the messages in the order they were written, the order in which `expected`
  // was filled.
  const std::vector<std::string> gpsd = gpsdecode(text, "-u -c");
  const int fields = compare_reports(gpsd, expected);
  std::printf("gpsdecode -u -c on %zu random messages: %d fields compared\n", expected.size(),
              fields);
}
