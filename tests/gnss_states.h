// States of a multi-constellation receiver for the tests of nmea_write: one fixed epoch of four
// constellations, and random states within the ranges of the sentences' fields.
#ifndef NMEA_TESTS_GNSS_STATES_H
#define NMEA_TESTS_GNSS_STATES_H

#include <nmea/gnss.h>

#include <cstring>
#include <memory>
#include <random>

namespace nmea_test {

// Builds nmea_gnss states for tests: a fixed epoch whose values are written out, and a random one
// drawn from a caller's generator. Both start from nmea_gnss_init, set bits in `present` beside
// the values, and append satellites through this helper, which writes at satellite_count and then
// raises it. The helper checks no bound, so a caller must leave room in the array. It marks
// elevation, azimuth and SNR as known, and random_gnss clears some of those flags afterwards. The
// random state depends on the order of its draws, so a draw added in the middle changes what a
// seed yields after it.
inline void add_satellite(nmea_gnss* g, int system, int id, int signal, int elevation, int azimuth,
                          int snr, bool used) {
  nmea_gnss_satellite& s = g->satellites[g->satellite_count++];
  s.system = static_cast<unsigned char>(system);
  s.id = static_cast<short>(id);
  s.signal = static_cast<unsigned char>(signal);
  s.elevation = static_cast<short>(elevation);
  s.azimuth = static_cast<short>(azimuth);
  s.snr = static_cast<unsigned char>(snr);
  s.flags = NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH | NMEA_SAT_SNR | (used ? NMEA_SAT_USED : 0);
}

// A receiver tracking GPS (L1 and L2), SBAS, GLONASS, Galileo and BeiDou: 37 entries of 33
// satellites, 20 of them used, with a fix of every value. BeiDou's numbers stay below 33, which
// gpsd 3.22 takes for SBAS's under any talker.
inline std::unique_ptr<nmea_gnss> four_constellations() {
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  // A value assigned below counts as known only through its bit here, so a new field needs both.
  // The zone is flagged but not assigned, and keeps what nmea_gnss_init leaves in it.
  g->present = NMEA_HAS_TIME | NMEA_HAS_DATE | NMEA_HAS_ZONE | NMEA_HAS_POSITION |
               NMEA_HAS_ALTITUDE | NMEA_HAS_GEOID | NMEA_HAS_QUALITY | NMEA_HAS_SATS_USED |
               NMEA_HAS_PDOP | NMEA_HAS_HDOP | NMEA_HAS_VDOP | NMEA_HAS_SPEED | NMEA_HAS_COURSE |
               NMEA_HAS_VARIATION | NMEA_HAS_HEADING | NMEA_HAS_RMS | NMEA_HAS_MAJOR |
               NMEA_HAS_MINOR | NMEA_HAS_ORIENTATION | NMEA_HAS_SIGMA_LATITUDE |
               NMEA_HAS_SIGMA_LONGITUDE | NMEA_HAS_SIGMA_ALTITUDE | NMEA_HAS_NAV_STATUS;
  // The last two numbers are milliseconds and decimals shown: 250 with 2 digits stands for
  // 14:05:07.25.
  g->time = {14, 5, 7, 250, 2};
  g->date = {2026, 12, 20};
  g->latitude = 50.123456;
  g->longitude = -36.2012345;
  g->altitude = 123.4;
  g->geoid_separation = -21.3;
  g->quality = 1;
  // Must agree with the loops below: 6 GPS, 4 GLONASS, 5 Galileo and 5 BeiDou satellites are
  // marked used, which makes 20. The second GPS signal adds entries but no satellites.
  g->sats_used = 20;
  g->pdop = 1.5;
  g->hdop = 0.9;
  g->vdop = 1.2;
  g->speed = 5.2;
  g->course = 45.5;
  g->magnetic_variation = -3.1;
  g->heading = 271.25;
  g->rms = 1.2;
  g->major = 0.9;
  g->minor = 0.6;
  g->orientation = 12.5;
  g->sigma_latitude = 0.8;
  g->sigma_longitude = 0.7;
  g->sigma_altitude = 1.6;
  g->nav_status = 'S';
  for (int i = 1; i <= 10; ++i)
    add_satellite(g.get(), NMEA_SYSTEM_GPS, 3 * i, 1, 10 + 5 * i, 30 * i, 30 + i, i <= 6);
  // The same satellites as the first four above (3, 6, 9 and 12) with equal elevation and azimuth;
  // only signal and SNR differ. They are used in both loops, so the two entries of a satellite
  // agree.
  for (int i = 1; i <= 4; ++i)
    add_satellite(g.get(), NMEA_SYSTEM_GPS, 3 * i, 6, 10 + 5 * i, 30 * i, 20 + i, true);
  add_satellite(g.get(), NMEA_SYSTEM_SBAS, 131, 1, 30, 200, 40, false);
  for (int i = 1; i <= 6; ++i)
    add_satellite(g.get(), NMEA_SYSTEM_GLONASS, i, 1, 20 + 5 * i, 50 * i, 25 + i, i <= 4);
  for (int i = 1; i <= 8; ++i)
    add_satellite(g.get(), NMEA_SYSTEM_GALILEO, 4 * i, 7, 15 + 5 * i, 40 * i, 28 + i, i <= 5);
  // Gives the numbers 1, 5, 9 and so on up to 29.
  for (int i = 1; i <= 8; ++i)
    add_satellite(g.get(), NMEA_SYSTEM_BEIDOU, 4 * i - 3, 1, 25 + 4 * i, 35 * i, 33 + i, i <= 5);
  return g;
}

// Where random states put satellites: each system's numbers within it, as nmea_gnss holds them.
struct SystemRange {
  // Both ends are included, as uniform_int_distribution takes them.
  int system, first, last;
};
// random_gnss draws a row by an index from 0 to 6, so a row added or removed here must change that
// draw too.
inline constexpr SystemRange kSystemRanges[] = {
    {NMEA_SYSTEM_GPS, 1, 32},     {NMEA_SYSTEM_SBAS, 120, 158}, {NMEA_SYSTEM_GLONASS, 1, 32},
    {NMEA_SYSTEM_GALILEO, 1, 36}, {NMEA_SYSTEM_BEIDOU, 1, 63},  {NMEA_SYSTEM_QZSS, 1, 10},
    {NMEA_SYSTEM_NAVIC, 1, 18},
};

// A random state within the fields' ranges: any subset of values known, 0 to `most`
// satellites on one or two signals of the seven systems, no fix now and then, times with 0 to
// 3 decimals and leap seconds, years 1999 to 2100.
inline std::unique_ptr<nmea_gnss> random_gnss(std::mt19937_64& rng,
                                              int most = NMEA_GNSS_MAX_SATELLITES) {
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  const auto uniform = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  // The upper end is excluded, unlike in `uniform`.
  const auto real = [&](double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
  };
  // Sets the bit five times in six. The value itself is filled in either way, so an unknown field
  // still holds a plausible number, and code that ignores `present` shows up.
  const auto maybe = [&](unsigned long long bit) {
    if (uniform(0, 5) != 0) g->present |= bit;
  };
  maybe(NMEA_HAS_TIME);
  // About one time in 21 the second is 60, a leap second. The last member is the number of
  // decimals, which the milliseconds are fitted to below.
  g->time = {uniform(0, 23), uniform(0, 59), uniform(0, 20) == 0 ? 60 : uniform(0, 59), 0,
             uniform(0, 3)};
  static constexpr int kUnit[] = {1000, 100, 10, 1};
  // Cuts the milliseconds to what the decimals can carry, so that nothing is lost in writing: 457
  // becomes 0 with 0 digits, 400 with 1, 450 with 2, and stays 457 with 3.
  g->time.millisecond = uniform(0, 999) / kUnit[g->time.digits] * kUnit[g->time.digits];
  maybe(NMEA_HAS_DATE);
  // Years come from the two ends, 1999 to 2000 or 2098 to 2100, where a two-digit year is hardest
  // to place. Days stop at 28, so the date exists in whichever month is drawn.
  g->date = {uniform(0, 3) == 0 ? 1999 + uniform(0, 1) : 2098 + uniform(0, 2), uniform(1, 12),
             uniform(1, 28)};
  maybe(NMEA_HAS_ZONE);
  g->zone_hours = uniform(-13, 13);
  // The minutes take the sign of the hours: -3 hours go with 0 to -59 minutes. Zero hours get
  // positive minutes.
  g->zone_minutes = g->zone_hours < 0 ? -uniform(0, 59) : uniform(0, 59);
  // Quality is known in every random state, and is 0, no fix, one time in five.
  g->present |= NMEA_HAS_QUALITY;
  g->quality = uniform(0, 4) == 0 ? 0 : uniform(1, 8);
  maybe(NMEA_HAS_POSITION);
  g->latitude = real(-90, 90);
  g->longitude = real(-180, 180);
  maybe(NMEA_HAS_ALTITUDE);
  g->altitude = real(-400, 9000);
  maybe(NMEA_HAS_GEOID);
  g->geoid_separation = real(-100, 100);
  maybe(NMEA_HAS_SATS_USED);
  g->sats_used = uniform(0, 40);
  for (const unsigned long long bit : {NMEA_HAS_PDOP, NMEA_HAS_HDOP, NMEA_HAS_VDOP}) maybe(bit);
  g->pdop = real(0.5, 99);
  g->hdop = real(0.5, 99);
  g->vdop = real(0.5, 99);
  maybe(NMEA_HAS_SPEED);
  g->speed = real(0, 500);
  maybe(NMEA_HAS_COURSE);
  g->course = real(0, 359.99);
  maybe(NMEA_HAS_VARIATION);
  g->magnetic_variation = real(-30, 30);
  maybe(NMEA_HAS_HEADING);
  g->heading = real(0, 359.99);
  maybe(NMEA_HAS_NAV_STATUS);
  g->nav_status = "SCUV"[uniform(0, 3)];
  for (const unsigned long long bit :
       {NMEA_HAS_RMS, NMEA_HAS_MAJOR, NMEA_HAS_MINOR, NMEA_HAS_ORIENTATION, NMEA_HAS_SIGMA_LATITUDE,
        NMEA_HAS_SIGMA_LONGITUDE, NMEA_HAS_SIGMA_ALTITUDE}) {
    maybe(bit);
  }
  g->rms = real(0, 99);
  g->major = real(0, 99);
  g->minor = real(0, 99);
  g->orientation = real(0, 179);
  g->sigma_latitude = real(0, 99);
  g->sigma_longitude = real(0, 99);
  g->sigma_altitude = real(0, 99);
  if (uniform(0, 3) == 0) {
    static const char* const kDatums[] = {"W84", "W72", "S85", "P90", "999"};
    // These codes need four bytes with the terminator. The reference datum is filled in even when
    // its bit stays clear.
    std::strcpy(g->datum, kDatums[uniform(0, 4)]);
    std::strcpy(g->reference_datum, "W84");
    g->present |= NMEA_HAS_DATUM;
    maybe(NMEA_HAS_DATUM_OFFSETS);
    maybe(NMEA_HAS_REFERENCE_DATUM);
    g->datum_latitude_offset = real(-1, 1);
    g->datum_longitude_offset = real(-1, 1);
    g->datum_altitude_offset = real(-50, 50);
  }
  if (uniform(0, 3) == 0) {
    g->present |= NMEA_HAS_TEXT;
    g->text_identifier = uniform(0, 7);
    g->text_length = uniform(0, NMEA_GNSS_TEXT_MAX);
    // The range takes in characters that sentences reserve, such as the comma, '$' and '*', so a
    // writer has to escape them.
    for (int i = 0; i < g->text_length; ++i) g->text[i] = static_cast<char>(uniform(' ', '~'));
  }
  const int wanted = uniform(0, most);
  // Repeated picks add nothing, so the limit on tries ends the loop; the state may then hold fewer
  // entries than wanted.
  for (int tries = 0; g->satellite_count < wanted && tries < 1000; ++tries) {
    const SystemRange& r = kSystemRanges[uniform(0, 6)];
    const int id = uniform(r.first, r.last);
    bool taken = false;
    for (int i = 0; i < g->satellite_count; ++i) {
      // A number is taken only within its own system: GPS 5 and GLONASS 5 may stand together.
      taken = taken || (g->satellites[i].system == r.system && g->satellites[i].id == id);
    }
    if (taken) continue;
    const bool used = uniform(0, 2) == 0;
    // A second signal is drawn only where two entries fit: with 4 held and 5 wanted, one is added,
    // so the count cannot pass `wanted`.
    const int signals = g->satellite_count + 2 <= wanted && uniform(0, 1) == 0 ? 2 : 1;
    for (int k = 0; k < signals; ++k) {
      // The first entry has signal 1 and the second signal 6. They share `used`, but draw their
      // own elevation, azimuth and SNR.
      add_satellite(g.get(), r.system, id, k == 0 ? 1 : 5 + k, uniform(-5, 90), uniform(0, 359),
                    uniform(0, 99), used);
      nmea_gnss_satellite& s = g->satellites[g->satellite_count - 1];
      s.flags = static_cast<unsigned char>(s.flags & ~(uniform(0, 7) == 0 ? NMEA_SAT_SNR : 0));
      // Elevation and azimuth become unknown together, one time in 16; their numbers stay in the
      // entry.
      s.flags = static_cast<unsigned char>(
          s.flags & ~(uniform(0, 15) == 0 ? NMEA_SAT_ELEVATION | NMEA_SAT_AZIMUTH : 0));
    }
  }
  return g;
}

}  // namespace nmea_test

#endif  // NMEA_TESTS_GNSS_STATES_H
