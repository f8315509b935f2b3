/*
 * Cuts a log's text into epochs by the times of day in its sentences, then works out when to send
 * each one. epochs_of walks the text line by line and asks time_of_day about each sentence: a
 * later time opens an epoch, and what is kept besides joins the latest. schedule takes the epochs
 * in that order and lays their offsets out over the passes. Nothing is kept between calls.
 */
#include "replay.h"

#include <nmea/sentences.h>

#include <algorithm>
#include <sstream>

namespace nmea_sim {
namespace {

// The time of day that a sentence gives, seconds; negative where it gives none.
double time_of_day(const std::string& line) {
  nmea_sentence s;
  if (nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, NMEA_READ_LENIENT) !=
      NMEA_READ_OK) {
    // A line the reader refuses counts as one without a time, so epochs_of still keeps it.
    return -1;
  }
  const nmea_clock* t = nullptr;
  unsigned long long present = 0;
  switch (s.kind) {
    case NMEA_KIND_GGA: t = &s.as.gga.time, present = s.as.gga.present; break;
    case NMEA_KIND_RMC: t = &s.as.rmc.time, present = s.as.rmc.present; break;
    case NMEA_KIND_GNS: t = &s.as.gns.time, present = s.as.gns.present; break;
    case NMEA_KIND_GLL: t = &s.as.gll.time, present = s.as.gll.present; break;
    case NMEA_KIND_ZDA: t = &s.as.zda.time, present = s.as.zda.present; break;
    default: return -1;
  }
  if (!(present & NMEA_HAS_TIME)) return -1;
  return t->hour * 3600.0 + t->minute * 60.0 + t->second + t->millisecond / 1000.0;
}

}  // namespace

std::vector<Epoch> epochs_of(const std::string& text, bool faithful) {
  std::vector<Epoch> epochs;
  std::string waiting;                     // lines before the first time
  double first = -1, last = -1, days = 0;  // last: of the latest epoch, days included
  for (std::size_t at = 0; at < text.size();) {
    // Without a final newline find gives npos, and the minimum makes `end` the size of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    const std::string bytes = text.substr(at, end - at);  // the line and its own end
    at = end;
    std::string line = bytes;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const bool sentence_line = !line.empty() && (line[0] == '$' || line[0] == '!');
    if (!sentence_line && !faithful) continue;  // comments and the like
    const std::string sentence = faithful ? bytes : line + "\r\n";
    if (!sentence_line) {
      (epochs.empty() ? waiting : epochs.back().sentences) += sentence;
      continue;
    }
    const double t = time_of_day(line);
    if (t >= 0 && first < 0) {
      first = last = t;
      epochs.push_back({0, waiting + sentence});
      waiting.clear();
      continue;
    }
    if (t >= 0) {
      double at = t + days;
      // Only a step back of more than half a day counts as midnight: from 86399 to 0 adds a day
      // and gives 86400, one second on. A smaller step back opens no epoch, and its sentence joins
      // the latest.
      if (at < last - 43200) {  // past midnight
        days += 86400;
        at += 86400;
      }
      if (at > last) {
        last = at;
        epochs.push_back({at - first, sentence});
        continue;
      }
    }
    if (epochs.empty()) {
      waiting += sentence;
    } else {
      epochs.back().sentences += sentence;
    }
  }
  // A log without any time becomes a single epoch, sent at once.
  if (epochs.empty() && !waiting.empty()) epochs.push_back({0, waiting});
  return epochs;
}

std::vector<double> schedule(const std::vector<Epoch>& epochs, double speed_factor, double max_gap,
                             int passes) {
  std::vector<double> at;
  if (epochs.empty()) return at;
  // The log's time with each gap cut, epoch by epoch.
  std::vector<double> offsets;
  double clock = 0;
  for (std::size_t i = 0; i < epochs.size(); ++i) {
    if (i > 0) {
      const double gap = epochs[i].offset - epochs[i - 1].offset;
      clock += max_gap > 0 && gap > max_gap ? max_gap : gap;
    }
    offsets.push_back(clock);
  }
  // The mean step separates the last epoch from the next pass's first: offsets 0, 1, 2 give a step
  // of 1 and a round of 3. A lone epoch repeats every second.
  const double step = epochs.size() > 1 ? clock / static_cast<double>(epochs.size() - 1) : 1;
  const double round = clock + step;
  for (int pass = 0; pass < passes; ++pass) {
    for (const double offset : offsets) {
      // The times run pass after pass, so entry k belongs to epoch k % epochs.size().
      at.push_back((static_cast<double>(pass) * round + offset) / speed_factor);
    }
  }
  return at;
}

}  // namespace nmea_sim
