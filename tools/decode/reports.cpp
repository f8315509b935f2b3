/*
 * Turns the decoder's receiver and vessel state into gpsd's TPV, SKY and GST objects. Each writer
 * opens its object, adds the time when date and time are both known, then the members whose
 * presence bits or reading kinds are set, and closes it; an absent value is left out, not written
 * as zero. The fix mode decides whether TPV may carry a position and an altitude. SKY's satellites
 * are renumbered gpsd's way and go straight into the output buffer. Nothing is kept between calls,
 * so the order of reports is the caller's.
 */
#include "reports.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace nmea_decode {
namespace {

// True only when all of the bits are set, so asking for date and time together needs both.
bool has(const nmea_gnss& g, unsigned long long bits) { return (g.present & bits) == bits; }

// gpsd's sigid: u-blox's number of the signal, from the NMEA signal ID of its system (gpsd
// reports a signal of none of these as 0).
int ubx_signal(int system, int signal) {
  struct Row {
    int system, nmea, ubx;
  };
  static constexpr Row kRows[] = {
      {NMEA_SYSTEM_GPS, 5, 4},     {NMEA_SYSTEM_GPS, 6, 3},      {NMEA_SYSTEM_GPS, 7, 6},
      {NMEA_SYSTEM_GPS, 8, 7},     {NMEA_SYSTEM_GLONASS, 3, 2},  {NMEA_SYSTEM_GALILEO, 1, 3},
      {NMEA_SYSTEM_GALILEO, 2, 5}, {NMEA_SYSTEM_GALILEO, 4, 10}, {NMEA_SYSTEM_GALILEO, 5, 8},
      {NMEA_SYSTEM_BEIDOU, 3, 5},  {NMEA_SYSTEM_BEIDOU, 5, 7},   {NMEA_SYSTEM_BEIDOU, 8, 4},
      {NMEA_SYSTEM_BEIDOU, 11, 2}, {NMEA_SYSTEM_QZSS, 4, 1},     {NMEA_SYSTEM_QZSS, 5, 4},
      {NMEA_SYSTEM_QZSS, 6, 5},    {NMEA_SYSTEM_QZSS, 7, 8},     {NMEA_SYSTEM_QZSS, 8, 9},
  };
  // The rows as a table by system and signal, made once at compile time.
  struct Table {
    // Entries start at 0 and only the listed pairs are filled in: GPS signal 5 gives 4, while GPS
    // signal 1 gives 0. A row outside the bounds would not compile, as the table is built in a
    // constant expression.
    unsigned char ubx[NMEA_SYSTEMS][16] = {};
    constexpr Table() {
      for (const Row& r : kRows) ubx[r.system][r.nmea] = static_cast<unsigned char>(r.ubx);
    }
  };
  static constexpr Table kTable;
  // Both indexes are checked before the lookup; a system or signal outside the table counts as
  // unlisted.
  return system >= 0 && system < NMEA_SYSTEMS && signal >= 0 && signal < 16
             ? kTable.ubx[system][signal]
             : 0;
}

// gpsd's status of a GGA quality: 2 DGPS, 3 RTK fixed, 4 RTK float, 5 dead reckoning, 7 time
// (manual input), 8 simulated; 1 a plain fix.
int gpsd_status(int quality) {
  switch (quality) {
    case 2: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7: return 7;
    case 8: return 8;
    // Quality 3 lands here with 1 and counts as a plain fix, as does anything above 8.
    default: return quality > 0 ? 1 : 0;
  }
}

void reading(Json& j, const char* name, const nmea_reading& r, int decimals) {
  // Kind 0 marks a reading that has no value.
  if (r.kind != 0) j.number(name, r.value, decimals);
}

}  // namespace

int fix_mode(const nmea_gnss& g) {
  int mode = 0;
  // The highest entry wins: 1, 3 and 2 give 3. Only when all are 0 do the quality, and after it
  // the status, decide.
  for (const unsigned char m : g.fix_mode) mode = m > mode ? m : mode;
  if (mode != 0) return mode;
  // Quality 4 gives 3 with an altitude and 2 without one; quality 0 gives 1, no fix.
  if (has(g, NMEA_HAS_QUALITY)) return g.quality == 0 ? 1 : has(g, NMEA_HAS_ALTITUDE) ? 3 : 2;
  if (has(g, NMEA_HAS_STATUS)) return g.status == 'A' ? 2 : 1;
  return 0;
}

// The result is either empty, which callers test by text[0], or exactly 24 characters and a null,
// which the array of 32 holds.
void iso_time(const nmea_gnss& g, char (&text)[32]) {
  text[0] = '\0';
  if (!has(g, NMEA_HAS_DATE | NMEA_HAS_TIME)) return;
  // By hand, not snprintf: two reports an epoch carry it, and snprintf was a tenth of the run.
  char* at = text;
  const auto digits = [&at](int value, int width) {
    // Fills from the right, so short values get leading zeros: 7 in width 2 gives 07, and 50 in
    // width 3 gives 050.
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
    at += width;
  };
  // Holds a value to what its width can show. Without it a negative remainder would give a
  // character that is no digit, and 100 in width 2 would come out as 00.
  const auto clamp = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
  digits(clamp(g.date.year, 9999), 4);
  *at++ = '-';
  digits(clamp(g.date.month, 99), 2);
  *at++ = '-';
  digits(clamp(g.date.day, 99), 2);
  *at++ = 'T';
  digits(clamp(g.time.hour, 99), 2);
  *at++ = ':';
  digits(clamp(g.time.minute, 99), 2);
  *at++ = ':';
  digits(clamp(g.time.second, 99), 2);
  *at++ = '.';
  digits(clamp(g.time.millisecond, 999), 3);
  *at++ = 'Z';
  *at = '\0';
}

// The PRN is the id moved by an offset that depends on the system: Galileo 5 becomes 305, GLONASS
// 5 becomes 69, SBAS 133 becomes 46. A system not listed keeps its id and gets gnssid -1.
GpsdSatellite gpsd_satellite(const nmea_gnss_satellite& s) {
  const int id = s.id;
  const int sig = ubx_signal(s.system, s.signal);
  switch (s.system) {
    case NMEA_SYSTEM_GPS: return {id, 0, id, sig};
    case NMEA_SYSTEM_SBAS: return {id - 87, 1, id, sig};
    case NMEA_SYSTEM_GALILEO: return {300 + id, 2, id, sig};
    case NMEA_SYSTEM_BEIDOU: return {400 + id, 3, id, sig};
    case NMEA_SYSTEM_QZSS: return {192 + id, 5, id, sig};
    case NMEA_SYSTEM_GLONASS: return {64 + id, 6, id, sig};
    case NMEA_SYSTEM_NAVIC: return {id, 7, id, sig};
    default: return {id, -1, id, sig};
  }
}

void write_tpv(Json& j, const nmea_gnss& g, const nmea_vessel& v, std::string_view device) {
  j.open("TPV", device);
  const int mode = fix_mode(g);
  // The status is written only when it says more than a plain fix.
  if (has(g, NMEA_HAS_QUALITY) && gpsd_status(g.quality) > 1) {
    j.integer("status", gpsd_status(g.quality));
  }
  j.integer("mode", mode);
  char time[32];
  iso_time(g, time);
  if (time[0] != '\0') j.text("time", time);
  // The position bit alone is not enough: in mode 0 or 1 lat and lon stay out, and the altitudes
  // need mode 3.
  if (mode >= 2 && has(g, NMEA_HAS_POSITION)) {
    j.number("lat", g.latitude, 9);
    j.number("lon", g.longitude, 9);
  }
  if (mode == 3 && has(g, NMEA_HAS_ALTITUDE)) {
    // Height above the ellipsoid is the altitude above mean sea level plus the geoid separation:
    // 100 m and 47 m give 147 m.
    if (has(g, NMEA_HAS_GEOID)) j.number("altHAE", g.altitude + g.geoid_separation, 4);
    j.number("altMSL", g.altitude, 4);
    j.number("alt", g.altitude, 4);
  }
  if (has(g, NMEA_HAS_COURSE)) j.number("track", g.course, 4);
  if (has(g, NMEA_HAS_COURSE_MAGNETIC)) j.number("magtrack", g.course_magnetic, 4);
  if (has(g, NMEA_HAS_VARIATION)) j.number("magvar", g.magnetic_variation, 1);
  if (has(g, NMEA_HAS_SPEED)) j.number("speed", g.speed, 3);
  if (has(g, NMEA_HAS_GEOID)) j.number("geoidSep", g.geoid_separation, 3);
  reading(j, "depth", v.depth_below_transducer, 3);
  reading(j, "wtemp", v.water_temperature, 2);
  reading(j, "wanglem", v.wind_direction_magnetic, 1);
  reading(j, "wangler", v.apparent_wind_angle, 1);
  reading(j, "wanglet", v.wind_direction_true, 1);
  reading(j, "wspeedr", v.apparent_wind_speed, 2);
  reading(j, "wspeedt", v.wind_speed, 2);

  // nmea-decode's own members: what gpsd's TPV has no member for.
  bool opened = false;
  // Opens the object at its first member, so a report with none of them carries no empty one;
  // opened also tells the end whether there is one to close.
  const auto open = [&] {
    if (!opened) j.object("nmeakit");
    opened = true;
  };
  const auto own = [&](const char* name, const nmea_reading& r, int decimals) {
    if (r.kind == 0) return;
    open();
    j.number(name, r.value, decimals);
  };
  if (has(g, NMEA_HAS_QUALITY)) {
    open();
    j.integer("quality", g.quality);
  }
  if (has(g, NMEA_HAS_SATS_USED)) {
    open();
    j.integer("sats_used", g.sats_used);
  }
  if (has(g, NMEA_HAS_NAV_STATUS)) {
    open();
    // nav_status is a single char and not a string, hence the explicit length of 1.
    j.text("nav_status", std::string_view(&g.nav_status, 1));
  }
  // The vessel's true heading is written next under the same key, so the receiver's stands in only
  // where that is missing; otherwise the key would appear twice.
  if (has(g, NMEA_HAS_HEADING) && v.heading_true.kind == 0) {
    open();
    j.number("heading", g.heading, 2);
  }
  own("heading", v.heading_true, 2);
  own("heading_magnetic", v.heading_magnetic, 2);
  own("rate_of_turn", v.rate_of_turn, 2);
  own("rudder", v.rudder, 1);
  own("depth_dpt", v.dpt_depth, 3);
  own("transducer_offset", v.transducer_offset, 3);
  own("depth_below_surface", v.depth_below_surface, 3);
  own("depth_below_keel", v.depth_below_keel, 3);
  own("speed_through_water", v.speed_through_water, 3);
  own("log_total", v.log_total, 1);
  own("log_trip", v.log_trip, 1);
  own("true_wind_angle", v.true_wind_angle, 1);
  own("true_wind_speed", v.true_wind_speed, 2);
  own("air_pressure", v.air_pressure, 0);
  own("air_temperature", v.air_temperature, 2);
  own("humidity", v.humidity, 1);
  own("dew_point", v.dew_point, 2);
  own("pitch", v.pitch, 2);
  own("roll", v.roll, 2);
  own("heel", v.heel, 2);
  own("cross_track", v.cross_track, 1);
  own("range", v.range, 1);
  own("bearing_to_destination", v.bearing_to_destination_true, 1);
  if (v.destination[0] != '\0') {
    open();
    j.text("destination", v.destination);
  }
  if (opened) j.end_object();
  j.close();
}

// One satellite of SKY's list, written straight into the buffer: a third of a run's
// instructions went to the members' keys when each took Json's checks.
void write_satellite(Output& out, const nmea_gnss_satellite& s, bool first) {
  const GpsdSatellite id = gpsd_satellite(s);
  // The longest object fits: seven numbers of up to 11 characters and 73 of keys and punctuation
  // make 150. A new member may need more room here.
  char* at = out.reserve(160);
  const auto text = [&at](const char* t, std::size_t n) {
    std::memcpy(at, t, n);
    at += n;
  };
  const auto whole = [&at](int value) { at = std::to_chars(at, at + 12, value).ptr; };
  if (!first) *at++ = ',';
  text("{\"PRN\":", 7);
  whole(id.prn);
  if (s.flags & NMEA_SAT_ELEVATION) {
    text(",\"el\":", 6);
    whole(s.elevation);
    text(".0", 2);
  }
  if (s.flags & NMEA_SAT_AZIMUTH) {
    text(",\"az\":", 6);
    whole(s.azimuth);
    text(".0", 2);
  }
  if (s.flags & NMEA_SAT_SNR) {
    text(",\"ss\":", 6);
    whole(s.snr);
    text(".0", 2);
  }
  if (s.flags & NMEA_SAT_USED) {
    text(",\"used\":true", 12);
  } else {
    text(",\"used\":false", 13);
  }
  text(",\"gnssid\":", 10);
  whole(id.gnssid);
  text(",\"svid\":", 8);
  whole(id.svid);
  if (id.sigid != 0) {
    text(",\"sigid\":", 9);
    whole(id.sigid);
  }
  *at++ = '}';
  // Takes the bytes written since reserve(); nothing else may be put into the output between the
  // two.
  out.commit(at);
}

void write_sky(Json& j, const nmea_gnss& g, std::string_view device) {
  j.open("SKY", device);
  char time[32];
  iso_time(g, time);
  if (time[0] != '\0') j.text("time", time);
  if (has(g, NMEA_HAS_HDOP)) j.number("hdop", g.hdop, 2);
  if (has(g, NMEA_HAS_PDOP)) j.number("pdop", g.pdop, 2);
  if (has(g, NMEA_HAS_VDOP)) j.number("vdop", g.vdop, 2);
  int used = 0;
  // Holds the count to the array's size, so that neither loop reads past its end.
  const int count =
      g.satellite_count < NMEA_GNSS_MAX_SATELLITES ? g.satellite_count : NMEA_GNSS_MAX_SATELLITES;
  for (int i = 0; i < count; ++i) used += (g.satellites[i].flags & NMEA_SAT_USED) != 0;
  if (count > 0) {
    j.integer("nSat", count);
    j.integer("uSat", used);
    j.array("satellites");
    // The satellites bypass Json, so write_satellite sets the commas between them itself, and i ==
    // 0 marks the one that goes without.
    for (int i = 0; i < count; ++i) write_satellite(j.output(), g.satellites[i], i == 0);
    j.end_array();
  } else if (has(g, NMEA_HAS_SATS_USED)) {
    // With no satellite list to count, the receiver's own number of satellites used stands in.
    j.integer("uSat", g.sats_used);
  }
  j.close();
}

void write_gst(Json& j, const nmea_gnss& g, std::string_view device) {
  j.open("GST", device);
  char time[32];
  iso_time(g, time);
  if (time[0] != '\0') j.text("time", time);
  // Values are copied in whether present or not; the bit beside each decides in the loop whether
  // it is written.
  const struct {
    const char* name;
    unsigned long long bit;
    double value;
  } members[] = {
      {"rms", NMEA_HAS_RMS, g.rms},
      {"major", NMEA_HAS_MAJOR, g.major},
      {"minor", NMEA_HAS_MINOR, g.minor},
      {"orient", NMEA_HAS_ORIENTATION, g.orientation},
      {"lat", NMEA_HAS_SIGMA_LATITUDE, g.sigma_latitude},
      {"lon", NMEA_HAS_SIGMA_LONGITUDE, g.sigma_longitude},
      {"alt", NMEA_HAS_SIGMA_ALTITUDE, g.sigma_altitude},
  };
  for (const auto& m : members) {
    if (has(g, m.bit)) j.number(m.name, m.value, 3);
  }
  j.close();
}

}  // namespace nmea_decode
