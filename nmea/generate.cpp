#include <nmea/field_format.h>
#include <nmea/generate.h>
#include <nmea/sentence_writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using nmea::detail::put_char_field;
using nmea::detail::put_int_field;
using nmea::detail::put_int_fields;
using nmea::detail::put_real_field;
using nmea::detail::SentenceWriter;
using nmea::detail::write_sentence;
using nmea::detail::write_width;

namespace {

char north_or_south(double latitude) { return latitude > 0 ? 'N' : 'S'; }
char east_or_west(double longitude) { return longitude > 0 ? 'E' : 'W'; }

int gsv_pages(int sat_count) {
  // Integer ceiling: division truncates towards zero, which is the ceiling for negatives.
  const int pages = sat_count / NMEA_SATS_PER_GSV + (sat_count % NMEA_SATS_PER_GSV > 0);
  return pages == 0 ? 1 : pages;
}

// The conversions, inline so that the driver converts and formats each kind in one
// function. Each sets every member of its record once, the defaults of the reset included
// (the time is the state's: no clock is read).

inline void convert_gga(const nmea_info* info, nmea_gpgga* r) {
  r->utc = info->utc;
  r->latitude = std::fabs(info->latitude);
  r->lat_hemisphere = north_or_south(info->latitude);
  r->longitude = std::fabs(info->longitude);
  r->lon_hemisphere = east_or_west(info->longitude);
  r->fix_quality = info->fix_quality;
  r->sats_in_use = info->sats_in_use;
  r->hdop = info->hdop;
  r->altitude = info->altitude;
  r->altitude_unit = 'M';
  r->geoid_separation = 0;
  r->geoid_separation_unit = 'M';
  r->differential_age = 0;
  r->differential_station = 0;
  r->present = 0;
}

inline void convert_gsa(const nmea_info* info, nmea_gpgsa* r) {
  r->selection_mode = 'A';
  r->fix_dimension = info->fix_dimension;
  r->pdop = info->pdop;
  r->hdop = info->hdop;
  r->vdop = info->vdop;
  r->system_id = 0;
  r->present = 0;
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) {
    r->prn[i] = info->sats[i].used_in_fix != 0 ? info->sats[i].prn : 0;
  }
}

inline void convert_gsv(const nmea_info* info, nmea_gpgsv* r, int page) {
  const int in_view = std::min(info->sats_in_view, NMEA_MAX_SATELLITES);
  const int count = gsv_pages(in_view);
  const int index = page < count ? page : page % count;
  r->sentence_count = count;
  r->sentence_index = index;
  r->sats_in_view = in_view;
  r->present = 0;
  // A negative in-view count or page can point outside the twelve slots: those read as
  // zeros. Otherwise the page is within them, as count <= 3.
  if (in_view < 0 || index < 0) {
    std::memset(r->sats, 0, sizeof r->sats);
    for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
      const long long slot = static_cast<long long>(index) * NMEA_SATS_PER_GSV + j;
      if (slot >= 0 && slot < NMEA_MAX_SATELLITES) r->sats[j] = info->sats[slot];
    }
    return;
  }
  std::memcpy(r->sats, info->sats + index * NMEA_SATS_PER_GSV, sizeof r->sats);
}

inline void convert_rmc(const nmea_info* info, nmea_gprmc* r) {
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
  r->present = 0;
}

inline void convert_vtg(const nmea_info* info, nmea_gpvtg* r) {
  r->course_true = info->course;
  r->course_true_tag = 'T';
  r->course_magnetic = info->magnetic_variation;
  r->course_magnetic_tag = 'M';
  r->speed_knots = info->speed_kmh / NMEA_KMH_PER_KNOT;
  r->speed_knots_tag = 'N';
  r->speed_kmh = info->speed_kmh;
  r->speed_kmh_tag = 'K';
  r->mode_indicator = 0;
  r->present = 0;
}

// Text that one sentence of an nmea_generate call writes and a later one repeats: the same
// value of the state in the same format (",%03.1f" and ",%.1f" write the same text, as no
// value has fewer than three characters). The later sentence copies it; an empty span is
// written as usual. The public formatters share nothing.
struct SharedText {
  nmea::detail::Span time, position;            // GGA's, for RMC
  nmea::detail::Span hdop;                      // GGA's, for GSA
  nmea::detail::Span speed, course, variation;  // RMC's, for VTG
};

constexpr nmea::detail::Span kNoText = {nullptr, 0, 0};

// Writes a field by `write`, or copies `shared` where it holds the field's text.
template <typename Writer, typename Write>
[[gnu::always_inline]] inline void put_or_copy(Writer& w, const nmea::detail::Span& shared,
                                               Write write) {
  if (shared.length > 0) {
    w.put(shared);
  } else {
    write();
  }
}

// Writes a field by `write` and keeps its text in `shared`.
template <typename Writer, typename Write>
[[gnu::always_inline]] inline void put_and_keep(Writer& w, nmea::detail::Span& shared,
                                                Write write) {
  const Writer before = w;
  write();
  shared = w.since(before);
}

// The formatters write their fields straight, in the layout of the printf format quoted
// above each. Fields that add to a record value are written from 64 bits, so that no value
// of the record overflows (INT_MAX + 1 is written "2147483648").

// ",%02d%02d%02d.%02d": in one run when all four have two digits, as they do. Always
// inline: a call would keep the writer and the record in memory.
template <typename Writer>
[[gnu::always_inline]] inline void put_time(Writer& w, const nmea_time& t) {
  const auto two_digits = [](int v) { return static_cast<unsigned>(v) < 100; };
  if (two_digits(t.hour) && two_digits(t.minute) && two_digits(t.second) &&
      two_digits(t.hundredths)) {
    if (char* at = w.reserve(10)) {
      at[0] = ',';
      std::uint32_t bytes = ',' ^ '.';
      bytes ^= write_width<2>(at + 3, static_cast<unsigned>(t.hour));
      bytes ^= write_width<2>(at + 5, static_cast<unsigned>(t.minute));
      bytes ^= write_width<2>(at + 7, static_cast<unsigned>(t.second));
      at[7] = '.';
      bytes ^= write_width<2>(at + 10, static_cast<unsigned>(t.hundredths));
      w.mix(bytes);
    }
    return;
  }
  put_int_field<2>(w, t.hour);
  put_int_field<2, 0>(w, t.minute);
  put_int_field<2, 0>(w, t.second);
  put_int_field<2, '.'>(w, t.hundredths);
}

// ",%07.4f,%C": a coordinate and its hemisphere.
template <typename Writer>
[[gnu::always_inline]] inline void put_coordinate(Writer& w, double value, char hemisphere) {
  put_real_field<7, 4>(w, value);
  put_char_field(w, hemisphere);
}

// ",%.1f,%C": a VTG value and its tag.
template <typename Writer>
[[gnu::always_inline]] inline void put_tagged(Writer& w, double value, char tag,
                                              const nmea::detail::Span& shared = kNoText) {
  put_or_copy(w, shared, [&] { put_real_field<0, 1>(w, value); });
  put_char_field(w, tag);
}

// "$GPGGA,%02d%02d%02d.%02d,%07.4f,%C,%07.4f,%C,%1d,%02d,%03.1f,%03.1f,%C,%03.1f,%C,%03.1f,%04d"
template <typename Writer>
Writer gga_fields(Writer w, const nmea_gpgga* r, SharedText& shared) {
  w.put("$GPGGA");
  put_and_keep(w, shared.time, [&] { put_time(w, r->utc); });
  put_and_keep(w, shared.position, [&] {
    put_coordinate(w, r->latitude, r->lat_hemisphere);
    put_coordinate(w, r->longitude, r->lon_hemisphere);
  });
  put_int_fields<1, 2>(w, r->fix_quality, r->sats_in_use);
  put_and_keep(w, shared.hdop, [&] { put_real_field<3, 1>(w, r->hdop); });
  put_real_field<3, 1>(w, r->altitude);
  put_char_field(w, r->altitude_unit);
  put_real_field<3, 1>(w, r->geoid_separation);
  put_char_field(w, r->geoid_separation_unit);
  put_real_field<3, 1>(w, r->differential_age);
  put_int_field<4>(w, r->differential_station);
  return w;
}

// "$GPGSA,%C,%1d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%03.1f,%03.1f,%03.1f"
template <typename Writer>
Writer gsa_fields(Writer w, const nmea_gpgsa* r, const SharedText& shared) {
  w.put("$GPGSA");
  put_char_field(w, r->selection_mode);
  put_int_field<1>(w, r->fix_dimension);
  const int* prn = r->prn;
  put_int_fields<2, 2, 2, 2, 2, 2>(w, prn[0], prn[1], prn[2], prn[3], prn[4], prn[5]);
  put_int_fields<2, 2, 2, 2, 2, 2>(w, prn[6], prn[7], prn[8], prn[9], prn[10], prn[11]);
  put_real_field<3, 1>(w, r->pdop);
  put_or_copy(w, shared.hdop, [&] { put_real_field<3, 1>(w, r->hdop); });
  put_real_field<3, 1>(w, r->vdop);
  return w;
}

// One GSV page as its formatter reads it: from a record, or in nmea_generate straight from
// the four satellites of the state that the page lists.
struct GsvPage {
  int sentence_count;
  int sentence_index;
  int sats_in_view;
  const nmea_satellite* sats;  // NMEA_SATS_PER_GSV of them
};

// "$GPGSV,%1d,%1d,%02d" and per satellite ",%02d,%02d,%03d,%02d"
template <typename Writer>
Writer gsv_fields(Writer w, const GsvPage& page) {
  w.put("$GPGSV");
  put_int_fields<1, 1, 2>(w, page.sentence_count, page.sentence_index + 1LL, page.sats_in_view);
#pragma GCC unroll 4  // four satellites, each a run of straight stores
  for (int i = 0; i < NMEA_SATS_PER_GSV; ++i) {
    const nmea_satellite& s = page.sats[i];
    put_int_fields<2, 2, 3, 2>(w, s.prn, s.elevation, s.azimuth, s.snr);
  }
  return w;
}

// "$GPRMC,%02d%02d%02d.%02d,%C,%07.4f,%C,%07.4f,%C,%03.1f,%03.1f,%02d%02d%02d,%03.1f,%C,%C"
template <typename Writer>
Writer rmc_fields(Writer w, const nmea_gprmc* r, SharedText& shared) {
  w.put("$GPRMC");
  put_or_copy(w, shared.time, [&] { put_time(w, r->utc); });
  put_char_field(w, r->status);
  put_or_copy(w, shared.position, [&] {
    put_coordinate(w, r->latitude, r->lat_hemisphere);
    put_coordinate(w, r->longitude, r->lon_hemisphere);
  });
  put_and_keep(w, shared.speed, [&] { put_real_field<3, 1>(w, r->speed_knots); });
  put_and_keep(w, shared.course, [&] { put_real_field<3, 1>(w, r->course); });
  put_int_field<2>(w, r->utc.day);
  put_int_field<2, 0>(w, r->utc.month + 1LL);
  put_int_field<2, 0>(w, r->utc.year - 100LL);
  put_and_keep(w, shared.variation, [&] { put_real_field<3, 1>(w, r->magnetic_variation); });
  put_char_field(w, r->variation_hemisphere);
  put_char_field(w, r->mode_indicator);
  return w;
}

// "$GPVTG,%.1f,%C,%.1f,%C,%.1f,%C,%.1f,%C"
template <typename Writer>
Writer vtg_fields(Writer w, const nmea_gpvtg* r, const SharedText& shared) {
  w.put("$GPVTG");
  put_tagged(w, r->course_true, r->course_true_tag, shared.course);
  put_tagged(w, r->course_magnetic, r->course_magnetic_tag, shared.variation);
  put_tagged(w, r->speed_knots, r->speed_knots_tag, shared.speed);
  put_tagged(w, r->speed_kmh, r->speed_kmh_tag);
  return w;
}

// Each layout, written without checks where the area has room for its longest fast body.
inline int format_gga(char* area, int capacity, const nmea_gpgga* r, SharedText& shared) {
  return write_sentence(area, capacity, [&](auto w) { return gga_fields(w, r, shared); });
}
inline int format_gsa(char* area, int capacity, const nmea_gpgsa* r, SharedText& shared) {
  return write_sentence(area, capacity, [&](auto w) { return gsa_fields(w, r, shared); });
}
inline int format_gsv(char* area, int capacity, const GsvPage& page) {
  return write_sentence(area, capacity, [&page](auto w) { return gsv_fields(w, page); });
}
inline int format_rmc(char* area, int capacity, const nmea_gprmc* r, SharedText& shared) {
  return write_sentence(area, capacity, [&](auto w) { return rmc_fields(w, r, shared); });
}
inline int format_vtg(char* area, int capacity, const nmea_gpvtg* r, SharedText& shared) {
  return write_sentence(area, capacity, [&](auto w) { return vtg_fields(w, r, shared); });
}

// One step of the driver: convert into a record on this frame, then format it.
template <typename Record, void (*convert)(const nmea_info*, Record*),
          int (*format)(char*, int, const Record*, SharedText&)>
int write_one(char* area, int capacity, const nmea_info* info, SharedText& shared) {
  Record record;
  convert(info, &record);
  return format(area, capacity, &record, shared);
}

int write_gsv_pages(char* area, int capacity, const nmea_info* info, SharedText&) {
  const int in_view = std::min(info->sats_in_view, NMEA_MAX_SATELLITES);
  // At most three pages, so each lists four of the twelve slots (a negative count gives one
  // page or none).
  const int pages = gsv_pages(in_view);
  int count = 0;
  for (int page = 0; page < pages && capacity - count > 0; ++page) {
    const GsvPage listed = {pages, page, in_view, info->sats + page * NMEA_SATS_PER_GSV};
    count += format_gsv(area + count, capacity - count, listed);
  }
  return count;
}

struct Kind {
  int bit;
  int (*write)(char* area, int capacity, const nmea_info* info, SharedText& shared);
};

constexpr Kind kKinds[] = {
    {NMEA_MASK_GPGGA, write_one<nmea_gpgga, convert_gga, format_gga>},
    {NMEA_MASK_GPGSA, write_one<nmea_gpgsa, convert_gsa, format_gsa>},
    {NMEA_MASK_GPGSV, write_gsv_pages},
    {NMEA_MASK_GPRMC, write_one<nmea_gprmc, convert_rmc, format_rmc>},
    {NMEA_MASK_GPVTG, write_one<nmea_gpvtg, convert_vtg, format_vtg>},
};

}  // namespace

int nmea_generate(char* area, int capacity, const nmea_info* info, int mask) {
  if (area == nullptr || info == nullptr) return 0;
  // A sentence that fails blanks the rest of the area and ends the loop, so the text that
  // later sentences copy is always in place.
  SharedText shared;
  int count = 0;
#pragma GCC unroll 5  // each step a direct call
  for (const Kind& kind : kKinds) {
    if ((mask & kind.bit) == 0) continue;
    count += kind.write(area + count, capacity - count, info, shared);
    if (capacity - count <= 0) break;
  }
  return count;
}

// The public conversions and formatters.

namespace {

// A conversion into a record zeroed first, its padding too, so that records compare equal
// byte for byte.
template <typename Record, typename... Page>
void convert_zeroed(void (*convert)(const nmea_info*, Record*, Page...), const nmea_info* info,
                    Record* r, Page... page) {
  std::memset(r, 0, sizeof *r);
  convert(info, r, page...);
}

}  // namespace

void nmea_info2GPGGA(const nmea_info* info, nmea_gpgga* r) { convert_zeroed(convert_gga, info, r); }
void nmea_info2GPGSA(const nmea_info* info, nmea_gpgsa* r) { convert_zeroed(convert_gsa, info, r); }
void nmea_info2GPGSV(const nmea_info* info, nmea_gpgsv* r, int page) {
  convert_zeroed(convert_gsv, info, r, page);
}
void nmea_info2GPRMC(const nmea_info* info, nmea_gprmc* r) { convert_zeroed(convert_rmc, info, r); }
void nmea_info2GPVTG(const nmea_info* info, nmea_gpvtg* r) { convert_zeroed(convert_vtg, info, r); }
int nmea_gsv_npack(int sat_count) { return gsv_pages(sat_count); }

int nmea_gen_GPGGA(char* area, int capacity, const nmea_gpgga* r) {
  SharedText none;
  return format_gga(area, capacity, r, none);
}
int nmea_gen_GPGSA(char* area, int capacity, const nmea_gpgsa* r) {
  SharedText none;
  return format_gsa(area, capacity, r, none);
}
int nmea_gen_GPGSV(char* area, int capacity, const nmea_gpgsv* r) {
  return format_gsv(area, capacity,
                    {r->sentence_count, r->sentence_index, r->sats_in_view, r->sats});
}
int nmea_gen_GPRMC(char* area, int capacity, const nmea_gprmc* r) {
  SharedText none;
  return format_rmc(area, capacity, r, none);
}
int nmea_gen_GPVTG(char* area, int capacity, const nmea_gpvtg* r) {
  SharedText none;
  return format_vtg(area, capacity, r, none);
}
