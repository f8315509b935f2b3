// GSV, satellites in view: one page of four satellites per sentence, one to three pages.
//   $GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*78
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "kinds/kind.h"
#include "kinds/satellite_slots.h"
#include "kinds/sky.h"
#include "kinds/table.h"

namespace nmea::detail {
namespace {

int gsv_pages(int sat_count) {
  // Integer ceiling: division truncates towards zero, which is the ceiling for negatives.
  const int pages = sat_count / NMEA_SATS_PER_GSV + (sat_count % NMEA_SATS_PER_GSV > 0);
  return pages == 0 ? 1 : pages;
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

// One page as the layout reads it: from a record, or in nmea_generate straight from the four
// satellites of the state that the page lists.
struct GsvPage {
  int sentence_count;
  int sentence_index;
  int sats_in_view;
  const nmea_satellite* sats;  // NMEA_SATS_PER_GSV of them
};

// "$GPGSV,%1d,%1d,%02d" and per satellite ",%02d,%02d,%03d,%02d"
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE Writer gsv_layout(Writer w, const GsvPage& page) {
  w.put("$GPGSV");
  put_int_run<1, 1, 2>(w, page.sentence_count, page.sentence_index + 1LL, page.sats_in_view);
  NMEA_UNROLL(4)  // four satellites, each a run of straight stores
  for (int i = 0; i < NMEA_SATS_PER_GSV; ++i) {
    const nmea_satellite& s = page.sats[i];
    put_int_run<2, 2, 3, 2>(w, s.prn, s.elevation, s.azimuth, s.snr);
  }
  return w;
}

inline int write_gsv_page(char* area, int capacity, const GsvPage& page) {
  return write_sentence(area, capacity,
                        [&page](auto w) NMEA_ALWAYS_INLINE_LAMBDA { return gsv_layout(w, page); });
}

// $GPGSV,3,1,11, then prn,elevation,azimuth,snr up to four times, and NMEA 4.1's signal ID.
int read_gsv(const Sentence& s, nmea_gpgsv* r) {
  std::memset(r, 0, sizeof *r);
  FieldReader f(s);
  f.integer(NMEA_GSV_SENTENCE_COUNT, &r->sentence_count);
  int index = 0;
  f.integer(NMEA_GSV_SENTENCE_INDEX, &index);
  f.integer(NMEA_GSV_SATS_IN_VIEW, &r->sats_in_view);
  // Counts a sender controls: no set has fewer than one page, a page outside its set, or more
  // satellites than the two digits of the field hold.
  const int p = f.present();
  if ((p & NMEA_GSV_SENTENCE_COUNT) && r->sentence_count < 1) f.reject();
  if ((p & NMEA_GSV_SENTENCE_INDEX) &&
      (index < 1 || ((p & NMEA_GSV_SENTENCE_COUNT) && index > r->sentence_count))) {
    f.reject();
  }
  if ((p & NMEA_GSV_SATS_IN_VIEW) && (r->sats_in_view < 0 || r->sats_in_view > 99)) f.reject();
  r->sentence_index = index >= 1 ? index - 1 : -1;  // -1 where the field is empty
  const int after_header = s.count() - 3;
  const int satellite_fields = after_header - (after_header % 4 == 1);  // less a signal ID
  for (int j = 0; j < NMEA_SATS_PER_GSV && 4 * j < satellite_fields; ++j) {
    nmea_satellite& sat = r->sats[j];
    f.integer(NMEA_GSV_SATELLITE(j), &sat.prn);
    if ((f.present() & NMEA_GSV_SATELLITE(j)) == 0) {
      f.skip(3);  // no satellite in this place
      continue;
    }
    f.integer(0, &sat.elevation);
    f.integer(0, &sat.azimuth);
    f.integer(0, &sat.snr);  // empty: not tracked
  }
  return f.finish(&r->present);
}

// Puts a satellite of a GSV page into `slot`. An entry of the same PRN further on (left from
// the round before, or added by GSA) moves here first, so that its used_in_fix stays; a used
// entry that `slot` held moves back, for a later page that may list it.
void place(nmea_info* info, int slot, const nmea_satellite& sat) {
  nmea_satellite* sats = info->sats;
  const int earlier = slot_of(info, sat.prn, slot, NMEA_MAX_SATELLITES);
  if (earlier < 0 && sats[slot].used_in_fix != 0) {
    for (int k = NMEA_MAX_SATELLITES - 1; k > slot; --k) {
      if (sats[k].used_in_fix == 0) {
        std::swap(sats[slot], sats[k]);
        break;
      }
    }
  }
  const int used = earlier >= 0 ? sats[earlier].used_in_fix : 0;
  if (earlier > slot) std::swap(sats[slot], sats[earlier]);
  sats[slot] = {sat.prn, used, sat.elevation, sat.azimuth, sat.snr};
}

}  // namespace

int write_gsv(char* area, int capacity, const nmea_info* info, SharedText&) {
  const int in_view = std::min(info->sats_in_view, NMEA_MAX_SATELLITES);
  // At most three pages, so each lists four of the twelve slots (a negative count gives one
  // page or none).
  const int pages = gsv_pages(in_view);
  int count = 0;
  for (int page = 0; page < pages && capacity - count > 0; ++page) {
    const GsvPage listed = {pages, page, in_view, info->sats + page * NMEA_SATS_PER_GSV};
    count += write_gsv_page(area + count, capacity - count, listed);
  }
  return count;
}

int read_gsv_into(const Sentence& s, nmea_info* info) {
  return read_and_merge(s, info, read_gsv, nmea_GPGSV2info);
}

}  // namespace nmea::detail

using namespace nmea::detail;

void nmea_zero_GPGSV(nmea_gpgsv* r) { std::memset(r, 0, sizeof *r); }

void nmea_info2GPGSV(const nmea_info* info, nmea_gpgsv* r, int page) {
  convert_zeroed(convert_gsv, info, r, page);
}

int nmea_gsv_npack(int sat_count) { return gsv_pages(sat_count); }

int nmea_gen_GPGSV(char* area, int capacity, const nmea_gpgsv* r) {
  return write_gsv_page(area, capacity,
                        {r->sentence_count, r->sentence_index, r->sats_in_view, r->sats});
}

int nmea_parse_GPGSV(const char* text, int length, nmea_gpgsv* r, int options) {
  return read_kind(text, length, options, "GSV", read_gsv, r);
}

void nmea_GPGSV2info(const nmea_gpgsv* r, nmea_info* info) {
  const int p = r->present;
  const int needed = NMEA_GSV_SENTENCE_INDEX | NMEA_GSV_SATS_IN_VIEW;
  if ((p & needed) == needed && r->sentence_index >= 0) {
    const int in_set = std::max(r->sats_in_view, 0);
    if (r->sentence_index == 0) {
      // A first page restarts the list when its first satellite is in it already (the next
      // round), and continues it with another constellation of the same round.
      const int first = (p & NMEA_GSV_SATELLITE(0)) ? r->sats[0].prn : 0;
      const bool next_round =
          (info->mask & NMEA_MASK_GPGSV) == 0 || slot_of(info, first, 0, filled_slots(info)) >= 0;
      if (next_round) info->sats_in_view = 0;
      // At most 99 a sentence, but a sender may add them up without end.
      info->sats_in_view =
          info->sats_in_view > INT_MAX - in_set ? INT_MAX : info->sats_in_view + in_set;
    }
    const long long base = static_cast<long long>(info->sats_in_view) - in_set;
    for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
      const long long slot = base + 4LL * r->sentence_index + j;
      if ((p & NMEA_GSV_SATELLITE(j)) && slot >= 0 && slot < NMEA_MAX_SATELLITES) {
        place(info, static_cast<int>(slot), r->sats[j]);
      }
    }
  }
  info->mask |= NMEA_MASK_GPGSV;
}

// ---- The record of <nmea/sentences.h>, and the merge into nmea_gnss ----

namespace nmea::detail {

// $GPGSV,3,1,11, then id,elevation,azimuth,snr up to four times, and NMEA 4.10's signal ID.
int read_gsv_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gsv& r = out->as.gsv;
  r = {};
  FieldReader f(s);
  f.integer64(NMEA_HAS_PAGES, &r.pages);
  f.integer64(NMEA_HAS_PAGE, &r.page);
  f.integer64(NMEA_HAS_IN_VIEW, &r.in_view);
  const unsigned long long p = f.present64();
  if (((p & NMEA_HAS_PAGES) && (r.pages < 1 || r.pages > 9)) ||
      ((p & NMEA_HAS_PAGE) && (r.page < 1 || ((p & NMEA_HAS_PAGES) && r.page > r.pages))) ||
      ((p & NMEA_HAS_IN_VIEW) && (r.in_view < 0 || r.in_view > 99))) {
    f.reject();
  }
  const int after_header = s.count() - 3;
  const bool signal = after_header > 0 && after_header % 4 == 1;
  const int blocks = (after_header - signal) / 4;
  for (int j = 0; j < blocks && j < 4; ++j) {
    nmea_gsv_satellite& sat = r.satellites[r.count];
    sat = {};
    constexpr std::uint64_t kId = 1ULL << 60, kElevation = 1ULL << 61, kAzimuth = 1ULL << 62,
                            kSnr = 1ULL << 63;
    f.integer64(kId, &sat.id);
    f.integer64(kElevation, &sat.elevation);
    f.integer64(kAzimuth, &sat.azimuth);
    f.integer64(kSnr, &sat.snr);
    const std::uint64_t given = f.present64();
    f.forget(kId | kElevation | kAzimuth | kSnr);
    if ((given & kId) == 0) continue;  // an empty block
    if (sat.id < 0 || sat.elevation < -90 || sat.elevation > 90 || sat.azimuth < 0 ||
        sat.azimuth > 359 || sat.snr < 0 || sat.snr > 99) {
      f.reject();
    }
    sat.given = ((given & kElevation) ? NMEA_GIVEN_ELEVATION : 0) |
                ((given & kAzimuth) ? NMEA_GIVEN_AZIMUTH : 0) |
                ((given & kSnr) ? NMEA_GIVEN_SNR : 0);
    ++r.count;
  }
  if (signal) f.hex_digit(NMEA_HAS_SIGNAL, &r.signal);
  return f.finish64(&r.present);
}

void merge_gsv_gnss(const nmea_sentence& s, nmea_gnss* g) { merge_gsv_page(g, s.as.gsv, s.system); }

}  // namespace nmea::detail
