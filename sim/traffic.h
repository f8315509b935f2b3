// The traffic around the own ship, as its AIS transponder hears it: vessels of class A and B
// moving on routes (the own ship's motion model) or on a course and speed, aids to navigation
// and base stations, each reporting as its class does (ITU-R M.1371: position reports at the
// intervals of its speed and turning, static data every six minutes), written through the
// library's AIS encoder; and the own ship's reports as VDO.
#ifndef NMEA_SIM_TRAFFIC_H
#define NMEA_SIM_TRAFFIC_H

#include <nmea/ais.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "route.h"

namespace nmea_sim {

// A scenario or target that cannot be used; the message says why.
class TrafficError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Target {
  unsigned mmsi = 0;
  char kind = 'A';  // 'A' class A, 'B' class B (CS), 'N' aid to navigation, 'S' base station
  std::string name, callsign, destination;
  int shiptype = 0;  // ITU ship and cargo type; aids: aid type
  int to_bow = 0, to_stern = 0, to_port = 0, to_starboard = 0;  // metres
  double draught = 0;                                           // metres
  int status = 0;                                               // navigational status (class A)
  std::shared_ptr<const Route> route;                           // where it goes (none: it stays)
  double latitude = 0, longitude = 0;                           // degrees, of one that stays
};

// The targets of a scenario file (JSON): {"targets": [{"mmsi": 244670316, "name": "...",
// "class": "A" | "B" | "aid" | "base", "type": 70, "dimensions": [bow, stern, port,
// starboard], "callsign": "...", "destination": "...", "draught": 7.5, "status": 0,
// "position": [lat, lon], "course": 90, "speed": 12 (knots), or "route": [[lat, lon],
// [lat, lon, speed], ...], "loop": true}]}.
std::vector<Target> read_scenario(const std::string& path, double turn_rate);

// "MMSI,LAT,LON,COURSE,SPEED[,NAME[,CLASS]]": degrees, knots, class A or B.
Target parse_target(const std::string& text);

// Seconds between a vessel's position reports: class A by its speed (knots), its turning and
// its status (at anchor or moored and slow: 3 minutes); class B (CS) 30 s, or 3 minutes at 2
// knots or less.
double report_interval(char kind, double knots, bool turning, int status);

class Traffic {
 public:
  // With `tags`, each line after a TAG block of `source` (s:) and the time (c:, seconds).
  explicit Traffic(std::vector<Target> targets, bool tags = false, std::string source = "SI0001");
  // The AIS sentences due at `seconds` from the start (UTC `utc_ms`), each target's at its
  // intervals from its first report at 0; CR LF ended. `own` (where given) goes out as VDO,
  // a report of type 1 of `own_mmsi` every update.
  std::string due(double seconds, long long utc_ms, const Fix* own, unsigned own_mmsi);
  const std::vector<Target>& targets() const { return targets_; }

 private:
  struct Next {
    double position = 0, statics = 0;
  };
  void write(const nmea_ais& m, bool own, std::string* out);

  std::vector<Target> targets_;
  std::vector<Next> next_;
  bool tags_;
  std::string source_;
  int channel_ = 0;   // A and B in turn
  int sequence_ = 0;  // of messages of several sentences
};

}  // namespace nmea_sim

#endif  // NMEA_SIM_TRAFFIC_H
