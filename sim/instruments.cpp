/*
 * Simulates a boat's instruments: from a position fix it derives noisy heading, wind, depth, log
 * and attitude readings, and turns them into NMEA sentences. The path is read, then state, then
 * sentences; the last needs the vessel record that state filled and the same Reading. Only read
 * draws noise and advances the log, the ground distance and the random generator, so it belongs
 * once in each time step, while the other two are const. Speeds are handled in metres a second and
 * distances in metres; the wind and current settings are scaled from knots.
 */
#include "instruments.h"

#include <nmea/lines.h>
#include <nmea/units.h>
#include <nmea/write.h>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstring>

namespace nmea_sim {
namespace {

// Radians in one degree: multiply to enter the trigonometric functions, divide to come back from
// atan2.
constexpr double kDegree = M_PI / 180;
constexpr double kKnot = NMEA_MPS_PER_KNOT;

// Brings an angle into one clockwise turn. fmod keeps the sign of its first argument, so 725 gives
// 5 at once, while -10 stays -10 and needs the 360 added to become 350.
double turn(double degrees) {
  const double d = std::fmod(degrees, 360);
  return d < 0 ? d + 360 : d;
}

// The talker must be two letters and a NUL, since exactly three bytes are copied whatever the
// string's length.
void set(nmea_reading& r, double value, int kind, const char* talker) {
  r.value = value;
  r.kind = kind;
  std::memcpy(r.talker, talker, 3);
}

// Takes the next free slot without checking for room: the caller must have initialised the record
// and keep the count below NMEA_VESSEL_TRANSDUCERS.
void add_transducer(nmea_vessel* v, char type, char unit, const char* name, double value) {
  nmea_vessel_transducer& t = v->transducers[v->transducer_count++];
  t.type = type;
  t.unit = unit;
  std::snprintf(t.name, sizeof t.name, "%s", name);
  set(t.reading, value, NMEA_KIND_XDR, "II");
}

// The leg the boat is on: its waypoints' indices, from 0; none off a route of waypoints.
int active_leg(const std::vector<Waypoint>& w, const Fix& f) {
  // A leg needs two ends; -1 tells state to leave the route out.
  if (w.size() < 2) return -1;
  // The leg whose line the boat is nearest, ahead of its start: a simple, stable choice for a
  // route flown in order.
  const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
  // Leg 0 is also the answer when no leg passes the test below, for instance far away from the
  // whole route.
  int best = 0;
  double best_distance = 1e300;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    double to_end = 0;
    earth.Inverse(f.latitude, f.longitude, w[i + 1].latitude, w[i + 1].longitude, to_end);
    double length = 0;
    earth.Inverse(w[i].latitude, w[i].longitude, w[i + 1].latitude, w[i + 1].longitude, length);
    // A leg qualifies while its end is no farther from the boat than the leg is long, with a metre
    // to spare for a boat right at the start. Among those, the nearest end wins, and the strict
    // comparison keeps the earlier leg on a tie. With legs of 1000 m in a straight line and the
    // boat 300 m into the first, the ends lie 700 m and 1700 m off, so only the first qualifies.
    if (to_end <= length + 1 && to_end < best_distance) {
      best_distance = to_end;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Indices count from 0 and names from 1: index 0 is WP1.
std::string name_of(int index) { return "WP" + std::to_string(index + 1); }

}  // namespace

// The generator is seeded from the settings alone, so equal seeds start the same noise sequence;
// the added 17 keeps a seed of 0 from becoming a zero state.
Instruments::Instruments(const InstrumentSettings& settings, std::vector<Waypoint> waypoints)
    : settings_(settings),
      waypoints_(std::move(waypoints)),
      random_(settings.seed * 2654435761u + 17) {}

double Instruments::noise(double sigma) {
  // Returns before building the distribution, which requires a positive deviation, and leaves the
  // generator untouched.
  if (settings_.noise <= 0) return 0;
  return std::normal_distribution<double>(0, sigma * settings_.noise)(random_);
}

// `seconds` sets the phase of the gusts and waves, `dt` the distance added to the log and the
// track. Each noise call advances the shared generator, so adding or reordering one changes the
// later values of a seeded run.
Reading Instruments::read(const Fix& f, double seconds, double dt) {
  Reading r = {};
  const double heading = turn(f.course + noise(0.5));
  r.heading_true = heading;
  // Undoes the corrections a reader adds, east positive: true 90 with variation 5 and deviation 2
  // gives magnetic 85 and sensor 83.
  r.heading_magnetic = turn(heading - settings_.variation);
  r.heading_sensor = turn(r.heading_magnetic - settings_.deviation);
  // The true wind, with gusts of a 20 s period; the air's velocity north and east.
  const double wind =
      std::max(0.0, settings_.wind_speed + settings_.gusts * std::sin(2 * M_PI * seconds / 20) +
                        noise(0.3)) *
      kKnot;
  const double from = turn(settings_.wind_direction + noise(2));
  // The direction is where the wind blows from, so the air moves the opposite way, hence the minus
  // signs.
  const double air_n = -wind * std::cos(from * kDegree), air_e = -wind * std::sin(from * kDegree);
  const double boat_n = f.speed * std::cos(f.course * kDegree),
               boat_e = f.speed * std::sin(f.course * kDegree);
  // The apparent wind: the air's velocity as the moving boat meets it.
  const double app_n = air_n - boat_n, app_e = air_e - boat_e;
  r.apparent_speed = std::hypot(app_n, app_e);
  // Negated again to get back to where the wind comes from; east before north makes atan2 count
  // clockwise from north. A boat going north at 5 m/s in a 5 m/s east wind has app_n = app_e = -5,
  // which gives 45 degrees at about 7.1 m/s.
  const double app_from = turn(std::atan2(-app_e, -app_n) / kDegree);
  r.apparent_angle = turn(app_from - heading);
  r.true_angle = turn(from - heading);
  r.true_speed = wind;
  r.wind_direction = from;
  r.wind_speed = wind;
  // Through the water: the ground velocity less the current's.
  const double cur = settings_.current_speed * kKnot;
  // The current's direction is where it flows to: going north at 3 m/s over ground with 1 m/s of
  // current setting north leaves 2 m/s through the water.
  const double water_n = boat_n - cur * std::cos(settings_.current_direction * kDegree);
  const double water_e = boat_e - cur * std::sin(settings_.current_direction * kDegree);
  r.speed_through_water = std::max(0.0, std::hypot(water_n, water_e) + noise(0.03));
  // Integrates the speed without its noise, so that the log does not gather the sensor's jitter.
  log_ += std::hypot(water_n, water_e) * dt;
  travelled_ += f.speed * dt;
  r.log_trip = log_;
  // The sea bed: its depth along the way, and the transducer below the water line.
  const double bed = settings_.seabed
                         ? settings_.depth * (1 + 0.25 * std::sin(2 * M_PI * travelled_ / 1500))
                         : settings_.depth;
  // The floor keeps the depth below the transducer at 0.1 m or more, whatever the noise or the
  // bed's 25 percent swing.
  r.depth_below_surface = std::max(settings_.transducer_depth + 0.1, bed + noise(0.05));
  r.depth_below_transducer = r.depth_below_surface - settings_.transducer_depth;
  r.water_temperature = settings_.water_temperature + noise(0.05);
  // Heel away from the wind across the boat (a wind from starboard heels it to port), pitch
  // from the waves.
  r.heel = std::clamp(-0.5 * r.apparent_speed / kKnot * std::sin(r.apparent_angle * kDegree), -30.0,
                      30.0) +
           noise(0.3);
  r.pitch = 2 * std::sin(2 * M_PI * seconds / 6) + noise(0.2);
  return r;
}

void Instruments::state(nmea_vessel* v, const Reading& r, const Fix& f) const {
  // Zeroing comes first: add_transducer counts up from 0, and the early return below relies on
  // route_active being 0.
  nmea_vessel_init(v);
  set(v->heading_sensor, r.heading_sensor, NMEA_KIND_HDG, "HC");
  set(v->heading_magnetic, r.heading_magnetic, NMEA_KIND_HDG, "HC");
  set(v->heading_true, r.heading_true, NMEA_KIND_THS, "HE");
  set(v->deviation, settings_.deviation, NMEA_KIND_HDG, "HC");
  set(v->variation, settings_.variation, NMEA_KIND_HDG, "HC");
  set(v->depth_below_transducer, r.depth_below_transducer, NMEA_KIND_DBT, "SD");
  set(v->dpt_depth, r.depth_below_transducer, NMEA_KIND_DPT, "SD");
  set(v->transducer_offset, settings_.transducer_depth, NMEA_KIND_DPT, "SD");
  set(v->water_temperature, r.water_temperature, NMEA_KIND_MTW, "YX");
  set(v->speed_through_water, r.speed_through_water, NMEA_KIND_VHW, "VW");
  set(v->log_trip, r.log_trip, NMEA_KIND_VLW, "VW");
  set(v->log_total, r.log_trip, NMEA_KIND_VLW, "VW");
  set(v->apparent_wind_angle, r.apparent_angle, NMEA_KIND_MWV, "WI");
  set(v->apparent_wind_speed, r.apparent_speed, NMEA_KIND_MWV, "WI");
  set(v->true_wind_angle, r.true_angle, NMEA_KIND_MWV, "WI");
  set(v->true_wind_speed, r.true_speed, NMEA_KIND_MWV, "WI");
  set(v->wind_direction_true, r.wind_direction, NMEA_KIND_MWD, "WI");
  set(v->wind_direction_magnetic, turn(r.wind_direction - settings_.variation), NMEA_KIND_MWD,
      "WI");
  set(v->wind_speed, r.wind_speed, NMEA_KIND_MWD, "WI");
  // Port heel is negative: 20 knots of apparent wind from 90 degrees to starboard gives -10 before
  // noise.
  add_transducer(v, 'A', 'D', "HEEL", r.heel);
  add_transducer(v, 'A', 'D', "PITCH", r.pitch);
  const int leg = active_leg(waypoints_, f);
  if (leg < 0) return;
  const Waypoint& from = waypoints_[static_cast<std::size_t>(leg)];
  const Waypoint& to = waypoints_[static_cast<std::size_t>(leg) + 1];
  const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
  double leg_length = 0, leg_bearing = 0, back = 0, range = 0, bearing = 0, arrive = 0, along = 0,
         from_bearing = 0, back2 = 0;
  // Three geodesics feed the route values: the leg itself, boat to destination, and leg start to
  // boat. The first and third are then treated as a flat triangle: a boat 1000 m from the start
  // and 5 degrees right of the leg is 87 m off the line and 996 m along it.
  earth.Inverse(from.latitude, from.longitude, to.latitude, to.longitude, leg_length, leg_bearing,
                back);
  earth.Inverse(f.latitude, f.longitude, to.latitude, to.longitude, range, bearing, arrive);
  earth.Inverse(from.latitude, from.longitude, f.latitude, f.longitude, along, from_bearing, back2);
  // Off the leg's line: positive to its right, where the boat must steer left.
  const double cross = along * std::sin((from_bearing - leg_bearing) * kDegree);
  set(v->cross_track, cross, NMEA_KIND_RMB, "GP");
  set(v->range, range, NMEA_KIND_RMB, "GP");
  set(v->bearing_to_destination_true, turn(bearing), NMEA_KIND_RMB, "GP");
  set(v->bearing_to_destination_magnetic, turn(bearing - settings_.variation), NMEA_KIND_APB, "GP");
  set(v->bearing_origin_true, turn(leg_bearing), NMEA_KIND_BOD, "GP");
  set(v->bearing_origin_magnetic, turn(leg_bearing - settings_.variation), NMEA_KIND_BOD, "GP");
  set(v->heading_to_steer_true, turn(bearing), NMEA_KIND_APB, "GP");
  set(v->heading_to_steer_magnetic, turn(bearing - settings_.variation), NMEA_KIND_APB, "GP");
  set(v->closing_speed, f.speed * std::cos((f.course - bearing) * kDegree), NMEA_KIND_RMB, "GP");
  set(v->destination_latitude, to.latitude, NMEA_KIND_RMB, "GP");
  set(v->destination_longitude, to.longitude, NMEA_KIND_RMB, "GP");
  std::snprintf(v->destination, sizeof v->destination, "%s", name_of(leg + 1).c_str());
  std::snprintf(v->origin, sizeof v->origin, "%s", name_of(leg).c_str());
  // Arrival by distance, separate from the perpendicular test below: a boat can pass the waypoint
  // wide and meet only the second.
  v->arrival = range <= settings_.arrival_radius ? 'A' : 'V';
  // Past the line through the waypoint at right angles to the leg.
  v->perpendicular =
      along * std::cos((from_bearing - leg_bearing) * kDegree) >= leg_length ? 'A' : 'V';
  // Tells sentences that the route fields are filled.
  v->route_active = 1;
}

std::string Instruments::sentences(const nmea_vessel& v, const Reading& r, long long utc_ms,
                                   int version) const {
  char area[4096];
  nmea_vessel_write_options options = {};
  options.version = version;
  // Named one by one because a 0 here would select the default kinds, whose route sentences are
  // written with empty fields even when no leg is active.
  options.kinds = NMEA_VESSEL_KIND(NMEA_KIND_HDG) | NMEA_VESSEL_KIND(NMEA_KIND_DBT) |
                  NMEA_VESSEL_KIND(NMEA_KIND_DPT) | NMEA_VESSEL_KIND(NMEA_KIND_MTW) |
                  NMEA_VESSEL_KIND(NMEA_KIND_VHW) | NMEA_VESSEL_KIND(NMEA_KIND_VLW) |
                  NMEA_VESSEL_KIND(NMEA_KIND_MWV) | NMEA_VESSEL_KIND(NMEA_KIND_MWD) |
                  NMEA_VESSEL_KIND(NMEA_KIND_XDR);
  if (v.route_active) {
    options.kinds |= NMEA_VESSEL_KIND(NMEA_KIND_RMB) | NMEA_VESSEL_KIND(NMEA_KIND_APB) |
                     NMEA_VESSEL_KIND(NMEA_KIND_XTE) | NMEA_VESSEL_KIND(NMEA_KIND_BOD) |
                     NMEA_VESSEL_KIND(NMEA_KIND_AAM);
  }
  const int n = nmea_vessel_write(area, sizeof area, &v, &options);
  // A negative result means the area was too small; the sentences below are still added to the
  // empty string.
  std::string out = n > 0 ? std::string(area, static_cast<std::size_t>(n)) : std::string();
  // HDT, THS and VWR, which the vessel's writer leaves to their records.
  const auto put = [&](const nmea_sentence& s) {
    // Room for the longest sentence with its CR LF, and the NUL.
    char line[NMEA_READ_MAX + 3];
    const int written = nmea_write_sentence(line, sizeof line, &s);
    if (written > 0) out.append(line, static_cast<std::size_t>(written));
  };
  nmea_sentence hdt = {};
  hdt.kind = NMEA_KIND_HDT;
  std::memcpy(hdt.talker, "HE", 3);
  hdt.as.hdt = {r.heading_true, NMEA_HAS_HEADING};
  put(hdt);
  nmea_sentence ths = {};
  ths.kind = NMEA_KIND_THS;
  std::memcpy(ths.talker, "HE", 3);
  ths.as.ths = {r.heading_true, 'A', NMEA_THS_HEADING | NMEA_THS_MODE};
  put(ths);
  nmea_sentence vwr = {};
  vwr.kind = NMEA_KIND_VWR;
  std::memcpy(vwr.talker, "WI", 3);
  // Port angles become negative: 300 turns into -60, while 180 stays as it is.
  const double side = r.apparent_angle > 180 ? r.apparent_angle - 360 : r.apparent_angle;
  vwr.as.wind = {
      side,
      r.apparent_speed,
      r.apparent_speed / kKnot,
      r.apparent_speed,
      r.apparent_speed * NMEA_KMH_PER_MPS,
      NMEA_WIND_ANGLE | NMEA_WIND_KNOTS | NMEA_WIND_MPS | NMEA_WIND_KMH | NMEA_WIND_SPEED};
  put(vwr);
  if (v.route_active) {
    // BWC to the destination, and every 10 s the route's waypoints.
    nmea_sentence bwc = {};
    bwc.kind = NMEA_KIND_BWC;
    std::memcpy(bwc.talker, "GP", 3);
    nmea_bwc& b = bwc.as.bwc;
    // The remainder of a negative time is negative, so a day is added and the second remainder
    // takes it off again for positive times: -1000 becomes 86399000, which is 23:59:59.
    const long long day_ms = ((utc_ms % 86400000) + 86400000) % 86400000;
    b.time = {static_cast<int>(day_ms / 3600000), static_cast<int>(day_ms / 60000 % 60),
              static_cast<int>(day_ms / 1000 % 60), static_cast<int>(day_ms % 1000), 3};
    b.present |= NMEA_BWC_TIME;
    // Taken from the vessel record rather than computed anew, so BWC agrees with the RMB and APB
    // written above.
    b.latitude = v.destination_latitude.value;
    b.longitude = v.destination_longitude.value;
    b.bearing_true = v.bearing_to_destination_true.value;
    b.bearing_magnetic = v.bearing_to_destination_magnetic.value;
    b.distance = v.range.value;
    std::snprintf(b.waypoint, sizeof b.waypoint, "%s", v.destination);
    b.mode = 'A';
    b.present |= NMEA_BWC_POSITION | NMEA_BWC_TRUE | NMEA_BWC_MAGNETIC | NMEA_BWC_DISTANCE |
                 NMEA_BWC_WAYPOINT | (version >= NMEA_VERSION_2_3 ? NMEA_BWC_MODE : 0u);
    put(bwc);
    // True during the first second of each ten: 30400 passes, 31400 does not. Called once a
    // second, this sends the list once; called more often, it repeats within that second.
    if (utc_ms % 10000 < 1000) {
      for (std::size_t i = 0; i < waypoints_.size(); ++i) {
        nmea_sentence wpl = {};
        wpl.kind = NMEA_KIND_WPL;
        std::memcpy(wpl.talker, "GP", 3);
        wpl.as.wpl.latitude = waypoints_[i].latitude;
        wpl.as.wpl.longitude = waypoints_[i].longitude;
        // Same naming as in state, so the destination in BWC matches one of these waypoints.
        std::snprintf(wpl.as.wpl.name, sizeof wpl.as.wpl.name, "%s",
                      name_of(static_cast<int>(i)).c_str());
        wpl.as.wpl.present = NMEA_WPL_POSITION | NMEA_WPL_NAME;
        put(wpl);
      }
    }
  }
  return out;
}

}  // namespace nmea_sim
