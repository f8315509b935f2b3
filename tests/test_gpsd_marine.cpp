// The plotter's instrument log against gpsd 3.22's decoder, run here: every value gpsd reports
// from the instrument kinds (depth, the magnetic track of HDG and VTG, the apparent wind's
// angle and speed of MWV, the true wind's direction and speed of MWD) is a value the library's
// state held after some sentence of the log, in the same order. gpsd reports once a cycle
// where the state changes after every sentence, so gpsd's values, consecutive repeats taken
// once, must be a subsequence of the state's at gpsd's printed precision.
// Allowed differences: gpsd 3.22 ignores DPT (its depth is DBT's alone, as the state's
// depth_below_transducer is) and MWV's true wind (no member); it keeps MWD's speed only from
// the m/s field, as the state does where that field is given (the log always gives it).
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/lines.h>
#include <nmea/vessel.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_seed.h"

namespace {

std::string read_data(const std::string& name) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// gpsd's members, each with the decimals gpsd prints it with.
struct Member {
  const char* name;
  double scale;  // 10^decimals
};
const Member kMembers[] = {{"depth", 1e3},  {"magtrack", 1e4}, {"wangler", 10}, {"wspeedr", 10},
                           {"wanglet", 10}, {"wanglem", 10},   {"wspeedt", 10}};

using Series = std::map<std::string, std::vector<long long>>;

void add(Series& series, const char* member, double value, double scale) {
  const long long v = std::llround(value * scale);
  std::vector<long long>& values = series[member];
  if (values.empty() || values.back() != v) values.push_back(v);
}

// The state's values after each line of the log.
struct State {
  nmea_vessel vessel;
  double magtrack = NAN;  // the latest of HDG's sensor heading and VTG's magnetic course
  Series series;
};

void hear(void* context, const nmea_line* line) {
  auto* state = static_cast<State*>(context);
  if (line->sentence == nullptr) return;
  const nmea_sentence& s = *line->sentence;
  nmea_vessel_merge(&state->vessel, &s);
  if (s.kind == NMEA_KIND_HDG && (s.as.hdg.present & NMEA_HDG_SENSOR) != 0) {
    state->magtrack = s.as.hdg.sensor_heading;
  }
  if (s.kind == NMEA_KIND_VTG && (s.as.vtg.present & NMEA_HAS_COURSE_MAGNETIC) != 0) {
    state->magtrack = s.as.vtg.course_magnetic;
  }
  const nmea_vessel& v = state->vessel;
  const auto put = [&](const char* member, const nmea_reading& r) {
    for (const Member& m : kMembers) {
      if (r.kind != 0 && std::string(m.name) == member)
        add(state->series, member, r.value, m.scale);
    }
  };
  put("depth", v.depth_below_transducer);
  if (!std::isnan(state->magtrack)) add(state->series, "magtrack", state->magtrack, 1e4);
  put("wangler", v.apparent_wind_angle);
  put("wspeedr", v.apparent_wind_speed);
  put("wanglet", v.wind_direction_true);
  put("wanglem", v.wind_direction_magnetic);
  put("wspeedt", v.wind_speed);
}

bool subsequence(const std::vector<long long>& of, const std::vector<long long>& in) {
  std::size_t at = 0;
  for (const long long v : of) {
    while (at < in.size() && in[at] != v) ++at;
    if (at == in.size()) return false;
    ++at;
  }
  return true;
}

// gpsd's and the library's values of `text` compared: how many distinct values of gpsd's.
std::size_t compare(const std::string& text) {
  char name[] = "/tmp/nmeakit-marine-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return 0;
  FILE* file = fdopen(fd, "w");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  Series gpsd;
  if (FILE* out = popen(("gpsdecode < " + std::string(name) + " 2>/dev/null").c_str(), "r")) {
    char line[8192];
    while (std::fgets(line, sizeof line, out)) {
      const nlohmann::json report = nlohmann::json::parse(line, nullptr, false);
      if (report.is_discarded() || report.value("class", "") != "TPV") continue;
      for (const Member& m : kMembers) {
        if (report.contains(m.name)) add(gpsd, m.name, report[m.name].get<double>(), m.scale);
      }
    }
    pclose(out);
  }
  std::remove(name);
  EXPECT_FALSE(gpsd.empty()) << "gpsdecode reported nothing";

  State state;
  nmea_vessel_init(&state.vessel);
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_feed_lines(&reader, text.data(), static_cast<int>(text.size()), hear, &state);

  std::size_t compared = 0;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    const std::vector<long long>& theirs = gpsd[m.name];
    EXPECT_GT(theirs.size(), 10u) << "gpsd reported too few to compare";
    EXPECT_TRUE(subsequence(theirs, state.series[m.name]));
    compared += theirs.size();
  }
  return compared;
}

#define NMEA_NEED_GPSDECODE()                                                       \
  do {                                                                              \
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {                 \
      if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) FAIL() << "no gpsdecode"; \
      GTEST_SKIP() << "gpsdecode is not installed";                                 \
    }                                                                               \
  } while (false)

}  // namespace

TEST(GpsdMarine, EveryInstrumentValueGpsdReportsTheStateHeld) {
  NMEA_NEED_GPSDECODE();
  const std::size_t compared = compare(read_data("marine/bundg_zeus_9.log"));
  std::printf("gpsdecode on the plotter's log: %zu distinct instrument values compared\n",
              compared);
}

// The plotter's log with each depth, wind and heading sentence written again by the library from
// a record of random values: gpsd reads from them the values the library reads back.
TEST(GpsdMarine, ReadsTheWrittenSentences) {
  NMEA_NEED_GPSDECODE();
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 rng(seed);
  const auto tenths = [&](int most) {
    return static_cast<double>(std::uniform_int_distribution<int>(0, most * 10)(rng)) / 10;
  };
  std::stringstream in(read_data("marine/bundg_zeus_9.log"));
  std::string text;
  int rewritten = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    nmea_sentence s;
    if (nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, 0) == NMEA_READ_OK) {
      bool made = true;
      switch (s.kind) {
        case NMEA_KIND_DBT: s.as.depth = {tenths(99), 0, 0, 0, NMEA_DEPTH}; break;
        case NMEA_KIND_HDG: s.as.hdg.sensor_heading = tenths(359); break;
        case NMEA_KIND_MWV:
          s.as.mwv.angle = tenths(359);
          s.as.mwv.as_sent = tenths(40);
          break;
        case NMEA_KIND_MWD:
          s.as.mwd = {tenths(359), tenths(359), tenths(20),
                      0,           0,           NMEA_MWD_TRUE | NMEA_MWD_MAGNETIC | NMEA_MWD_SPEED};
          break;
        default: made = false;
      }
      char out[NMEA_READ_MAX + 3];
      const int n = made ? nmea_write_sentence(out, sizeof out, &s) : 0;
      if (n > 2) {
        line.assign(out, static_cast<std::size_t>(n - 2));
        ++rewritten;
      }
    }
    text += line + "\r\n";
  }
  EXPECT_GT(rewritten, 2000);
  const std::size_t compared = compare(text);
  std::printf("gpsdecode on %d written sentences: %zu distinct values compared\n", rewritten,
              compared);
}
