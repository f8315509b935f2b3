// Every shared receiver log through gpsd 3.22's own decoder and through nmeakit's
// multi-constellation state, sentence by sentence: after each sentence that made gpsd report,
// its TPV and SKY are compared with the state. gpsdecode (gpsd-clients) runs gpsd's NMEA driver
// over the log and, with -v, echoes each sentence before the reports it caused, which ties
// every report to its sentence. A difference is allowed only where gpsd applies a policy of
// its own; each such reason is listed below. Any other difference fails the test.
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/sentences.h>

#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "gpsd_ids.h"

namespace {

using nmea_test::gpsd_id;
using nmea_test::GpsdId;

using nlohmann::json;

// Why a difference from gpsd is allowed.
enum Allowed {
  kRollover,      // gpsd moves dates before 2017 forward by 1024 weeks (GPS week rollover)
  kDerivedSpeed,  // gpsd derives a speed from successive positions where no sentence gave one
  kDerivedTrack,  // and a track
  kZeroForEmpty,  // gpsd reports an empty elevation, azimuth or SNR as 0
  kDerivedMode,   // gpsd decides the mode itself where the cycle had no GSA, or from GGA
  kDroppedUsed,   // gpsd keeps the used satellites of only some of a cycle's GSA
  kCycleStart,    // gpsd forgets every satellite at the first GSV of a cycle
  kAllowedCount
};
// Indexed by Allowed, so the strings must keep the order of the enumerators. The final legend
// numbers them from 1: allowed1 is kRollover.
constexpr const char* kAllowedReasons[kAllowedCount] = {
    "gpsd moves the date forward by 1024 weeks (its week-rollover guess)",
    "gpsd derives a speed from successive positions; no sentence of the epoch gave one",
    "gpsd derives a track from successive positions; no sentence of the epoch gave one",
    "gpsd reports an empty elevation, azimuth or SNR (a signal not tracked) as 0; nmeakit "
    "leaves it absent",
    "gpsd decides the fix mode itself: 3D from GGA's altitude whatever GSA says, or from "
    "RMC's status in a cycle without GSA",
    "gpsd drops the used flags of some GSA of a cycle (telit: GNGSA of system IDs 1 and 3); "
    "nmeakit keeps each constellation's GSA",
    "gpsd forgets the sky at the first GSV of a cycle; nmeakit keeps each group until its next "
    "set (or two epochs without one)",
};

// The result of one log: the sentences merged, the reports seen, the values compared, the
// differences excused under each reason, and the text of those that were not.
struct Tally {
  int sentences = 0, reports = 0, compared = 0;
  int allowed[kAllowedCount] = {};
  std::vector<std::string> faults;
};

// Days from 1970-01-01 of a civil date.
long days_of(int y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Days since 1 March: March counts as month 0 and gives 0 for its first day, January as month 10
  // and gives 306 for its first.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The offset makes 1970-01-01 day 0: era 4 gives 584388, the day within the era is 135080, and
  // their sum is 719468.
  return era * 146097 + doe - 719468;
}

// The state of nmeakit, and in which fix epoch each value was last given.
struct Ours {
  nmea_gnss g;
  // All bits set stands for "not given yet", so that a fresh state does not appear to have
  // received these values in its first epoch.
  unsigned speed_epoch = ~0u, course_epoch = ~0u, gsa_mode_epoch = ~0u, altitude_epoch = ~0u;
  unsigned listed_epoch = ~0u;
  std::vector<int> listed;  // the satellite numbers that this epoch's GSA listed
  // Merges one line of the log; a line the library cannot read changes nothing. The epoch is taken
  // after the merge, because the sentence itself may have begun a new one.
  void take(const std::string& line) {
    nmea_sentence s;
    if (nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, 0) != NMEA_READ_OK) {
      return;
    }
    nmea_gnss_merge(&s, &g);
    const unsigned epoch = g.reading.epoch;
    // Whether this sentence really supplied the value: the field must be present and the sentence
    // must not declare itself invalid, which RMC does by a status other than A and VTG by mode N.
    const auto gave = [&](unsigned long long bits) {
      switch (s.kind) {
        case NMEA_KIND_RMC: return (s.as.rmc.present & bits) != 0 && s.as.rmc.status == 'A';
        case NMEA_KIND_VTG: return (s.as.vtg.present & bits) != 0 && s.as.vtg.mode != 'N';
        default: return false;
      }
    };
    // A VTG that fills only the km/h field still counts as having given a speed.
    if (gave(NMEA_HAS_SPEED) || (s.kind == NMEA_KIND_VTG && gave(NMEA_HAS_SPEED_KMH))) {
      speed_epoch = epoch;
    }
    if (gave(NMEA_HAS_COURSE)) course_epoch = epoch;
    if (s.kind == NMEA_KIND_GSA && (s.as.gsa.present & NMEA_HAS_FIX_MODE)) gsa_mode_epoch = epoch;
    if (s.kind == NMEA_KIND_GGA && (s.as.gga.present & NMEA_HAS_ALTITUDE)) altitude_epoch = epoch;
    if (s.kind == NMEA_KIND_GSA) {
      // The first GSA of an epoch empties the list and later ones add to it, so with a GSA per
      // constellation it ends up holding them all. An ID of 0 is an empty slot.
      if (listed_epoch != epoch) listed.clear();
      listed_epoch = epoch;
      for (const int id : s.as.gsa.ids) {
        if (id != 0) listed.push_back(id);
      }
    }
  }
  // The state keeps several modes and gpsd reports one, so the highest is taken: 1, 3 and 2 give
  // 3.
  int mode() const {
    int mode = 0;
    for (const unsigned char m : g.fix_mode) mode = std::max(mode, static_cast<int>(m));
    return mode;
  }
};

// Sorts the differences of a single report into allowed ones and faults. It holds references to
// the tally and to the sentence last echoed, so both must outlive it.
class Comparison {
 public:
  Comparison(Tally& tally, const std::string& line) : tally_(tally), line_(line) {}
  void allow(Allowed why) { ++tally_.allowed[why]; }
  void fault(const std::string& what) {
    // At most 20 faults are kept per log, which bounds the output; one is enough to fail the test.
    if (tally_.faults.size() < 20) tally_.faults.push_back(what + " after " + line_);
  }
  // A number of gpsd's against nmeakit's, to `tolerance` (gpsd rounds what it prints).
  void number(const char* name, const json& report, const char* key, bool known, double ours,
              double tolerance) {
    // What gpsd does not report is not compared, so a value that only nmeakit has passes here. The
    // reverse is a fault.
    if (!report.contains(key)) return;
    ++tally_.compared;
    if (!known)
      return fault(std::string(name) + ": gpsd has " + report[key].dump() + ", nmeakit none");
    const double theirs = report[key].get<double>();
    if (std::fabs(theirs - ours) > tolerance) {
      std::ostringstream out;
      out.precision(12);
      out << name << ": gpsd " << theirs << ", nmeakit " << ours;
      fault(out.str());
    }
  }

 private:
  Tally& tally_;
  const std::string& line_;
};

void compare_tpv(const json& tpv, const Ours& ours, Comparison& c, Tally& t) {
  const nmea_gnss& g = ours.g;
  if (tpv.contains("time")) {
    const std::string time = tpv["time"];
    ++t.compared;
    // Cuts the fields out by position: in 2024-05-06T07:08:09.250Z the hour starts at 11, the
    // second at 17 and the milliseconds at 20. Without a fraction they are 0.
    const int year = std::stoi(time.substr(0, 4)), month = std::stoi(time.substr(5, 2));
    const int day = std::stoi(time.substr(8, 2)), hour = std::stoi(time.substr(11, 2));
    const int minute = std::stoi(time.substr(14, 2)), second = std::stoi(time.substr(17, 2));
    const int ms = time.size() > 20 && time[19] == '.' ? std::stoi(time.substr(20, 3)) : 0;
    // The date is looked at only when the time of day agrees, so one wrong time is not reported
    // twice.
    if (!(g.present & NMEA_HAS_TIME) || g.time.hour != hour || g.time.minute != minute ||
        g.time.second != second || g.time.millisecond != ms) {
      c.fault("time of day: gpsd " + time);
    } else if ((g.present & NMEA_HAS_DATE) &&
               (g.date.year != year || g.date.month != month || g.date.day != day)) {
      const long apart = days_of(year, month, day) - days_of(g.date.year, g.date.month, g.date.day);
      // 1024 weeks are 7168 days, the distance from 1980-01-06 to 1999-08-22. Any whole multiple
      // is allowed; zero cannot occur, as the dates are known to differ here.
      if (apart % (1024 * 7) == 0) {
        c.allow(kRollover);
      } else {
        c.fault("date: gpsd " + time);
      }
    }
  }
  const bool position = (g.present & NMEA_HAS_POSITION) != 0;
  // 5e-9 of a degree of latitude is about half a millimetre on the ground.
  c.number("latitude", tpv, "lat", position, g.latitude, 5e-9);
  c.number("longitude", tpv, "lon", position, g.longitude, 5e-9);
  c.number("altitude", tpv, "altMSL", (g.present & NMEA_HAS_ALTITUDE) != 0, g.altitude, 5e-4);
  const unsigned epoch = g.reading.epoch;
  // If no sentence of the current epoch gave a speed, the one in the state is older and gpsd's is
  // its own estimate. Comparing them would mean nothing, so the case is only tallied. The track
  // below is treated alike.
  if (tpv.contains("speed") && ours.speed_epoch != epoch) {
    c.allow(kDerivedSpeed);
  } else {
    c.number("speed", tpv, "speed", (g.present & NMEA_HAS_SPEED) != 0, g.speed, 5e-4);
  }
  if (tpv.contains("track") && ours.course_epoch != epoch) {
    c.allow(kDerivedTrack);
  } else {
    c.number("track", tpv, "track", (g.present & NMEA_HAS_COURSE) != 0, g.course, 5e-4);
  }
  if (tpv.contains("mode")) {
    ++t.compared;
    const int theirs = tpv["mode"];
    const bool no_fix = (g.present & NMEA_HAS_QUALITY) && g.quality == 0;
    // A GGA quality of 0 means no fix, which is mode 1 whatever the GSA sentences say.
    const int mine = no_fix ? 1 : ours.mode();
    if (theirs != mine) {
      const bool from_altitude = theirs == 3 && ours.altitude_epoch == epoch;
      // A different mode is excused when no GSA gave one in this epoch, when no quality is known,
      // or when gpsd says 3D and a GGA brought an altitude. With gpsd at 3 and nmeakit at 2, the
      // altitude alone decides between allowed and fault if the other two are known.
      if (ours.gsa_mode_epoch != epoch || !(g.present & NMEA_HAS_QUALITY) || from_altitude) {
        c.allow(kDerivedMode);
      } else {
        c.fault("mode: gpsd " + std::to_string(theirs) + ", nmeakit " + std::to_string(mine));
      }
    }
  }
}

void compare_sky(const json& sky, const Ours& ours, Comparison& c, Tally& t) {
  const nmea_gnss& g = ours.g;
  // The tolerance is half of the second decimal.
  c.number("PDOP", sky, "pdop", (g.present & NMEA_HAS_PDOP) != 0, g.pdop, 5e-3);
  c.number("HDOP", sky, "hdop", (g.present & NMEA_HAS_HDOP) != 0, g.hdop, 5e-3);
  c.number("VDOP", sky, "vdop", (g.present & NMEA_HAS_VDOP) != 0, g.vdop, 5e-3);
  if (!sky.contains("satellites")) return;
  // Keyed by gpsd's numbering, so that satellites of both sides can be looked up directly. The
  // pointers lead into the state, which does not change during the comparison.
  std::map<GpsdId, const nmea_gnss_satellite*> mine;
  for (int i = 0; i < g.satellite_count; ++i) mine[gpsd_id(g.satellites[i])] = &g.satellites[i];
  std::map<GpsdId, bool> seen;
  for (const json& s : sky["satellites"]) {
    // A report without a sigid is taken as signal 0.
    const GpsdId id{s["gnssid"], s["svid"], s.value("sigid", 0)};
    const std::string name = "satellite " + std::to_string(id.gnssid) + ":" +
                             std::to_string(id.svid) + " signal " + std::to_string(id.sigid);
    t.compared += 5;
    const auto found = mine.find(id);
    if (found == mine.end()) {
      c.fault(name + ": gpsd lists it, nmeakit does not");
      continue;
    }
    seen[id] = true;
    const nmea_gnss_satellite& m = *found->second;
    // Checks both directions, unlike Comparison::number: a value that only nmeakit has is a fault
    // too. Where only gpsd has one, 0 is allowed as its way of writing an empty field. Two present
    // values must be exactly equal.
    const auto value = [&](const char* key, int flag, int v) {
      if (!s.contains(key)) {
        if (m.flags & flag) c.fault(name + ": nmeakit has " + key + ", gpsd none");
        return;
      }
      const double theirs = s[key];
      if (!(m.flags & flag)) {
        if (theirs == 0) return c.allow(kZeroForEmpty);
        return c.fault(name + ": gpsd has " + key + ", nmeakit none");
      }
      if (theirs != v)
        c.fault(name + ": " + key + " gpsd " + s[key].dump() + ", nmeakit " + std::to_string(v));
    };
    value("el", NMEA_SAT_ELEVATION, m.elevation);
    value("az", NMEA_SAT_AZIMUTH, m.azimuth);
    value("ss", NMEA_SAT_SNR, m.snr);
    const bool used = (m.flags & NMEA_SAT_USED) != 0;
    if (s.value("used", false) != used) {
      const bool listed =
          ours.listed_epoch == g.reading.epoch &&
          std::find(ours.listed.begin(), ours.listed.end(), m.id) != ours.listed.end();
      // Excused in one direction only: nmeakit says used and a GSA of this very epoch listed the
      // number. A satellite that gpsd alone calls used is a fault.
      if (used && listed) {
        c.allow(kDroppedUsed);
      } else {
        c.fault(name + ": used");
      }
    }
  }
  for (const auto& [id, sat] : mine) {
    // The satellite keeps only the low byte of its epoch, so the counter is cut the same way
    // before comparing: epoch 300 is stored as 44. Satellites last refreshed in an earlier epoch
    // are excused; one from the current epoch that gpsd lacks is a fault.
    if (!seen.count(id) && sat->epoch != static_cast<unsigned char>(g.reading.epoch)) {
      c.allow(kCycleStart);  // its group has not come again in this epoch yet
    } else if (!seen.count(id)) {
      c.fault("satellite " + std::to_string(id.gnssid) + ":" + std::to_string(id.svid) +
              " signal " + std::to_string(id.sigid) + ": nmeakit lists it, gpsd does not");
    }
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Dropping the CR here makes a sentence of the log equal to gpsdecode's echo of it, which
    // compare_log relies on.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string gpsdecode(const std::filesystem::path& log) {
  const std::string command = "gpsdecode -v < '" + log.string() + "' 2>/dev/null";
  // pclose as the deleter ends the pipe and waits for gpsdecode on return.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
    out.append(chunk, n);
  return out;
}

// Walks through gpsdecode's output in order. An echoed sentence brings nmeakit's state up to that
// point of the log, and the reports that follow are compared with the state as it then stands.
Tally compare_log(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> sentences = lines_of(text.str());
  auto ours = std::make_unique<Ours>();
  // The state must be initialised before the first merge.
  nmea_gnss_init(&ours->g);
  Tally tally;
  std::size_t next = 0;  // the first sentence not merged yet
  std::string last;
  for (const std::string& out : lines_of(gpsdecode(log))) {
    const bool report =
        out.rfind("{\"class\":\"TPV\"", 0) == 0 || out.rfind("{\"class\":\"SKY\"", 0) == 0;
    if (!report) {
      // An echoed sentence: nmeakit takes every line up to it too.
      std::size_t at = next;
      while (at < sentences.size() && sentences[at] != out) ++at;
      // `next` stays where it is, so an unknown line does not disturb the search for the following
      // echo.
      if (at == sentences.size()) continue;  // something gpsd printed that is not in the log
      for (; next <= at; ++next) {
        ours->take(sentences[next]);
        ++tally.sentences;
      }
      last = out;
      continue;
    }
    ++tally.reports;
    std::size_t used = 0;
    // With exceptions off, a malformed report comes back as discarded and does not end the test.
    const json j = json::parse(out.begin(), out.end(), nullptr, false, false);
    (void)used;
    if (j.is_discarded()) continue;
    Comparison c(tally, last);
    if (j["class"] == "TPV") compare_tpv(j, *ours, c, tally);
    if (j["class"] == "SKY") compare_sky(j, *ours, c, tally);
  }
  return tally;
}

bool have_gpsdecode() { return std::system("command -v gpsdecode >/dev/null 2>&1") == 0; }

TEST(GpsdLogs, EveryLogAgreesSentenceBySentence) {
  if (!have_gpsdecode()) {
    // Setting this variable turns a missing gpsdecode from a skip into a failure, for machines
    // where the comparison has to run.
    if (std::getenv("NMEAKIT_REQUIRE_GPSD") != nullptr) FAIL() << "no gpsdecode";
    GTEST_SKIP() << "gpsd-clients (gpsdecode) is not installed";
  }
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(NMEA_TEST_DATA_DIR)) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the table the same from run to run.
  std::sort(logs.begin(), logs.end());
  // Keeps a log that was lost, or a wrong directory, from passing unnoticed.
  ASSERT_EQ(logs.size(), 12u);
  std::printf("%-22s %9s %7s %8s", "log", "sentences", "reports", "compared");
  for (int a = 0; a < kAllowedCount; ++a) std::printf(" allowed%d", a + 1);
  std::printf(" faults\n");
  for (const auto& log : logs) {
    SCOPED_TRACE(log.filename().string());
    const Tally t = compare_log(log);
    std::printf("%-22s %9d %7d %8d", log.filename().string().c_str(), t.sentences, t.reports,
                t.compared);
    for (const int a : t.allowed) std::printf(" %8d", a);
    std::printf(" %6zu\n", t.faults.size());
    // A log for which gpsd reports nothing would otherwise pass without any comparison.
    EXPECT_GT(t.reports, 0);
    // ADD_FAILURE does not return, so the remaining faults and logs are still shown.
    for (const std::string& fault : t.faults) ADD_FAILURE() << fault;
  }
  for (int a = 0; a < kAllowedCount; ++a) std::printf("allowed%d: %s\n", a + 1, kAllowedReasons[a]);
}

}  // namespace
