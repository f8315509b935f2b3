// --format stats: the counts of every line of an input, its time span and update rate, its
// satellites, fix modes and AIS traffic, and the first line of each kind of rejection.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formats.h"
#include "reports.h"

namespace nmea_decode {
namespace {

// Days from 1970-01-01 of a civil date.
long long days_of(int y, int m, int d) {
  // January and February count as months 11 and 12 of the year before, so a leap day falls at the
  // end of the shifted year and moves no month start. For 1970-01-01, y becomes 1969, era 4, yoe
  // 369 and doy 306, and the sum comes to 719468 - 719468 = 0.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is first lowered by 399 to land in the era
  // below it.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Days before a month, counted from March: March gives 2 / 5 = 0, April 155 / 5 = 31, May 308 /
  // 5 = 61.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// Indexed by a satellite's system number, so the order must follow the library's numbering. A
// system added there without a name here would leave a null pointer, which finish would turn into
// a std::string.
const char* const kSystemNames[NMEA_SYSTEMS] = {"unknown", "GPS",  "GLONASS", "Galileo",
                                                "BeiDou",  "QZSS", "NavIC",   "SBAS"};

// Gathers counts in line, ais and epoch and writes nothing until finish, which turns them into
// rows. Most counters are fixed arrays; memory grows only with distinct unread addresses, MMSIs,
// rejection reasons and the one sample line kept for a reason.
class StatsSink : public Sink {
 public:
  Needs needs() const override { return {true, false, true}; }
  explicit StatsSink(Output& out) : out_(out) {}

  void line(Decoder& d, const nmea_line& line) override {
    // The lines handed over, counted here: with --lines, the reader reads on to its chunk's end.
    if (line.result >= 0 && line.result < kResults) ++results_[line.result];
    // A tag_result below NMEA_READ_OK adds to neither count.
    if (line.tag_result == NMEA_READ_OK) ++tags_;
    if (line.tag_result > NMEA_READ_OK) ++bad_tags_;
    const char* why = rejection(line);
    // An empty reason means the line was not rejected. Only the first line of a reason is stored,
    // so later ones cost a lookup and no copy of their text.
    if (why[0] != '\0' && first_rejected_.find(why) == first_rejected_.end()) {
      first_rejected_[why] = {d.line_number(line),
                              line.text != nullptr ? std::string(line.text, line.length) : ""};
    }
    if (line.result == NMEA_READ_OK) {
      const nmea_sentence& s = *line.sentence;
      // Kind 0 and numbers outside the table are left out of the kinds, though the line still
      // counts as read.
      if (s.kind > 0 && s.kind < NMEA_KINDS) ++kinds_[s.kind];
      const char* t = s.talker;
      if (t[0] >= 'A' && t[0] <= 'Z' && t[1] >= 'A' && t[1] <= 'Z') {
        // Two capitals make one index in base 26: "GP" is 6 * 26 + 15 = 171, which finish takes
        // apart again with / and %.
        ++talkers_[(t[0] - 'A') * 26 + (t[1] - 'A')];
      } else {
        ++other_talkers_;
      }
    } else if (line.fields != nullptr && line.result != NMEA_READ_OK) {
      const char* text = nullptr;
      // Field 0 is the address. Its text comes with a length, and a line whose address is empty or
      // cannot be had is not listed under "not read".
      const int n = nmea_field_text(line.fields, 0, &text);
      if (n > 0) ++unread_[std::string(text, static_cast<std::size_t>(n))];
    }
  }
  void ais(Decoder&, const nmea_line&, const nmea_ais& m) override {
    // The table has 28 slots so that a type is its own index; slot 0 stays unused. A type outside
    // 1 to 27 is missing from the breakdown, but its MMSI is still noted.
    if (m.type > 0 && m.type < 28) ++ais_types_[m.type];
    mmsi_.insert(m.mmsi);
  }
  void epoch(Decoder& d) override {
    const nmea_gnss& g = d.gnss();
    // The mode is used as an index unchecked: fix_mode must stay within 0 to 3.
    ++modes_[fix_mode(g)];
    // Both bits are needed. An epoch with only a time cannot be placed on the time line, so it
    // adds to the modes and satellites but not to the span or rate.
    if ((g.present & (NMEA_HAS_DATE | NMEA_HAS_TIME)) == (NMEA_HAS_DATE | NMEA_HAS_TIME)) {
      const long long ms = (days_of(g.date.year, g.date.month, g.date.day) * 86400 +
                            g.time.hour * 3600 + g.time.minute * 60 + g.time.second) *
                               1000 +
                           g.time.millisecond;
      // The text is made now because the decoder's state will have moved on by the time finish
      // runs.
      if (dated_ == 0) {
        first_ = ms;
        iso_time(g, first_text_);
      }
      last_ = ms;
      // Only the raw date and time are kept for the latest epoch; formatting them waits for
      // finish, so it is done once and not at every epoch.
      last_gnss_date_ = g.date;
      last_gnss_time_ = g.time;
      ++dated_;
    }
    // Satellites, not signals: an epoch stamps each number once (the stamps spare clearing a
    // table an epoch).
    ++stamp_;
    int in_view[NMEA_SYSTEMS] = {}, used[NMEA_SYSTEMS] = {};
    const int count = std::min(g.satellite_count, NMEA_GNSS_MAX_SATELLITES);
    for (int i = 0; i < count; ++i) {
      const nmea_gnss_satellite& s = g.satellites[i];
      // System and id index the tables below, so a satellite outside them, such as one with id
      // 1024, is skipped.
      if (s.system >= NMEA_SYSTEMS || s.id < 0 || s.id >= kNumbers) continue;
      const bool is_used = (s.flags & NMEA_SAT_USED) != 0;
      unsigned& seen = stamps_[s.system][s.id];
      // An entry holds the epoch's stamp above and the used flag in bit 0: stamp 5 and used is 11,
      // and 11 >> 1 gives 5 back. A stamp from an earlier epoch does not match and so reads as not
      // yet seen. The stamp starts at 1, so the zeroed table matches nothing.
      if (seen >> 1 == stamp_) {
        // Another signal of a satellite counted: used where any of its signals is.
        if (is_used && !(seen & 1)) ++used[s.system], seen |= 1;
        continue;
      }
      seen = stamp_ << 1 | (is_used ? 1u : 0u);
      // Unlike the stamps, this set lasts for the whole input and gives the number of distinct
      // satellites.
      seen_[s.system][s.id] = true;
      ++in_view[s.system];
      used[s.system] += is_used;
    }
    for (int i = 0; i < NMEA_SYSTEMS; ++i) {
      // The two maxima are taken separately, so "in view" and "used" may come from different
      // epochs.
      most_in_view_[i] = std::max(most_in_view_[i], in_view[i]);
      most_used_[i] = std::max(most_used_[i], used[i]);
    }
  }
  void finish(Decoder& d) override {
    const nmea_ais_reader& a = d.ais_reader();
    row("input", d.source());
    row("bytes", std::to_string(d.bytes()));
    const long long rejected = results_[NMEA_READ_BAD_CHECKSUM] + results_[NMEA_READ_MALFORMED] +
                               results_[NMEA_READ_TOO_LONG];
    long long lines = 0;
    for (const long long n : results_) lines += n;
    row("lines", std::to_string(lines));
    row("  read", std::to_string(results_[NMEA_READ_OK]));
    row("  unknown kind", std::to_string(results_[NMEA_READ_UNKNOWN_KIND]));
    row("  proprietary", std::to_string(results_[NMEA_READ_PROPRIETARY]));
    row("  encapsulated", std::to_string(results_[NMEA_READ_ENCAPSULATED]));
    row("  rejected", std::to_string(rejected));
    row("    bad checksum", std::to_string(results_[NMEA_READ_BAD_CHECKSUM]));
    row("    malformed", std::to_string(results_[NMEA_READ_MALFORMED]));
    row("    too long", std::to_string(results_[NMEA_READ_TOO_LONG]));
    row("TAG blocks", std::to_string(tags_) + ", rejected " + std::to_string(bad_tags_));

    // The count goes first in the pair, as listed sorts on it.
    std::vector<std::pair<long long, std::string>> kinds;
    for (int k = 1; k < NMEA_KINDS; ++k) {
      if (kinds_[k] > 0) kinds.emplace_back(kinds_[k], nmea_kind_name(k));
    }
    row("kinds", listed(kinds));
    std::vector<std::pair<long long, std::string>> unread;
    for (const auto& [address, n] : unread_) unread.emplace_back(n, address);
    if (!unread.empty()) row("not read", listed(unread));
    std::vector<std::pair<long long, std::string>> talkers;
    for (int i = 0; i < 26 * 26; ++i) {
      if (talkers_[i] > 0) {
        talkers.emplace_back(talkers_[i], std::string{static_cast<char>('A' + i / 26),
                                                      static_cast<char>('A' + i % 26)});
      }
    }
    if (other_talkers_ > 0) talkers.emplace_back(other_talkers_, "(none)");
    row("talkers", listed(talkers));

    row("epochs", std::to_string(d.epochs()));
    if (dated_ > 0) {
      // The span runs from the first to the last dated epoch in input order, so it is negative if
      // the clock went back; the rate is then left out.
      const double span = static_cast<double>(last_ - first_) / 1000.0;
      char text[160];
      // iso_time takes a whole state, so one is built with just the date, the time and the two
      // bits that declare them.
      nmea_gnss last = {};
      last.present = NMEA_HAS_DATE | NMEA_HAS_TIME;
      last.date = last_gnss_date_;
      last.time = last_gnss_time_;
      char last_text[32];
      iso_time(last, last_text);
      std::snprintf(text, sizeof text, "%s to %s, %.3f s", first_text_, last_text, span);
      row("time", text);
      if (dated_ > 1 && span > 0) {
        // Epochs are counted but intervals divide the span: 11 epochs over 1 s are 10 intervals,
        // hence 10 Hz.
        std::snprintf(text, sizeof text, "%.3f Hz", static_cast<double>(dated_ - 1) / span);
        row("update rate", text);
      }
    }
    row("fix modes", "unknown " + std::to_string(modes_[0]) + ", no fix " +
                         std::to_string(modes_[1]) + ", 2D " + std::to_string(modes_[2]) + ", 3D " +
                         std::to_string(modes_[3]));
    std::string systems;
    for (int i = 0; i < NMEA_SYSTEMS; ++i) {
      if (seen_[i].none()) continue;
      if (!systems.empty()) systems += "; ";
      systems += std::string(kSystemNames[i]) + " " + std::to_string(seen_[i].count()) +
                 " seen, at most " + std::to_string(most_in_view_[i]) + " in view and " +
                 std::to_string(most_used_[i]) + " used";
    }
    row("satellites", systems.empty() ? "none" : systems);

    std::string types;
    for (int t = 1; t < 28; ++t) {
      if (ais_types_[t] == 0) continue;
      types +=
          (types.empty() ? "" : ", ") + std::to_string(t) + ": " + std::to_string(ais_types_[t]);
    }
    row("AIS messages",
        std::to_string(a.messages) + (types.empty() ? "" : " (by type " + types + ")"));
    row("AIS MMSI", std::to_string(mmsi_.size()));
    row("AIS not decoded", "bad length " + std::to_string(a.bad_length) + ", unknown type " +
                               std::to_string(a.unknown_type) + ", fragments lost " +
                               std::to_string(a.fragments_lost) + ", messages lost " +
                               std::to_string(a.messages_lost));
    // The map orders these rows by the text of the reason, not by line number.
    for (const auto& [why, first] : first_rejected_) {
      row("first " + why, "line " + std::to_string(first.first) + ": " + first.second);
    }
  }

 private:
  // Largest count first, equal counts by name, so the output does not depend on the order of
  // insertion: B 3, C 5, A 3 becomes "C 5, A 3, B 3". The vector is taken by value because it is
  // sorted here.
  static std::string listed(std::vector<std::pair<long long, std::string>> items) {
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::string out;
    for (const auto& [n, name] : items) {
      out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
    }
    return out.empty() ? "none" : out;
  }
  void row(const std::string& name, const std::string& value) {
    std::string line = name;
    // Values line up after 18 characters; a longer name pushes its value right but keeps one space
    // between them.
    line.resize(std::max<std::size_t>(18, name.size() + 1), ' ');
    out_.put(line);
    out_.put(value);
    out_.put('\n');
  }

  // NMEA_READ_ENCAPSULATED must stay the highest result, since line drops anything above it from
  // the counts.
  static constexpr int kResults = NMEA_READ_ENCAPSULATED + 1;
  Output& out_;
  long long results_[kResults] = {};
  long long tags_ = 0, bad_tags_ = 0;
  long long kinds_[NMEA_KINDS] = {};
  long long talkers_[26 * 26] = {};
  long long other_talkers_ = 0;
  std::map<std::string, long long> unread_;
  long long ais_types_[28] = {};
  std::unordered_set<unsigned> mmsi_;
  long long modes_[4] = {};
  long long dated_ = 0, first_ = 0, last_ = 0;
  char first_text_[32] = "";
  nmea_date last_gnss_date_ = {};
  nmea_clock last_gnss_time_ = {};
  static constexpr int kNumbers = 1024;
  unsigned stamp_ = 0;
  unsigned stamps_[NMEA_SYSTEMS][kNumbers] = {};
  std::bitset<kNumbers> seen_[NMEA_SYSTEMS];
  int most_in_view_[NMEA_SYSTEMS] = {}, most_used_[NMEA_SYSTEMS] = {};
  std::map<std::string, std::pair<long long, std::string>> first_rejected_;
};

}  // namespace

// The sink keeps a reference to out, which must outlive it.
std::unique_ptr<Sink> make_stats_sink(const Settings&, Output& out) {
  return std::make_unique<StatsSink>(out);
}

}  // namespace nmea_decode
