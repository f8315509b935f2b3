// Replaying a recorded log at the pace of its own timestamps: the times of day of its GGA,
// RMC, GNS, GLL and ZDA sentences split it into epochs, each sent when its time comes.
#ifndef NMEA_SIM_REPLAY_H
#define NMEA_SIM_REPLAY_H

#include <string>
#include <vector>

namespace nmea_sim {

// The sentences of one moment of a log, and that moment: seconds after the log's first
// time (a day added where the time of day goes back, at midnight).
struct Epoch {
  double offset;
  std::string sentences;  // each ended by CR LF
};

// The epochs of the sentences of `text` (lines that start with "$" or "!"; others, such as
// comments, are left out): lines before the first time go with it; lines without a time join
// the epoch of the time before them.
std::vector<Epoch> epochs_of(const std::string& text);

}  // namespace nmea_sim

#endif  // NMEA_SIM_REPLAY_H
