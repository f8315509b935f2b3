/*
 * Turns one nmea_gnss state into NMEA sentences as text. context_of first settles what the
 * sentences share: version rules, decimals, quality, mode letter, talker and the masks of
 * satellite groups. Each sentence builder then reads that Context and returns complete sentences
 * from framed, or an empty string when it has nothing to write. The string form of reference_write
 * joins the builders' output in a fixed order and drops overlong sentences, and the form with an
 * area copies as many whole sentences as fit.
 */
#include "reference_gnss_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace nmea_reference {
namespace {

// The buffer bounds each piece at 511 characters; longer output is cut there.
std::string format(const char* f, ...) {
  char text[512];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

// "$" + body + "*HH\r\n".
std::string framed(const std::string& body) {
  unsigned crc = 0;
  // Starts at 1 because the checksum leaves out the leading "$".
  for (std::size_t i = 1; i < body.size(); ++i) crc ^= static_cast<unsigned char>(body[i]);
  return body + format("*%02X\r\n", crc);
}

// `ids` turns on the fields 2.3 lacks: GSA's system id, GSV's signal id and the navigational
// status of RMC and GNS. `letters` is the number of mode letters in GNS, where 0 means no GNS at
// all.
struct Rules {
  int version;
  bool ids;
  int letters;
};

// Null options, or a version other than 410 and 230, give the rules of 411.
Rules rules_of(const nmea_write_options* o) {
  const int v = o != nullptr && (o->version == 410 || o->version == 230) ? o->version : 411;
  return {v, v != 230, v == 411 ? 6 : v == 410 ? 4 : 0};
}

// The group a system's satellites go with (0: not written), and its talker; 2.3 names GPS and
// GLONASS alone.
int group_of(const Rules& r, int system) {
  if (system == NMEA_SYSTEM_SBAS) return NMEA_SYSTEM_GPS;
  if (r.version == 230 && system != NMEA_SYSTEM_GPS && system != NMEA_SYSTEM_GLONASS) return 0;
  // Comes after the 2.3 test, so QZSS goes with GPS in 4.10 but is not written in 2.3.
  if (system == NMEA_SYSTEM_QZSS && r.version != 411) return NMEA_SYSTEM_GPS;
  return system >= 1 && system <= 6 ? system : 0;
}
// `group` must be 0 to 6, as group_of returns it; context_of replaces group 0 by "GN" before
// asking.
const char* talker_of(int group) {
  static const char* const kTalkers[] = {"", "GP", "GL", "GA", "GB", "GQ", "GI"};
  return kTalkers[group];
}

// The satellite's number within its system, from a state that may hold GLONASS 65 to 96 or
// SBAS 33 to 64; 0 for a number that is none of its system's.
int native(int system, int id) {
  // GLONASS 65 becomes 1 and SBAS 33 becomes 120. Numbers outside the alternative ranges fall to
  // the check below: GLONASS 97 gives 33, above the most of 32, so 0.
  int n = id;
  if (system == NMEA_SYSTEM_GLONASS && id > 64) n = id - 64;
  if (system == NMEA_SYSTEM_SBAS && id <= 64) n = id + 87;
  static const int kMost[] = {0, 32, 32, 36, 63, 10, 18, 158};
  const int least = system == NMEA_SYSTEM_SBAS ? 120 : 1;
  // The system is tested first, since it indexes kMost.
  return system >= 1 && system <= 7 && n >= least && n <= kMost[system] ? n : 0;
}

// Its number in GSV and GSA: 0 where the version has none for it.
int written(const Rules& r, const nmea_gnss_satellite& s) {
  const int n = native(s.system, s.id);
  if (n == 0 || group_of(r, s.system) == 0) return 0;
  switch (s.system) {
    // SBAS 120 to 151 are written as 33 to 64. From 152 on, 2.3 has no number, and the later
    // versions take the full one.
    case NMEA_SYSTEM_SBAS: return n <= 151 ? n - 87 : r.version == 230 ? 0 : n;
    case NMEA_SYSTEM_GLONASS: return n + 64;
    // In 4.10 QZSS shares GPS's sentences, so 1 is written as 193 to keep clear of GPS 1 to 32.
    case NMEA_SYSTEM_QZSS: return r.version == 411 ? n : n + 192;
    default: return n;
  }
}

// An angle written at `places` decimals, in [0, 360); a turn either side brought back.
double angle(double degrees, int places) {
  if (degrees < 0 && degrees > -360) degrees += 360;
  if (degrees >= 360 && degrees < 720) degrees -= 360;
  // Values that printing would round up to 360 become 0: at two places 359.996 is past the limit
  // of 359.995 and gives 0.00, not 360.00.
  return degrees >= 360 - 0.5 * std::pow(10.0, -places) ? 0 : degrees;
}

// With several bits in `bit`, all of them must be present.
bool has(const nmea_gnss* g, unsigned long long bit) { return (g->present & bit) == bit; }

// Every field helper brings its own leading comma, so an unknown value leaves an empty field and
// the later fields keep their places.
std::string real(bool known, double v, int places) {
  return known ? format(",%.*f", places, v) : std::string(",");
}

std::string clock_of(const nmea_gnss* g) {
  if (!has(g, NMEA_HAS_TIME)) return ",";
  const nmea_clock& t = g->time;
  std::string text = format(",%02d%02d%02d", t.hour, t.minute, t.second);
  static const int kDivisor[] = {1000, 100, 10, 1};
  // Cuts the milliseconds and does not round: 340 ms at 2 digits is 340 / 10, written ".34".
  // kDivisor allows `digits` up to 3.
  if (t.digits > 0) text += format(".%0*d", t.digits, t.millisecond / kDivisor[t.digits]);
  return text;
}

// Rounds once, in whole units of the last decimal, before splitting degrees from minutes, so a
// carry reaches the degrees and minutes never print as 60. For 48.1173 at 4 decimals the total is
// 28870380; divided by 600000 that is 48 degrees, and the rest of 70380 is 7.0380 minutes:
// "4807.0380,N".
std::string coordinate(double degrees, int degree_digits, int decimals, char positive,
                       char negative) {
  const long long scale = static_cast<long long>(std::pow(10, decimals));
  const long long total = std::llround(std::fabs(degrees) * 60 * static_cast<double>(scale));
  const long long whole = total / (60 * scale), minutes = total % (60 * scale);
  return format(",%0*lld%02lld.%0*lld,%c", degree_digits, whole, minutes / scale, decimals,
                minutes % scale, degrees < 0 ? negative : positive);
}

// Holds the state by pointer, so the state must outlive it. In `used` and `in_view`, bit n stands
// for group n as group_of numbers them, not for the satellite's own system.
struct Context {
  const nmea_gnss* g;
  Rules r;
  int decimals;
  int quality;
  char mode;
  std::string talker;
  unsigned used = 0, in_view = 0;

  std::string position(bool fix) const {
    // Four empty fields: latitude, its letter, longitude, its letter.
    if (!fix) return ",,,,";
    return coordinate(g->latitude, 2, decimals, 'N', 'S') +
           coordinate(g->longitude, 3, decimals, 'E', 'W');
  }
  bool fix() const { return quality > 0 && has(g, NMEA_HAS_POSITION); }
  std::string metres(bool known, double v) const { return real(known, v, decimals > 4 ? 3 : 1); }
  // Prefers the count the state gives. Otherwise it counts distinct pairs of system and id, so a
  // satellite listed on two signals counts once. With no satellites listed the field is empty, but
  // with some listed and none used it is "00".
  std::string used_count() const {
    const int most = r.version == 230 ? 12 : 99999;  // 2.3's GGA counts up to 12
    if (has(g, NMEA_HAS_SATS_USED)) return format(",%02d", std::min(g->sats_used, most));
    if (g->satellite_count <= 0) return ",";
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < g->satellite_count; ++i) {
      const nmea_gnss_satellite& s = g->satellites[i];
      if (!(s.flags & NMEA_SAT_USED)) continue;
      bool known = false;
      for (const auto& p : seen) known = known || (p.first == s.system && p.second == s.id);
      if (!known) seen.emplace_back(s.system, s.id);
    }
    return format(",%02d", std::min(static_cast<int>(seen.size()), most));
  }
  char nav_status() const { return has(g, NMEA_HAS_NAV_STATUS) ? g->nav_status : 'V'; }
};

Context context_of(const nmea_gnss* g, const nmea_write_options* o) {
  Context c{g, rules_of(o), 4, 0, 'N', "GP"};
  if (o != nullptr && o->coordinate_decimals >= 4 && o->coordinate_decimals <= 7) {
    c.decimals = o->coordinate_decimals;
  }
  c.quality = has(g, NMEA_HAS_QUALITY) ? g->quality : 0;
  // The quality indexes nine letters, so it must be 0 to 8. Quality 4 gives 'R', but 'D' in 2.3,
  // whose row has no P, R or F.
  c.mode = (c.r.version == 230 ? "NADADDEMS" : "NADPRFEMS")[c.quality];
  unsigned used_systems = 0, seen_systems = 0;
  for (int i = 0; i < g->satellite_count; ++i) {
    const nmea_gnss_satellite& s = g->satellites[i];
    // These two masks go by system and serve the talker alone. They also take satellites whose
    // number cannot be written, which the group masks below leave out.
    if (s.system >= 1 && s.system <= 7) {
      seen_systems |= 1u << s.system;
      if (s.flags & NMEA_SAT_USED) used_systems |= 1u << s.system;
    }
    const int group = group_of(c.r, s.system);
    if (group == 0 || written(c.r, s) == 0) continue;
    c.in_view |= 1u << group;
    if (s.flags & NMEA_SAT_USED) c.used |= 1u << group;
  }
  // The fix's talker: each system's own (2.3: GN for those it cannot name), GN for several.
  const unsigned named = used_systems != 0 ? used_systems : seen_systems;
  std::string talker;
  for (int system = 1; system <= 7; ++system) {
    if (!(named & (1u << system))) continue;
    const int group = group_of(c.r, system);
    const std::string own = group == 0 ? "GN" : talker_of(group);
    // Compares talkers, not systems: GPS with SBAS stays "GP", GPS with GLONASS becomes "GN". Once
    // "GN", it differs from any single system's talker and so stays.
    talker = talker.empty() || talker == own ? own : "GN";
  }
  // With no satellite of a known system, the "GP" set at the start remains.
  if (!talker.empty()) c.talker = talker;
  return c;
}

// Altitude and geoid separation need a fix as well as their own flags, and each unit letter
// appears only with its value. HDOP and the satellite count do not depend on the fix. The last two
// fields, age and station of the corrections, are left empty.
std::string gga(const Context& c) {
  const nmea_gnss* g = c.g;
  const bool altitude = c.fix() && has(g, NMEA_HAS_ALTITUDE);
  const bool geoid = c.fix() && has(g, NMEA_HAS_GEOID);
  return framed(
      "$" + c.talker + "GGA" + clock_of(g) + c.position(c.fix()) + format(",%d", c.quality) +
      c.used_count() + real(has(g, NMEA_HAS_HDOP), g->hdop, 2) + c.metres(altitude, g->altitude) +
      (altitude ? ",M" : ",") + c.metres(geoid, g->geoid_separation) + (geoid ? ",M" : ",") + ",,");
}

std::string gns(const Context& c) {
  const nmea_gnss* g = c.g;
  if (c.r.letters == 0) return "";
  std::string modes = ",";
  for (int i = 0; i < c.r.letters; ++i) {
    // Letter i belongs to group i + 1. Quality 4 with GPS and Galileo used gives "RNRNNN" in 4.11.
    // When no used satellite is known, the first letter carries the mode, so that a fix is not
    // shown as all 'N'.
    const bool counted = (c.used & (1u << (i + 1))) != 0 || (i == 0 && c.used == 0);
    modes += c.quality > 0 && counted ? c.mode : 'N';
  }
  return framed("$" + c.talker + "GNS" + clock_of(g) + c.position(c.fix()) + modes +
                c.used_count() + real(has(g, NMEA_HAS_HDOP), g->hdop, 2) +
                c.metres(c.fix() && has(g, NMEA_HAS_ALTITUDE), g->altitude) +
                c.metres(c.fix() && has(g, NMEA_HAS_GEOID), g->geoid_separation) + ",," +
                (c.r.ids ? std::string(",") + c.nav_status() : ""));
}

// Unlike the other sentences with a position, the time follows it. The status goes by quality
// alone, so 'A' can stand beside empty coordinates.
std::string gll(const Context& c) {
  return framed("$" + c.talker + "GLL" + c.position(c.fix()) + clock_of(c.g) +
                (c.quality > 0 ? ",A" : ",V") + "," + c.mode);
}

std::string rmc(const Context& c) {
  const nmea_gnss* g = c.g;
  // Speed, course and variation are held back without a fix, while time and date are written
  // whenever they are known.
  const bool moving = c.quality > 0;
  std::string date = ",";
  if (has(g, NMEA_HAS_DATE)) {
    date = format(",%02d%02d%02d", g->date.day, g->date.month, g->date.year % 100);
  }
  const bool variation = moving && has(g, NMEA_HAS_VARIATION);
  // The speed is in metres per second: 10 becomes 10 * 3600 / 1852, written 19.438 knots. The
  // variation's sign goes into its letter, negative being west, so its number is printed without
  // one.
  return framed("$" + c.talker + "RMC" + clock_of(g) + (c.quality > 0 ? ",A" : ",V") +
                c.position(c.fix()) +
                real(moving && has(g, NMEA_HAS_SPEED), g->speed * 3600 / 1852, 3) +
                real(moving && has(g, NMEA_HAS_COURSE), angle(g->course, 2), 2) + date +
                real(variation, std::fabs(g->magnetic_variation), 1) +
                (variation ? (g->magnetic_variation < 0 ? ",W" : ",E") : ",") + "," + c.mode +
                (c.r.ids ? std::string(",") + c.nav_status() : ""));
}

std::string vtg(const Context& c) {
  const nmea_gnss* g = c.g;
  const bool course = c.quality > 0 && has(g, NMEA_HAS_COURSE);
  const bool speed = c.quality > 0 && has(g, NMEA_HAS_SPEED);
  const bool given = c.quality > 0 && has(g, NMEA_HAS_COURSE_MAGNETIC);
  // A magnetic course given by the state wins; otherwise east variation, which is positive, is
  // taken off. Course 10 with variation 12 gives -2, which angle turns into 358.00.
  const double magnetic = given ? g->course_magnetic : g->course - g->magnetic_variation;
  return framed("$" + c.talker + "VTG" + real(course, angle(g->course, 2), 2) + ",T" +
                real(given || (course && has(g, NMEA_HAS_VARIATION)), angle(magnetic, 2), 2) +
                ",M" + real(speed, g->speed * 3600 / 1852, 3) + ",N" +
                real(speed, g->speed * 3.6, 3) + ",K," + c.mode);
}

std::string gsa_run(const Context& c, const std::string& talker, const std::vector<int>& used,
                    int mode, int system_id) {
  const nmea_gnss* g = c.g;
  std::string out;
  // The test for first == 0 makes one sentence even when no satellite is used. Thirteen satellites
  // make two, the second with eleven empty slots.
  for (std::size_t first = 0; first == 0 || first < used.size(); first += 12) {
    std::string body = "$" + talker + "GSA,A" + format(",%d", mode);
    for (std::size_t slot = first; slot < first + 12; ++slot) {
      body += slot < used.size() ? format(",%02d", used[slot]) : std::string(",");
    }
    body += real(has(g, NMEA_HAS_PDOP), g->pdop, 2) + real(has(g, NMEA_HAS_HDOP), g->hdop, 2) +
            real(has(g, NMEA_HAS_VDOP), g->vdop, 2);
    if (c.r.ids) body += format(",%X", system_id);
    out += framed(body);
  }
  return out;
}

// A GSA's fix mode: its group's own, else the best of its group's systems, else the best of
// all, else the fix's.
int mode_of(const Context& c, int group) {
  // A stored mode outside 1 to 3 counts as not given.
  const auto known = [&](int system) {
    const int m = c.g->fix_mode[system];
    return m >= 1 && m <= 3 ? m : 0;
  };
  int own = 0, best = 0;
  for (int s = 1; s < NMEA_SYSTEMS; ++s) {
    best = std::max(best, known(s));
    if (group != 0 && group_of(c.r, s) == group) own = std::max(own, known(s));
  }
  if (group != 0 && known(group) != 0) return known(group);
  if (own != 0) return own;
  if (best != 0) return best;
  // The last resort: 1 for no fix, then 3 if an altitude is known and 2 if not.
  if (c.quality == 0) return 1;
  return has(c.g, NMEA_HAS_ALTITUDE) ? 3 : 2;
}

// Group 0 takes the satellites of all groups, as the single GSA run of 2.3 needs. Repeats are
// found by written number, which is enough there because GPS has 1 to 32, SBAS 33 to 64 and
// GLONASS 65 to 96. The order is that of first appearance.
std::vector<int> used_of(const Context& c, int group) {
  std::vector<int> used;
  for (int i = 0; i < c.g->satellite_count; ++i) {
    const nmea_gnss_satellite& s = c.g->satellites[i];
    const int gr = group_of(c.r, s.system);
    if (!(s.flags & NMEA_SAT_USED) || gr == 0 || (group != 0 && gr != group)) continue;
    const int n = written(c.r, s);
    if (n == 0) continue;
    bool listed = false;
    for (const int u : used) listed = listed || u == n;
    if (!listed) used.push_back(n);
  }
  return used;
}

std::string gsa(const Context& c) {
  const nmea_gnss* g = c.g;
  if (!c.r.ids) return gsa_run(c, c.talker, used_of(c, 0), mode_of(c, 0), 0);
  unsigned groups = c.in_view;
  for (int s = 1; s < NMEA_SYSTEMS; ++s) {
    // A system with a fix mode gets its GSA even without a satellite in view.
    if (g->fix_mode[s] != 0 && group_of(c.r, s) != 0) groups |= 1u << group_of(c.r, s);
  }
  // Keeps at least one GSA in the output, under GPS, when the state names no group.
  if (groups == 0) groups = 1u << NMEA_SYSTEM_GPS;
  static const int kSystemIds[] = {0, 1, 2, 3, 4, 5, 6};
  std::string out;
  for (int group = 1; group <= 6; ++group) {
    if (!(groups & (1u << group))) continue;
    out += gsa_run(c, talker_of(group), used_of(c, group), mode_of(c, group), kSystemIds[group]);
  }
  return out;
}

std::string field_or_empty(bool known, const char* f, int v) {
  return known ? format(f, v) : std::string(",");
}

// With signal ids, each group and signal from 0 to 15 is a set of its own with its own page count;
// in 2.3 each group is one set.
std::string gsv(const Context& c) {
  const nmea_gnss* g = c.g;
  std::string out;
  // gpsd 3.22 reads GPS's signals 1, 4, 7 and 8 as one, and keeps the last set of them: L1's.
  static const int kGpsOrder[] = {4, 7, 8, 0, 1, 2, 3, 5, 6, 9, 10, 11, 12, 13, 14, 15};
  for (int group = 1; group <= 6; ++group) {
    for (int place = 0; place < (c.r.ids ? 16 : 1); ++place) {
      const int signal = group == NMEA_SYSTEM_GPS ? kGpsOrder[place] : place;
      std::vector<const nmea_gnss_satellite*> set;
      for (int i = 0; i < g->satellite_count; ++i) {
        const nmea_gnss_satellite& s = g->satellites[i];
        if (group_of(c.r, s.system) != group || written(c.r, s) == 0) continue;
        if (c.r.ids && s.signal != signal) continue;
        if (!c.r.ids) {  // the satellite once, on its lowest signal
          bool instead = false;
          for (int j = 0; j < g->satellite_count; ++j) {
            const nmea_gnss_satellite& t = g->satellites[j];
            if (j == i || group_of(c.r, t.system) != group || written(c.r, t) != written(c.r, s)) {
              continue;
            }
            // Equal signals are settled by position, so exactly one entry of each written number
            // is left.
            instead = instead || t.signal < s.signal || (t.signal == s.signal && j < i);
          }
          if (instead) continue;
        }
        set.push_back(&s);
      }
      // The whole set is left out, not cut to its first 36.
      if (set.size() > 36) continue;  // more than nine pages hold
      // Rounds up: 5 satellites take 2 pages, and an empty set takes none and so writes nothing.
      const int pages = (static_cast<int>(set.size()) + 3) / 4;
      for (int page = 0; page < pages; ++page) {
        std::string body = "$";  // appended: GCC 12 warns of "$" + std::string at -O3
        body += talker_of(group);
        body += "GSV" + format(",%d,%d,%02d", pages, page + 1, static_cast<int>(set.size()));
        // The last page ends after its last satellite and is not padded to four.
        for (int i = 4 * page; i < static_cast<int>(set.size()) && i < 4 * page + 4; ++i) {
          const nmea_gnss_satellite& s = *set[i];
          body += format(",%02d", written(c.r, s)) +
                  field_or_empty(s.flags & NMEA_SAT_ELEVATION, ",%02d", s.elevation) +
                  field_or_empty(s.flags & NMEA_SAT_AZIMUTH, ",%03d", s.azimuth) +
                  field_or_empty(s.flags & NMEA_SAT_SNR, ",%02d", s.snr);
        }
        if (c.r.ids) body += format(",%X", signal);
        out += framed(body);
      }
    }
  }
  return out;
}

std::string zda(const Context& c) {
  const nmea_gnss* g = c.g;
  if (!has(g, NMEA_HAS_DATE)) return "";
  std::string body = "$" + c.talker + "ZDA" + clock_of(g);
  body += has(g, NMEA_HAS_DATE)
              ? format(",%02d,%02d,%04d", g->date.day, g->date.month, g->date.year)
              : std::string(",,,");
  if (has(g, NMEA_HAS_ZONE)) {
    // The sign is written apart from the hours, since a zone of 0 hours and -30 minutes would lose
    // it in the number: it comes out as "-00,30".
    const bool west = g->zone_hours < 0 || g->zone_minutes < 0;
    body +=
        format(",%s%02d,%02d", west ? "-" : "", std::abs(g->zone_hours), std::abs(g->zone_minutes));
  } else {
    body += ",,";
  }
  return framed(body);
}

// Each field stands on its own flag, with no regard to the fix quality. The orientation is an
// angle, so it goes through the wrap at its one decimal.
std::string gst(const Context& c) {
  const nmea_gnss* g = c.g;
  return framed("$" + c.talker + "GST" + clock_of(g) + real(has(g, NMEA_HAS_RMS), g->rms, 3) +
                real(has(g, NMEA_HAS_MAJOR), g->major, 3) +
                real(has(g, NMEA_HAS_MINOR), g->minor, 3) +
                real(has(g, NMEA_HAS_ORIENTATION), angle(g->orientation, 1), 1) +
                real(has(g, NMEA_HAS_SIGMA_LATITUDE), g->sigma_latitude, 3) +
                real(has(g, NMEA_HAS_SIGMA_LONGITUDE), g->sigma_longitude, 3) +
                real(has(g, NMEA_HAS_SIGMA_ALTITUDE), g->sigma_altitude, 3));
}

std::string hdt(const Context& c) {
  if (!has(c.g, NMEA_HAS_HEADING)) return "";
  return framed("$" + c.talker + "HDT" + format(",%.2f", angle(c.g->heading, 2)) + ",T");
}

std::string txt(const Context& c) {
  const nmea_gnss* g = c.g;
  if (!has(g, NMEA_HAS_TEXT) || g->text_length <= 0) return "";
  // The parts are gathered before any is framed, because each sentence states the total number of
  // them.
  std::vector<std::string> parts(1);
  for (int i = 0; i < g->text_length; ++i) {
    const auto ch = static_cast<unsigned char>(g->text[i]);
    // Reserved characters become '^' and two hex digits: a comma is "^2C". '^' is itself reserved,
    // so a plain one cannot be taken for an escape.
    const bool reserved = ch < 0x20 || ch > 0x7e || std::strchr("$*,!\\^~", ch) != nullptr;
    const std::string piece =
        reserved ? format("^%02X", ch) : std::string(1, static_cast<char>(ch));
    // Tests the whole piece, so an escape is never split between two sentences.
    if (parts.back().size() + piece.size() > NMEA_TXT_MAX) parts.emplace_back();
    parts.back() += piece;
  }
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    out += framed("$" + c.talker + "TXT" +
                  format(",%02d,%02d,%02d,", static_cast<int>(parts.size()),
                         static_cast<int>(k + 1), g->text_identifier) +
                  parts[k]);
  }
  return out;
}

std::string dtm(const Context& c) {
  const nmea_gnss* g = c.g;
  if (!has(g, NMEA_HAS_DATUM)) return "";
  const bool offsets = has(g, NMEA_HAS_DATUM_OFFSETS);
  // Without offsets both the value and its letter stay empty. With them the sign moves into the
  // letter, and zero takes the positive one.
  const auto offset = [&](double v, char positive, char negative) {
    return offsets ? format(",%.4f,%c", std::fabs(v), v < 0 ? negative : positive)
                   : std::string(",,");
  };
  return framed(
      "$" + c.talker + "DTM," + g->datum + "," + offset(g->datum_latitude_offset, 'N', 'S') +
      offset(g->datum_longitude_offset, 'E', 'W') + real(offsets, g->datum_altitude_offset, 3) +
      "," + (has(g, NMEA_HAS_REFERENCE_DATUM) ? g->reference_datum : ""));
}

}  // namespace

std::string reference_write(const nmea_gnss* g, int mask, const nmea_write_options* options) {
  const Context c = context_of(g, options);
  using Writer = std::string (*)(const Context&);
  // The order of this table is the order of the output, whatever the mask.
  const struct {
    int kind;
    Writer write;
  } kinds[] = {{NMEA_KIND_RMC, rmc}, {NMEA_KIND_VTG, vtg}, {NMEA_KIND_GGA, gga},
               {NMEA_KIND_GNS, gns}, {NMEA_KIND_GLL, gll}, {NMEA_KIND_GSA, gsa},
               {NMEA_KIND_GSV, gsv}, {NMEA_KIND_ZDA, zda}, {NMEA_KIND_GST, gst},
               {NMEA_KIND_HDT, hdt}, {NMEA_KIND_TXT, txt}, {NMEA_KIND_DTM, dtm}};
  std::string all;
  for (const auto& k : kinds) {
    if (mask & NMEA_WRITE_KIND(k.kind)) all += k.write(c);
  }
  // Sentences longer than allowed are left out.
  const std::size_t longest = c.decimals > 4 ? NMEA_READ_MAX + 2 : NMEA_WRITE_MAX;
  std::string out;
  for (std::size_t at = 0; at < all.size();) {
    // The search cannot fail, as every sentence in `all` ends with the "\n" that framed adds.
    const std::size_t end = all.find('\n', at) + 1;
    if (end - at <= longest) out.append(all, at, end - at);
    at = end;
  }
  return out;
}

int reference_write(char* area, int capacity, const nmea_gnss* g, int mask,
                    const nmea_write_options* options) {
  const std::string all = reference_write(g, mask, options);
  int count = 0;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at) + 1;
    const int length = static_cast<int>(end - at);
    // Stops at the first sentence that does not fit, even if a later one is shorter, so the result
    // is an unbroken run from the start.
    if (count + length > capacity) break;
    std::memcpy(area + count, all.data() + at, static_cast<std::size_t>(length));
    count += length;
    at = end;
  }
  // The terminator is written only if a byte is left and is not in the count; an exactly full area
  // has none.
  if (count < capacity) area[count] = '\0';
  return count;
}

}  // namespace nmea_reference
