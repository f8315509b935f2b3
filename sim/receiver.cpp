#include "receiver.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <ctime>

namespace nmea_sim {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// The signal IDs of NMEA 4.11: each constellation's first signal, and its second.
int first_signal(int system) {
  return system == NMEA_SYSTEM_GALILEO ? 7 : 1;
}  // E1-BC; L1, G1, B1I
int second_signal(int system) {
  switch (system) {
    case NMEA_SYSTEM_GPS: return 7;      // L5-I
    case NMEA_SYSTEM_GALILEO: return 1;  // E5a
    case NMEA_SYSTEM_BEIDOU: return 5;   // B2a
    default: return 0;                   // GLONASS: none here
  }
}

// In a street canyon along `course`, what the buildings leave: the sky overhead, and low
// satellites only along the street.
bool in_canyon(const Seen& s, double course) {
  if (s.elevation >= 60) return true;
  const double across = std::fabs(std::sin((s.azimuth - course) * kDegree));
  return s.elevation >= 25 && across < 0.5;
}

bool inside(const std::vector<Window>& windows, double t) {
  for (const Window& w : windows) {
    if (w.holds(t)) return true;
  }
  return false;
}

}  // namespace

Noise::Noise(double sigma, double tau, std::uint32_t seed)
    : sigma_(sigma), tau_(tau), random_(seed) {
  if (sigma_ <= 0) return;
  std::normal_distribution<double> normal(0, 1);
  value_[0] = sigma_ * normal(random_);
  value_[1] = sigma_ * normal(random_);
  value_[2] = 1.5 * sigma_ * normal(random_);
}

void Noise::step(double dt) {
  if (sigma_ <= 0) return;
  // x' = phi x + sqrt(1 - phi^2) sigma w keeps the variance sigma^2 at every step.
  const double phi = std::exp(-dt / tau_);
  const double spread = std::sqrt(1 - phi * phi);
  std::normal_distribution<double> normal(0, 1);
  for (int k = 0; k < 3; ++k) {
    value_[k] = phi * value_[k] + spread * (k == 2 ? 1.5 : 1.0) * sigma_ * normal(random_);
  }
  // The velocity's: a fiftieth of the position's sigma, in metres a second.
  value_[3] = 0.02 * sigma_ * normal(random_);
  value_[4] = 0.02 * sigma_ * normal(random_);
}

Receiver::Receiver(const Route& route, const ReceiverSettings& settings)
    : route_(route), settings_(settings), orbits_(nominal_constellations(settings.systems)) {}

void set_time(nmea_gnss* g, long long utc_ms) {
  const long long whole = utc_ms >= 0 ? utc_ms / 1000 : (utc_ms - 999) / 1000;
  const std::time_t seconds = static_cast<std::time_t>(whole);
  std::tm utc;
  gmtime_r(&seconds, &utc);
  g->time = {utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(utc_ms - whole * 1000), 3};
  g->date = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
  g->present |= NMEA_HAS_TIME | NMEA_HAS_DATE;
}

int Receiver::state(nmea_gnss* g, long long start_ms, double seconds, long long update,
                    const Noise& noise) const {
  nmea_gnss_init(g);
  set_time(g, start_ms + std::llround(seconds * 1000));
  const Fix f = route_.at(seconds);
  int unplaced = 0;
  const std::vector<Seen> used = sky(g, f, start_ms, seconds, update, &unplaced);
  const Dops dops = dops_of(used);
  if (fix(g, used, dops)) position(g, f, noise, dops);
  return unplaced;
}

std::vector<Seen> Receiver::sky(nmea_gnss* g, const Fix& f, long long start_ms, double seconds,
                                long long update, int* unplaced) const {
  // No fix before the first, nor while the receiver reacquires after an outage: the
  // satellites are tracked, none used.
  bool reacquiring = seconds < settings_.first_fix;
  for (const Window& w : settings_.outages) {
    const double back = w.start + w.duration;
    reacquiring = reacquiring || (seconds >= back && seconds < back + settings_.reacquisition);
  }
  const bool outage = inside(settings_.outages, seconds);
  const bool canyon = inside(settings_.degraded, seconds);
  // The sky from the true position; the satellites above the mask (and the buildings) used.
  std::vector<Seen> used;
  for (const Seen& s :
       visible(orbits_, f.latitude, f.longitude, f.altitude, seconds + start_ms / 1000.0)) {
    if (g->satellite_count + 2 > NMEA_GNSS_MAX_SATELLITES) {
      ++*unplaced;  // said by the run, which stops: never dropped silently
      continue;
    }
    const bool blocked = canyon && !in_canyon(s, f.course);
    const bool use = !outage && !reacquiring && !blocked && s.elevation >= settings_.mask;
    if (use) used.push_back(s);
    const int signals[2] = {first_signal(s.system),
                            settings_.second_signals ? second_signal(s.system) : 0};
    for (int k = 0; k < 2; ++k) {
      if (signals[k] == 0) continue;
      nmea_gnss_satellite& e = g->satellites[g->satellite_count++];
      e.system = static_cast<unsigned char>(s.system);
      e.id = static_cast<short>(s.number);
      e.signal = static_cast<unsigned char>(signals[k]);
      e.elevation = static_cast<short>(std::lround(s.elevation));
      e.azimuth = static_cast<short>(std::lround(s.azimuth) % 360);
      // Blocked or in an outage: no signal; a second frequency 3 dB below the first.
      const int snr = snr_of(s.elevation, s.system, s.number, signals[k], update, settings_.seed);
      e.snr = static_cast<unsigned char>(std::max(0, snr - 3 * k - (blocked ? 20 : 0)));
      e.flags = NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH | (outage ? 0 : NMEA_SAT_SNR) |
                (use ? NMEA_SAT_USED : 0);
    }
  }
  g->present |= NMEA_HAS_SATS_USED;
  g->sats_used = static_cast<int>(used.size());
  return used;
}

bool Receiver::fix(nmea_gnss* g, const std::vector<Seen>& used, const Dops& dops) const {
  // The fix that the satellites used allow: 3D from four, 2D from three, none below.
  const int dimensions = used.size() >= 4 && dops.valid ? 3 : used.size() == 3 ? 2 : 1;
  for (int system = 1; system < NMEA_SYSTEMS; ++system) {
    if (settings_.systems & (1u << system))
      g->fix_mode[system] = static_cast<unsigned char>(dimensions);
  }
  g->present |= NMEA_HAS_QUALITY | NMEA_HAS_STATUS | NMEA_HAS_MODE | NMEA_HAS_NAV_STATUS;
  const bool fixed = dimensions >= 2 && settings_.fix_quality > 0;
  if (!fixed) {
    // No fix, whatever the satellites allow (--fix-quality 0 too): GSA says so, and lists none.
    for (int system = 1; system < NMEA_SYSTEMS; ++system) {
      if (settings_.systems & (1u << system)) g->fix_mode[system] = 1;
    }
    for (int i = 0; i < g->satellite_count; ++i) g->satellites[i].flags &= ~NMEA_SAT_USED;
    g->sats_used = 0;
  }
  g->quality = fixed ? settings_.fix_quality : 0;
  g->status = fixed ? 'A' : 'V';
  g->mode = fixed ? NMEA_QUALITY_MODES[settings_.fix_quality] : 'N';
  g->nav_status = fixed ? 'S' : 'V';
  return fixed;
}

void Receiver::position(nmea_gnss* g, const Fix& f, const Noise& noise, const Dops& dops) const {
  // The noisy position: metres north and east as degrees at this latitude.
  const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
  // The noise grows with the geometry's dilution: horizontally with the HDOP, up with the
  // VDOP (a 2D fix, without DOPs, takes them as 1).
  const double h = dops.valid ? dops.hdop : 1, v = dops.valid ? dops.vdop : 1;
  double latitude = f.latitude, longitude = f.longitude;
  if (noise.north() != 0 || noise.east() != 0) {
    double azimuth = std::atan2(noise.east(), noise.north()) / kDegree;
    earth.Direct(f.latitude, f.longitude, azimuth, h * std::hypot(noise.north(), noise.east()),
                 latitude, longitude);
  }
  g->present |= NMEA_HAS_POSITION | NMEA_HAS_SPEED | NMEA_HAS_COURSE;
  g->latitude = latitude;
  g->longitude = longitude;
  // The velocity's noise: along the way in the speed, across it in the course (while moving).
  g->speed = std::max(0.0, f.speed + h * noise.along());
  g->course = f.course;
  if (f.speed > 0.1) {
    g->course =
        std::fmod(f.course + std::atan2(h * noise.across(), f.speed) / kDegree + 360, 360.0);
  }
  if (dops.valid) {  // a 3D fix: four satellites used at least
    g->present |= NMEA_HAS_ALTITUDE | NMEA_HAS_PDOP | NMEA_HAS_HDOP | NMEA_HAS_VDOP;
    g->altitude = f.altitude + v / 1.5 * noise.up();
    g->pdop = dops.pdop;
    g->hdop = dops.hdop;
    g->vdop = dops.vdop;
  }
  // GST reports the noise the position has: its sigmas, a circle as the ellipse.
  const double sigma = settings_.noise;
  g->present |= NMEA_HAS_RMS | NMEA_HAS_MAJOR | NMEA_HAS_MINOR | NMEA_HAS_ORIENTATION |
                NMEA_HAS_SIGMA_LATITUDE | NMEA_HAS_SIGMA_LONGITUDE | NMEA_HAS_SIGMA_ALTITUDE;
  g->rms = sigma;
  g->major = g->minor = h * sigma;
  g->orientation = 0;
  g->sigma_latitude = g->sigma_longitude = h * sigma;
  g->sigma_altitude = v * sigma;
}

}  // namespace nmea_sim
