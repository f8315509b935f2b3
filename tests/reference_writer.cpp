/*
 * Prints the GGA, GSA, GSV, RMC and VTG sentences of the GP talker into a caller's area with fixed
 * printf formats. reference_generate converts the nmea_info into one record at a time and hands it
 * to that record's generator, which writes at the end of what is there so far. All formatting ends
 * in frame, which adds the checksum or, on failure, fills the remaining room with spaces and
 * reports it all as used. That full count is what makes reference_generate stop.
 */
#include "reference_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nmea_reference {
namespace {

// A character field as text for "%s": code 0 is empty, 1 to 127 the byte; anything else is
// a formatting failure, signalled by a null pointer.
struct Character {
  // Two bytes, the character and its terminator. Code 0 thus prints as nothing through "%s", where
  // "%c" would put a zero byte into the sentence.
  char text[2];
  bool valid;
};

Character character(char code) {
  // Rejects codes above 127 whether char is signed or not: a negative one differs from its
  // unsigned value and gives -1, and an unsigned one fails the range test on the next line.
  const int c = static_cast<unsigned char>(code) == code ? code : -1;
  if (c < 0 || c > 127) return {{0, 0}, false};
  return {{static_cast<char>(c), 0}, true};
}

// Formats the body with vsnprintf; a bad character field fails the whole body.
int frame(char* area, int capacity, bool characters_valid, const char* format, std::va_list args) {
  if (capacity <= 0) return 0;
  // vsnprintf returns the length the body would need, so a body cut by the capacity is caught by
  // the test below as well.
  const int n = characters_valid ? std::vsnprintf(area, capacity, format, args) : -1;
  if (n == 0) return 0;
  // Room is needed for the five characters "*hh\r\n" and the terminator: a body of 70 needs a
  // capacity of at least 76.
  if (n > 0 && n + 5 < capacity) {
    unsigned crc = 0;
    for (int i = 1; i < n; ++i) crc ^= static_cast<unsigned char>(area[i]);
    // The checksum's hex digits are lower case here, and the terminator is not part of the
    // returned length.
    std::snprintf(area + n, 6, "*%02x\r\n", crc);
    return n + 5;
  }
  // Overwrites whatever part of the body was printed. The area has no terminator after this.
  std::memset(area, ' ', capacity);
  return capacity;
}

int framed(char* area, int capacity, bool characters_valid, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = frame(area, capacity, characters_valid, format, args);
  va_end(args);
  return n;
}

}  // namespace

// The checksum skips the first character of the output whatever it is, so the format should begin
// with "$".
int reference_printf(char* area, int capacity, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = frame(area, capacity, true, format, args);
  va_end(args);
  return n;
}

// The widths are minimums that count the point and decimals: "%07.4f" prints 5.5 as "05.5000" and
// lets longer values grow. One bad letter fails the whole sentence.
int reference_gen_GPGGA(char* area, int capacity, const nmea_gpgga* r) {
  const Character lat = character(r->lat_hemisphere), lon = character(r->lon_hemisphere);
  const Character unit = character(r->altitude_unit);
  const Character geoid_unit = character(r->geoid_separation_unit);
  return framed(area, capacity, lat.valid && lon.valid && unit.valid && geoid_unit.valid,
                "$GPGGA,%02d%02d%02d.%02d,%07.4f,%s,%07.4f,%s,%1d,%02d,%03.1f,%03.1f,%s,%03.1f,%s,"
                "%03.1f,%04d",
                r->utc.hour, r->utc.minute, r->utc.second, r->utc.hundredths, r->latitude, lat.text,
                r->longitude, lon.text, r->fix_quality, r->sats_in_use, r->hdop, r->altitude,
                unit.text, r->geoid_separation, geoid_unit.text, r->differential_age,
                r->differential_station);
}

// All twelve slots are printed, an unused 0 as "00" and not as an empty field.
int reference_gen_GPGSA(char* area, int capacity, const nmea_gpgsa* r) {
  const Character mode = character(r->selection_mode);
  const int* p = r->prn;
  return framed(area, capacity, mode.valid,
                "$GPGSA,%s,%1d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,"
                "%03.1f,%03.1f,%03.1f",
                mode.text, r->fix_dimension, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8],
                p[9], p[10], p[11], r->pdop, r->hdop, r->vdop);
}

// The index counts from 0 and the sentence from 1; adding 1LL keeps the sum from overflowing int.
// Four satellites are printed on each page, whatever number is in view.
int reference_gen_GPGSV(char* area, int capacity, const nmea_gpgsv* r) {
  const nmea_satellite* s = r->sats;
  return framed(area, capacity, true,
                "$GPGSV,%1d,%1lld,%02d,%02d,%02d,%03d,%02d,%02d,%02d,%03d,%02d,%02d,%02d,%03d,"
                "%02d,%02d,%02d,%03d,%02d",
                r->sentence_count, r->sentence_index + 1LL, r->sats_in_view, s[0].prn,
                s[0].elevation, s[0].azimuth, s[0].snr, s[1].prn, s[1].elevation, s[1].azimuth,
                s[1].snr, s[2].prn, s[2].elevation, s[2].azimuth, s[2].snr, s[3].prn,
                s[3].elevation, s[3].azimuth, s[3].snr);
}

// The record's month counts from 0 and its year from 1900, so month 2 of year 124 is printed as
// "0324" after the day. The long long constants keep both sums from overflowing.
int reference_gen_GPRMC(char* area, int capacity, const nmea_gprmc* r) {
  const Character status = character(r->status), lat = character(r->lat_hemisphere);
  const Character lon = character(r->lon_hemisphere);
  const Character variation = character(r->variation_hemisphere);
  const Character mode = character(r->mode_indicator);
  return framed(
      area, capacity, status.valid && lat.valid && lon.valid && variation.valid && mode.valid,
      "$GPRMC,%02d%02d%02d.%02d,%s,%07.4f,%s,%07.4f,%s,%03.1f,%03.1f,%02d%02lld%02lld,%03.1f,%s,%s",
      r->utc.hour, r->utc.minute, r->utc.second, r->utc.hundredths, status.text, r->latitude,
      lat.text, r->longitude, lon.text, r->speed_knots, r->course, r->utc.day, r->utc.month + 1LL,
      r->utc.year - 100LL, r->magnetic_variation, variation.text, mode.text);
}

int reference_gen_GPVTG(char* area, int capacity, const nmea_gpvtg* r) {
  const Character t = character(r->course_true_tag), m = character(r->course_magnetic_tag);
  const Character n = character(r->speed_knots_tag), k = character(r->speed_kmh_tag);
  return framed(area, capacity, t.valid && m.valid && n.valid && k.valid,
                "$GPVTG,%.1f,%s,%.1f,%s,%.1f,%s,%.1f,%s", r->course_true, t.text,
                r->course_magnetic, m.text, r->speed_knots, n.text, r->speed_kmh, k.text);
}

int reference_generate(char* area, int capacity, const nmea_info* info, int mask) {
  if (area == nullptr || info == nullptr) return 0;
  int count = 0;
  // Reads `count` by reference, so each call gives the room left at that moment.
  const auto room = [&] { return capacity - count; };
  if (mask & NMEA_MASK_GPGGA) {
    nmea_gpgga r;
    nmea_info2GPGGA(info, &r);
    count += reference_gen_GPGGA(area + count, room(), &r);
    // True after a failed sentence, since its filling took all the room, and also when the
    // capacity was not positive to begin with.
    if (room() <= 0) return count;
  }
  if (mask & NMEA_MASK_GPGSA) {
    nmea_gpgsa r;
    nmea_info2GPGSA(info, &r);
    count += reference_gen_GPGSA(area + count, room(), &r);
    if (room() <= 0) return count;
  }
  if (mask & NMEA_MASK_GPGSV) {
    // Bounds the satellites by NMEA_MAX_SATELLITES, so a larger number in view adds no pages.
    const int pages = nmea_gsv_npack(std::min(info->sats_in_view, NMEA_MAX_SATELLITES));
    // Checks the room before each page, so no page is tried after one that failed.
    for (int page = 0; page < pages && room() > 0; ++page) {
      nmea_gpgsv r;
      nmea_info2GPGSV(info, &r, page);
      count += reference_gen_GPGSV(area + count, room(), &r);
    }
    if (room() <= 0) return count;
  }
  if (mask & NMEA_MASK_GPRMC) {
    nmea_gprmc r;
    nmea_info2GPRMC(info, &r);
    count += reference_gen_GPRMC(area + count, room(), &r);
    if (room() <= 0) return count;
  }
  if (mask & NMEA_MASK_GPVTG) {
    nmea_gpvtg r;
    nmea_info2GPVTG(info, &r);
    count += reference_gen_GPVTG(area + count, room(), &r);
  }
  return count;
}

}  // namespace nmea_reference
