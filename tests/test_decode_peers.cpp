// nmea-decode against its peers, run here: gpsd 3.22's gpsdecode (-j, -u -j) member by member
// on every shared log, gpsd's AIS sample and random AIS messages of every type; gpsbabel 1.8.0's
// GPX point by point, with each of its errors tested against the sentences themselves.
#include <gtest/gtest.h>
#include <nmea/ais.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ais_random.h"
#include "decode_run.h"
#include "processes.h"
#include "test_seed.h"

using nlohmann::json;
using nmea_test::decode;
using nmea_test::lines_of;
using nmea_test::shell;
using nmea_test::TempFile;

namespace {

const std::string kLogs = NMEA_TEST_DATA_DIR;
const std::string kShared = NMEA_TEST_SHARED_DATA_DIR;

const char* const kLogNames[] = {"beidou-gb.log",  "bn-9015.log",          "bu353-glonass.log",
                                 "garmin-10x.log", "gr8013-w.log",         "magellan-ec10.log",
                                 "nl2008u.log",    "skytraq-fixB.log",     "telit-pls83-w.log",
                                 "tn200.log",      "ublox-f9p-hpnmea.log", "ublox-lea-4h.log"};

bool need(const char* program) {
  if (nmea_test::on_path(program)) return true;
  if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) {
    ADD_FAILURE() << program << " is required (NMEAKIT_REQUIRE_GPSD) but not installed";
  }
  return false;
}

// One report, with the decimals that each number was printed with.
struct Report {
  json value;
  std::map<std::string, int> decimals;
};

std::vector<Report> reports_of(const std::string& text) {
  static const std::regex kNumber("\"(\\w+)\":-?\\d+(?:\\.(\\d+))?");
  std::vector<Report> out;
  for (const std::string& line : lines_of(text)) {
    if (line.empty() || line[0] != '{') continue;
    Report r{json::parse(line), {}};
    for (std::sregex_iterator m(line.begin(), line.end(), kNumber), end; m != end; ++m) {
      r.decimals[(*m)[1]] = static_cast<int>((*m)[2].length());
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Members of gpsd's TPV and SKY that no sentence gives: gpsd's error estimates from its own
// range error model (ept, epx, epy, epv, eph, eps, epc, epd, sep), what it derives from
// successive fixes (climb, velN, velE, velD), the DOPs it computes from the satellites'
// positions (xdop, ydop, tdop, gdop), and its magnetic model's variation and magnetic track
// (magvar, magtrack; nmea-decode gives them only as RMC, HDG and VTG send them).
const std::set<std::string> kGpsdOwn = {
    "ept",  "epx",  "epy",  "epv",  "eph",  "eps",  "epc",  "epd",    "sep",     "climb",
    "velN", "velE", "velD", "xdop", "ydop", "tdop", "gdop", "magvar", "magtrack"};

// Why a value of gpsd's is allowed to be missing from nmea-decode's reports.
enum Allowed {
  kRollover,     // gpsd moves dates before 2017 forward by 1024 weeks (its week-rollover guess)
  kDerived,      // gpsd derives a speed or track from successive positions, with more decimals
                 // than any sentence gave, where the epoch gave none
  kAltitude2D,   // gpsd reports the altitude of a 2D fix or of none; nmea-decode of a 3D fix
  kDerivedMode,  // gpsd decides the mode itself from GGA's altitude, whatever GSA said
  kGeoidModel,   // gpsd's own geoid model fills a GGA's empty separation
  kCycleStart,   // gpsd forgets the sky at the first GSV of a cycle, and drops some GSA's used
                 // flags (nSat, uSat of telit-pls83-w)
  kGgaUsed,      // gpsd's uSat is GGA's count in a SKY without satellites; nmea-decode counts
                 // the satellites GSA lists
  kAllowedCount
};

// Where each reason applies: the log, the class and the member.
struct AllowedCase {
  const char* log;
  const char* cls;
  const char* member;
  Allowed why;
};
constexpr AllowedCase kAllowedCases[] = {
    {"beidou-gb.log", "TPV", "speed", kDerived},
    {"bn-9015.log", "TPV", "speed", kDerived},
    {"garmin-10x.log", "TPV", "speed", kDerived},
    {"garmin-10x.log", "TPV", "altHAE", kAltitude2D},
    {"garmin-10x.log", "TPV", "altMSL", kAltitude2D},
    {"garmin-10x.log", "TPV", "alt", kAltitude2D},
    {"telit-pls83-w.log", "TPV", "altHAE", kAltitude2D},
    {"telit-pls83-w.log", "TPV", "altMSL", kAltitude2D},
    {"telit-pls83-w.log", "TPV", "alt", kAltitude2D},
    {"telit-pls83-w.log", "SKY", "nSat", kCycleStart},
    {"telit-pls83-w.log", "SKY", "uSat", kCycleStart},
    {"ublox-lea-4h.log", "TPV", "mode", kDerivedMode},
    {"ublox-lea-4h.log", "TPV", "altHAE", kAltitude2D},
    {"ublox-lea-4h.log", "TPV", "altMSL", kAltitude2D},
    {"ublox-lea-4h.log", "TPV", "alt", kAltitude2D},
    {"bundg_zeus_9.log", "TPV", "track", kDerived},
    {"bundg_zeus_9.log", "TPV", "speed", kDerived},
    {"bundg_zeus_9.log", "TPV", "geoidSep", kGeoidModel},
    {"bundg_zeus_9.log", "SKY", "uSat", kGgaUsed},
};

bool allowed(const std::string& log, const std::string& cls, const std::string& member) {
  for (const AllowedCase& a : kAllowedCases) {
    if (log == a.log && cls == a.cls && member == a.member) return true;
  }
  return false;
}

// 1024 weeks earlier, for gpsd's rolled-over times.
std::string unrolled(const std::string& time) {
  std::tm t = {};
  if (time.size() < 19 || strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &t) == nullptr) return time;
  std::time_t seconds = timegm(&t) - 1024LL * 7 * 86400;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", gmtime_r(&seconds, &t));
  return text + time.substr(19);
}

struct Value {
  json value;
  int decimals;
};

bool same(const json& ours, const Value& gpsd) {
  if (ours == gpsd.value) return true;
  if (!ours.is_number() || !gpsd.value.is_number() || gpsd.value.is_boolean()) return false;
  return std::fabs(ours.get<double>() - gpsd.value.get<double>()) <=
         0.5 * std::pow(10.0, -gpsd.decimals) + 1e-9;
}

// Each member's values of `cls`, consecutive repeats taken once.
std::map<std::string, std::vector<Value>> members_of(const std::vector<Report>& reports,
                                                     const std::string& cls) {
  std::map<std::string, std::vector<Value>> members;
  for (const Report& r : reports) {
    if (r.value.value("class", "") != cls) continue;
    for (const auto& [name, value] : r.value.items()) {
      if (name == "class" || name == "device" || name == "satellites" || name == "nmeakit")
        continue;
      std::vector<Value>& seq = members[name];
      if (seq.empty() || seq.back().value != value) {
        const auto d = r.decimals.find(name);
        seq.push_back({value, d == r.decimals.end() ? 0 : d->second});
      }
    }
  }
  return members;
}

// gpsd reports once a cycle where nmea-decode reports after every sentence: every value gpsd
// gave, in its order, must be among nmea-decode's values in the same order (a subsequence), at
// gpsd's printed precision.
TEST(DecodeGpsd, JsonOfEveryLogHasGpsdsValues) {
  if (!need("gpsdecode")) return;
  std::vector<std::string> paths;
  for (const char* name : kLogNames) paths.push_back(kLogs + "/" + name);
  paths.push_back(kShared + "/marine/bundg_zeus_9.log");
  int compared = 0, allowed_missing = 0;
  for (const std::string& path : paths) {
    const std::string log = path.substr(path.rfind('/') + 1);
    SCOPED_TRACE(log);
    const auto gpsd = reports_of(shell("gpsdecode -j < " + path).out);
    const auto ours = reports_of(decode({"--json-per", "sentence", path}).out);
    ASSERT_FALSE(gpsd.empty());
    for (const char* cls : {"TPV", "SKY"}) {
      const auto theirs = members_of(gpsd, cls);
      const auto mine = members_of(ours, cls);
      for (const auto& [member, values] : theirs) {
        if (kGpsdOwn.count(member) != 0) continue;
        const auto found = mine.find(member);
        const std::vector<Value> empty;
        const std::vector<Value>& ours_values = found == mine.end() ? empty : found->second;
        std::size_t at = 0;
        for (const Value& v : values) {
          ++compared;
          Value wanted = v;
          std::size_t j = at;
          const auto match = [&](const Value& w) {
            for (j = at; j < ours_values.size() && !same(ours_values[j].value, w); ++j) {
            }
            return j < ours_values.size();
          };
          if (match(wanted)) {
            at = j;
            continue;
          }
          if (member == "time" &&
              (wanted.value = unrolled(v.value.get<std::string>()), match(wanted))) {
            at = j;  // kRollover
            ++allowed_missing;
            continue;
          }
          if (allowed(log, cls, member)) {
            ++allowed_missing;
            continue;
          }
          ADD_FAILURE() << cls << "." << member << ": gpsd's " << v.value.dump()
                        << " is not among nmea-decode's values after the last one matched";
        }
      }
    }
    // Every satellite gpsd saw, with its elevation, azimuth and signal (where gpsd had them:
    // it reports an empty one as 0), is one nmea-decode reported.
    std::set<std::string> seen;
    const auto key = [](const json& s, bool with_values) {
      std::string k = std::to_string(s.value("gnssid", -1)) + "/" +
                      std::to_string(s.value("svid", 0)) + "/" +
                      std::to_string(s.value("sigid", 0));
      if (with_values) {
        for (const char* m : {"el", "az", "ss"}) k += "/" + std::to_string(s.value(m, 0.0));
      }
      return k;
    };
    for (const Report& r : ours) {
      for (const json& s : r.value.value("satellites", json::array())) seen.insert(key(s, true));
    }
    for (const Report& r : gpsd) {
      for (const json& s : r.value.value("satellites", json::array())) {
        if (s.value("el", 0.0) == 0 || s.value("az", 0.0) == 0 || s.value("ss", 0.0) == 0) continue;
        ++compared;
        EXPECT_EQ(seen.count(key(s, true)), 1u) << "gpsd's satellite " << s.dump();
      }
    }
  }
  std::printf("gpsd: %d values compared, %d allowed differences\n", compared, allowed_missing);
}

// AIS members whose difference from gpsd 3.22 is allowed.
bool ais_allowed(const json& gpsd, const std::string& member) {
  const int type = gpsd.value("type", 0);
  const int dac = gpsd.value("dac", 0), fid = gpsd.value("fid", 0);
  // gpsd decodes these applications into members; nmea-decode gives their data raw.
  if (type == 6 && dac == 1) {
    for (const int f : {12, 14, 15, 16, 18, 20, 25, 28, 30, 32}) {
      if (fid == f) return true;
    }
  }
  if (type == 8 && dac == 1) {
    for (const int f : {13, 15, 17, 19, 27, 29}) {
      if (fid == f) return true;
    }
  }
  // gpsd 3.22 names the trends of 8:1/11 the wrong way round: IMO 236's 1 is decreasing.
  if (type == 8 && dac == 1 && fid == 11 && (member == "pressuretend" || member == "leveltrend")) {
    return gpsd.value(member, "") == "increasing" || gpsd.value(member, "") == "decreasing";
  }
  // gpsd 3.22 takes type 26's radio as 0 and copies its first bits into the data's last byte.
  if (type == 26 && (member == "radio" || member == "data")) return true;
  return false;
}

void compare_ais(const std::vector<std::string>& gpsd_lines,
                 const std::vector<std::string>& our_lines, int& compared, int& allowed) {
  ASSERT_EQ(gpsd_lines.size(), our_lines.size());
  for (std::size_t i = 0; i < gpsd_lines.size(); ++i) {
    const json g = json::parse(gpsd_lines[i]), o = json::parse(our_lines[i]);
    for (const auto& [member, value] : g.items()) {
      if (member == "device") continue;
      ++compared;
      const bool equal =
          o.contains(member) &&
          (o[member] == value || (value.is_number_float() && o[member].is_number() &&
                                  std::fabs(o[member].get<double>() - value.get<double>()) < 1e-9));
      if (equal) continue;
      if (ais_allowed(g, member)) {
        ++allowed;
        continue;
      }
      ADD_FAILURE() << "message " << i + 1 << " (type " << g["type"] << ") ." << member << ": gpsd "
                    << value.dump() << ", nmea-decode "
                    << (o.contains(member) ? o[member].dump() : "none");
    }
    // nmea-decode's members are gpsd's: none of its own in AIS reports.
    for (const auto& [member, value] : o.items()) {
      if (!g.contains(member) && !ais_allowed(g, member) && member != "data") {
        ADD_FAILURE() << "message " << i + 1 << ": nmea-decode has ." << member << ", gpsd not";
      }
    }
  }
}

TEST(DecodeGpsd, AisJsonIsGpsds) {
  if (!need("gpsdecode")) return;
  const std::string sample = kShared + "/ais/sample.aivdm";
  int compared = 0, allowed = 0;
  for (const bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "-u -j" : "-j");
    const auto gpsd =
        lines_of(shell(std::string("gpsdecode ") + (unscaled ? "-u " : "") + "-j < " + sample).out);
    std::vector<std::string> args = {sample};
    if (unscaled) args.push_back("-u");
    compare_ais(gpsd, lines_of(decode(args).out), compared, allowed);
  }
  // Random messages of every type: every field's whole range, the values "not available"
  // among them.
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  nmea_test::RandomAis random(seed);
  std::string sentences;
  for (int i = 0; i < 2700; ++i) {
    nmea_ais m = random.message(1 + i % 27);
    char text[2048];
    nmea_ais_write_options options = {};
    options.sequence = i % 10;
    const int n = nmea_ais_write(text, sizeof text, &m, &options);
    if (n > 0) sentences.append(text, static_cast<std::size_t>(n));
  }
  TempFile file(sentences);
  for (const bool unscaled : {false, true}) {
    const auto gpsd = lines_of(
        shell(std::string("gpsdecode ") + (unscaled ? "-u " : "") + "-j < " + file.path()).out);
    std::vector<std::string> args = {file.path()};
    if (unscaled) args.push_back("-u");
    compare_ais(gpsd, lines_of(decode(args).out), compared, allowed);
  }
  std::printf("gpsd AIS: %d members compared, %d allowed differences\n", compared, allowed);
}

// A point of a GPX track.
struct Point {
  double lat, lon;
  std::string time;  // to the second, "" for none
  bool has_ele;
  double ele;
};

std::vector<Point> points_of(const std::string& gpx) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(gpx.c_str())) << "not well-formed GPX";
  std::vector<Point> out;
  for (const auto& node : doc.select_nodes("//trkpt")) {
    const pugi::xml_node p = node.node();
    std::string time = p.child_value("time");
    if (time.size() >= 19) time = time.substr(0, 19);
    out.push_back({p.attribute("lat").as_double(), p.attribute("lon").as_double(), time,
                   !p.child("ele").empty(), p.child("ele").text().as_double()});
  }
  return out;
}

// The positions the log's sentences give at each time of day (hhmmss), read here by hand.
std::map<std::string, std::vector<std::pair<double, double>>> sentence_positions(
    const std::string& path) {
  std::map<std::string, std::vector<std::pair<double, double>>> out;
  const auto degrees = [](const std::string& v, const std::string& h, int width) {
    const double d = std::stod(v.substr(0, width)) + std::stod(v.substr(width)) / 60;
    return h == "S" || h == "W" ? -d : d;
  };
  for (std::string line : lines_of(nmea_test::slurp(path))) {
    if (line.size() < 7 || line[0] != '$') continue;
    line = line.substr(0, line.find('*'));
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string s; std::getline(in, s, ',');) f.push_back(s);
    const std::string kind = f[0].substr(3);
    int t = -1, la = -1;
    if (kind == "GGA" || kind == "GNS") t = 1, la = 2;
    if (kind == "RMC") t = 1, la = 3;
    if (kind == "GLL") t = 5, la = 1;
    if (t < 0 || static_cast<int>(f.size()) <= la + 3 || f[t].size() < 6 || f[la].size() < 5 ||
        f[la + 2].size() < 6) {
      continue;
    }
    out[f[t].substr(0, 6)].push_back(
        {degrees(f[la], f[la + 1], 2), degrees(f[la + 2], f[la + 3], 3)});
  }
  return out;
}

bool near(double a, double b) { return std::fabs(a - b) < 2e-9; }

// Point by point against gpsbabel: the same fixes, times and positions; where gpsbabel's point
// differs, the sentences of the log say which one is right.
TEST(DecodeGpsbabel, GpxHasGpsbabelsPointsAndTheSentencesPositions) {
  if (!need("gpsbabel")) return;
  int same = 0, babel_wrong = 0, no_date = 0, babel_none = 0;
  for (const char* name : kLogNames) {
    SCOPED_TRACE(name);
    const std::string path = kLogs + "/" + name;
    TempFile gpx("", ".gpx");
    ASSERT_EQ(shell("gpsbabel -i nmea -f " + path + " -o gpx -F " + gpx.path()).status, 0);
    const std::vector<Point> babel = points_of(nmea_test::slurp(gpx.path()));
    const nmea_test::Ran ran = decode({"-f", "gpx", path});
    ASSERT_EQ(ran.status, 0);
    const std::vector<Point> ours = points_of(ran.out);
    const auto truth = sentence_positions(path);
    const auto said = [&](const Point& p) {
      if (p.time.size() < 19) return false;
      const std::string hms = p.time.substr(11, 2) + p.time.substr(14, 2) + p.time.substr(17, 2);
      const auto found = truth.find(hms);
      if (found == truth.end()) return false;
      for (const auto& [lat, lon] : found->second) {
        if (near(lat, p.lat) && near(lon, p.lon)) return true;
      }
      return false;
    };
    std::map<std::string, const Point*> by_time;
    for (const Point& p : ours) {
      if (!p.time.empty()) by_time[p.time] = &p;
    }
    for (const Point& b : babel) {
      const auto found = by_time.find(b.time);
      ASSERT_NE(found, by_time.end())
          << "gpsbabel's point at " << b.time << " is not nmea-decode's";
      const Point& o = *found->second;
      if (near(o.lat, b.lat) && near(o.lon, b.lon)) {
        ++same;
        continue;
      }
      // gpsbabel merged an RMC into the previous epoch's GGA: its position is not one the
      // sentences of its time gave, and nmea-decode's is.
      EXPECT_TRUE(said(o)) << "nmea-decode's point at " << o.time << " is no sentence's position";
      EXPECT_FALSE(said(b)) << "gpsbabel's point at " << b.time << " is a sentence's position";
      ++babel_wrong;
    }
    // The points gpsbabel makes none of: without a date, or of an epoch without GGA and RMC.
    std::set<std::string> babel_times;
    for (const Point& b : babel) babel_times.insert(b.time);
    for (const Point& o : ours) {
      if (babel_times.count(o.time) != 0) continue;
      if (o.time.empty()) {
        ++no_date;
        continue;
      }
      EXPECT_TRUE(said(o)) << "nmea-decode's point at " << o.time << " that gpsbabel has not";
      ++babel_none;
    }
  }
  std::printf(
      "gpsbabel: %d points the same, %d where gpsbabel is wrong, %d without a date, %d "
      "gpsbabel makes none of\n",
      same, babel_wrong, no_date, babel_none);
  EXPECT_GT(same, 50);
}

}  // namespace
