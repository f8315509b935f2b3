// nmea-sim's options: what they hold, how each is checked (the value and its range, in plain
// numbers), and the start time.
#ifndef NMEA_SIM_OPTIONS_H
#define NMEA_SIM_OPTIONS_H

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "instruments.h"
#include "receiver.h"

namespace nmea_sim {

struct Settings {
  double latitude = 50.0, longitude = 36.0, course = 0.0, speed = 10.0, altitude = 50.0;
  std::string speed_unit = "knots";
  std::vector<std::string> waypoints;
  std::string route;
  double turn_rate = 0;     // degrees a second; 0: the vehicle's
  double acceleration = 0;  // m/s^2; 0: the vehicle's
  std::string vehicle = "ship";
  long long baud = 0;  // 0: no link to fit
  bool loop = false;
  double rate = 1.0;
  long long count = -1;
  double duration = -1;
  std::string start = "now";
  bool start_given = false;  // --start was given (a timed GPX track runs on its times else)
  bool no_wait = false;
  std::vector<std::string> constellations = {"gps", "glonass", "galileo", "beidou"};
  bool signals = false;
  ReceiverSettings receiver;
  std::vector<std::string> outages, degraded;
  std::string version = "4.11";
  std::vector<std::string> sentences = {"RMC", "GGA", "GSA", "GSV", "VTG"};
  InstrumentSettings instruments;
  std::string wind, current;             // DIR,SPEED[,GUSTS] and DIR,SPEED as given
  std::string scenario;                  // AIS targets, JSON
  std::vector<std::string> ais_targets;  // MMSI,LAT,LON,COURSE,SPEED[,NAME[,CLASS]]
  unsigned own_mmsi = 0;
  bool ais_tags = false;
  std::vector<std::string> files;
  std::vector<std::string> tcp, udp;
  int ptys = 0;
  bool wait_for_client = false;
  // replay
  std::string log;
  double speed_factor = 1.0;
  double max_gap = 0;     // seconds; 0: none
  bool faithful = false;  // the log's own bytes
};

// A check that the whole text is a finite number from `low` to `high` `unit`.
CLI::Validator number_in(double low, double high, const std::string& unit);

// The options of a simulated run, and the outputs' options (of a replay too).
void add_options(CLI::App& app, Settings& s);
void add_output_options(CLI::App& app, Settings& s);

// A window of --outage or --degraded, START+DURATION, as checked.
Window window_of(const std::string& text);

// UTC milliseconds since 1970 of --start: "now" (the next whole second), or ISO 8601 UTC to the
// millisecond within 2000 to 2099 (the years RMC can date); none, with the reason in `why`, for
// anything else.
std::optional<long long> parse_start(const std::string& text, std::string* why);

// The NMEA_VERSION_ of --nmea, the NMEA_WRITE_KIND bits of --sentences, and the
// NMEA_SYSTEM_ bits of --constellations.
int version_of(const Settings& s);
int kinds_of(const Settings& s);
unsigned systems_of(const Settings& s);

}  // namespace nmea_sim

#endif  // NMEA_SIM_OPTIONS_H
