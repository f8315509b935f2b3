#include <nmea/generate.h>
#include <nmea/tok.h>

#include <algorithm>
#include <cmath>

namespace {

char north_or_south(double latitude) { return latitude > 0 ? 'N' : 'S'; }
char east_or_west(double longitude) { return longitude > 0 ? 'E' : 'W'; }

// One step of the driver: convert into a record on this frame, then format it.
template <typename Record, void (*convert)(const nmea_info*, Record*),
          int (*format)(char*, int, const Record*)>
int write_one(char* area, int capacity, const nmea_info* info) {
  Record record;
  convert(info, &record);
  return format(area, capacity, &record);
}

int write_gsv_pages(char* area, int capacity, const nmea_info* info) {
  const int pages = nmea_gsv_npack(std::min(info->sats_in_view, NMEA_MAX_SATELLITES));
  nmea_gpgsv record;
  int count = 0;
  for (int page = 0; page < pages && capacity - count > 0; ++page) {
    nmea_info2GPGSV(info, &record, page);
    count += nmea_gen_GPGSV(area + count, capacity - count, &record);
  }
  return count;
}

struct Kind {
  int bit;
  int (*write)(char* area, int capacity, const nmea_info* info);
};

constexpr Kind kKinds[] = {
    {NMEA_MASK_GPGGA, write_one<nmea_gpgga, nmea_info2GPGGA, nmea_gen_GPGGA>},
    {NMEA_MASK_GPGSA, write_one<nmea_gpgsa, nmea_info2GPGSA, nmea_gen_GPGSA>},
    {NMEA_MASK_GPGSV, write_gsv_pages},
    {NMEA_MASK_GPRMC, write_one<nmea_gprmc, nmea_info2GPRMC, nmea_gen_GPRMC>},
    {NMEA_MASK_GPVTG, write_one<nmea_gpvtg, nmea_info2GPVTG, nmea_gen_GPVTG>},
};

}  // namespace

int nmea_generate(char* area, int capacity, const nmea_info* info, int mask) {
  if (area == nullptr || info == nullptr) return 0;
  int count = 0;
  for (const Kind& kind : kKinds) {
    if ((mask & kind.bit) == 0) continue;
    count += kind.write(area + count, capacity - count, info);
    if (capacity - count <= 0) break;
  }
  return count;
}

void nmea_info2GPGGA(const nmea_info* info, nmea_gpgga* r) {
  nmea_zero_GPGGA(r);
  r->utc = info->utc;
  r->latitude = std::fabs(info->latitude);
  r->lat_hemisphere = north_or_south(info->latitude);
  r->longitude = std::fabs(info->longitude);
  r->lon_hemisphere = east_or_west(info->longitude);
  r->fix_quality = info->fix_quality;
  r->sats_in_use = info->sats_in_use;
  r->hdop = info->hdop;
  r->altitude = info->altitude;
}

void nmea_info2GPGSA(const nmea_info* info, nmea_gpgsa* r) {
  nmea_zero_GPGSA(r);
  r->fix_dimension = info->fix_dimension;
  r->pdop = info->pdop;
  r->hdop = info->hdop;
  r->vdop = info->vdop;
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) {
    r->prn[i] = info->sats[i].used_in_fix != 0 ? info->sats[i].prn : 0;
  }
}

int nmea_gsv_npack(int sat_count) {
  // Integer ceiling: division truncates towards zero, which is the ceiling for negatives.
  const int pages = sat_count / NMEA_SATS_PER_GSV + (sat_count % NMEA_SATS_PER_GSV > 0);
  return pages == 0 ? 1 : pages;
}

void nmea_info2GPGSV(const nmea_info* info, nmea_gpgsv* r, int page) {
  nmea_zero_GPGSV(r);
  r->sats_in_view = std::min(info->sats_in_view, NMEA_MAX_SATELLITES);
  r->sentence_count = nmea_gsv_npack(r->sats_in_view);
  r->sentence_index = page < r->sentence_count ? page : page % r->sentence_count;
  // A negative in-view count or page can point outside the twelve slots: those read as
  // the zeros of the reset.
  for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
    const long long slot = static_cast<long long>(r->sentence_index) * NMEA_SATS_PER_GSV + j;
    if (slot >= 0 && slot < NMEA_MAX_SATELLITES) r->sats[j] = info->sats[slot];
  }
}

void nmea_info2GPRMC(const nmea_info* info, nmea_gprmc* r) {
  nmea_zero_GPRMC(r);
  const bool valid = info->fix_quality > 0;
  r->utc = info->utc;
  r->status = valid ? 'A' : 'V';
  r->latitude = std::fabs(info->latitude);
  r->lat_hemisphere = north_or_south(info->latitude);
  r->longitude = std::fabs(info->longitude);
  r->lon_hemisphere = east_or_west(info->longitude);
  r->speed_knots = info->speed_kmh / NMEA_KMH_PER_KNOT;
  r->course = info->course;
  r->magnetic_variation = info->magnetic_variation;
  r->variation_hemisphere = 'E';
  r->mode_indicator = valid ? 'A' : 'N';
}

void nmea_info2GPVTG(const nmea_info* info, nmea_gpvtg* r) {
  nmea_zero_GPVTG(r);
  r->course_true = info->course;
  r->course_magnetic = info->magnetic_variation;
  r->speed_knots = info->speed_kmh / NMEA_KMH_PER_KNOT;
  r->speed_kmh = info->speed_kmh;
}

// Fields that add to a record value are written from 64 bits, so that no value of the
// record can overflow (INT_MAX + 1 is written "2147483648").

int nmea_gen_GPGGA(char* area, int capacity, const nmea_gpgga* r) {
  return nmea_printf(area, capacity,
                     "$GPGGA,%02d%02d%02d.%02d,%07.4f,%C,%07.4f,%C,%1d,%02d,%03.1f,%03.1f,%C,%03."
                     "1f,%C,%03.1f,%04d",
                     r->utc.hour, r->utc.minute, r->utc.second, r->utc.hundredths, r->latitude,
                     r->lat_hemisphere, r->longitude, r->lon_hemisphere, r->fix_quality,
                     r->sats_in_use, r->hdop, r->altitude, r->altitude_unit, r->geoid_separation,
                     r->geoid_separation_unit, r->differential_age, r->differential_station);
}

int nmea_gen_GPGSA(char* area, int capacity, const nmea_gpgsa* r) {
  const int* p = r->prn;
  return nmea_printf(area, capacity,
                     "$GPGSA,%C,%1d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,"
                     "%03.1f,%03.1f,%03.1f",
                     r->selection_mode, r->fix_dimension, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                     p[7], p[8], p[9], p[10], p[11], r->pdop, r->hdop, r->vdop);
}

int nmea_gen_GPGSV(char* area, int capacity, const nmea_gpgsv* r) {
  const nmea_satellite* s = r->sats;
  return nmea_printf(area, capacity,
                     "$GPGSV,%1d,%1lld,%02d,%02d,%02d,%03d,%02d,%02d,%02d,%03d,%02d,%02d,%02d,%03d,"
                     "%02d,%02d,%02d,%03d,%02d",
                     r->sentence_count, r->sentence_index + 1LL, r->sats_in_view, s[0].prn,
                     s[0].elevation, s[0].azimuth, s[0].snr, s[1].prn, s[1].elevation, s[1].azimuth,
                     s[1].snr, s[2].prn, s[2].elevation, s[2].azimuth, s[2].snr, s[3].prn,
                     s[3].elevation, s[3].azimuth, s[3].snr);
}

int nmea_gen_GPRMC(char* area, int capacity, const nmea_gprmc* r) {
  return nmea_printf(
      area, capacity,
      "$GPRMC,%02d%02d%02d.%02d,%C,%07.4f,%C,%07.4f,%C,%03.1f,%03.1f,%02d%02lld%02lld,%03.1f,%C,%C",
      r->utc.hour, r->utc.minute, r->utc.second, r->utc.hundredths, r->status, r->latitude,
      r->lat_hemisphere, r->longitude, r->lon_hemisphere, r->speed_knots, r->course, r->utc.day,
      r->utc.month + 1LL, r->utc.year - 100LL, r->magnetic_variation, r->variation_hemisphere,
      r->mode_indicator);
}

int nmea_gen_GPVTG(char* area, int capacity, const nmea_gpvtg* r) {
  return nmea_printf(area, capacity, "$GPVTG,%.1f,%C,%.1f,%C,%.1f,%C,%.1f,%C", r->course_true,
                     r->course_true_tag, r->course_magnetic, r->course_magnetic_tag, r->speed_knots,
                     r->speed_knots_tag, r->speed_kmh, r->speed_kmh_tag);
}
