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
// comments, are left out, and each line ends in CR LF): lines before the first time go with
// it; lines without a time join the epoch of the time before them. With `faithful`, every
// byte of `text` is kept as it is, comments and line ends too, in the epoch it falls in.
std::vector<Epoch> epochs_of(const std::string& text, bool faithful = false);

// When each epoch of `epochs` is sent, seconds from the start of the replay, for `passes`
// rounds (a loop keeps the pace: a round lasts the log and one epoch's step more): the log's
// offsets divided by `speed_factor`, with each gap between epochs cut to `max_gap` seconds of
// the log where it is positive.
std::vector<double> schedule(const std::vector<Epoch>& epochs, double speed_factor, double max_gap,
                             int passes);

}  // namespace nmea_sim

#endif  // NMEA_SIM_REPLAY_H
