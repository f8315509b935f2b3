// GSV, satellites in view: one page of four satellites per sentence, one to three pages.
//   $GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*78
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/numbering.h"
#include "state/satellite_slots.h"
#include "state/sky.h"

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
  int& p = r->present;
  mark_if(p, NMEA_GSV_SENTENCE_COUNT, f.integer(&r->sentence_count));
  int index = 0;
  mark_if(p, NMEA_GSV_SENTENCE_INDEX, f.integer(&index));
  mark_if(p, NMEA_GSV_SATS_IN_VIEW, f.integer(&r->sats_in_view));
  // Counts a sender controls: no set has fewer than one page, a page outside its set, or more
  // satellites than the two digits of the field hold.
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
    if (!f.integer(&sat.prn)) {
      f.skip(3);  // no satellite in this place
      continue;
    }
    p |= NMEA_GSV_SATELLITE(j);
    f.integer(&sat.elevation);
    f.integer(&sat.azimuth);
    f.integer(&sat.snr);  // empty: not tracked
  }
  return f.result();
}

// A set of a signal outside its constellation's L1 band (NMEA 4.11 signal IDs: L2 or L5, E5,
// B2 or B3) lists satellites that the L1 set lists already.
bool second_signal(int system, int signal) {
  if (signal == 0) return false;
  switch (system) {
    case NMEA_SYSTEM_GLONASS: return signal > 2;                  // G1 C/A, G1 P
    case NMEA_SYSTEM_GALILEO: return signal != 6 && signal != 7;  // L1-A, L1-BC
    case NMEA_SYSTEM_BEIDOU: return signal > 4;                   // B1I, B1Q, B1C, B1A
    case NMEA_SYSTEM_QZSS: return signal > 4;                     // L1 C/A, L1C, L1S
    case NMEA_SYSTEM_NAVIC: return signal != 1 && signal != 5;    // L5-SPS, L1-SPS
    default: return signal > 3;                                   // GPS L1 C/A, P(Y), M
  }
}

// A used satellite that GSA added and no GSV has listed yet.
bool waits_for_gsv(const nmea_satellite& s) {
  return s.used_in_fix != 0 && s.elevation == 0 && s.azimuth == 0 && s.snr == 0;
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

// Merges a page into the twelve slots. A set of the L1 band (or without a signal ID) lists
// its block: the set of the block that stands first starts a round and its count, another
// one adds its count; its satellites take the block's slots in their order, and its last page
// drops the block's unused satellites that it did not list. A set of a second signal leaves
// the slots as they are, with the first signal's SNRs.
void merge_gsv_info(const nmea_gpgsv* r, nmea_info* info, int system, int signal) {
  const int p = r->present;
  const int needed = NMEA_GSV_SENTENCE_INDEX | NMEA_GSV_SATS_IN_VIEW;
  info->mask |= NMEA_MASK_GPGSV;
  if ((p & needed) != needed || r->sentence_index < 0 || second_signal(system, signal)) return;
  int first = -1;
  for (int j = 0; j < NMEA_SATS_PER_GSV && first < 0; ++j) {
    if ((p & NMEA_GSV_SATELLITE(j)) && r->sats[j].prn != 0) first = j;
  }
  if (first < 0) return;  // no satellite to place the page by
  const int block = block_of(r->sats[first].prn);
  Blocks blocks(info);
  int start = block_start(blocks, block);
  if (r->sentence_index == 0) {
    // Only used satellites that wait for their GSV (GSA came first) before the block: it
    // comes first from now on.
    bool first = true;
    for (int k = 0; k < start; ++k) first = first && waits_for_gsv(info->sats[k]);
    if (first && start > 0) {
      const int end = block_end(blocks, start, block);
      for (int k = start; k < end; ++k) move_slot(info, k, k - start, &blocks);
      start = 0;
    }
    const int stated = std::max(r->sats_in_view, 0);
    const int before = first ? 0 : info->sats_in_view;
    info->sats_in_view = before > INT_MAX - stated ? INT_MAX : before + stated;
  }
  // Where the page lists its satellites, past the earlier pages; a fourth page starts past the
  // twelve, and so do later ones.
  int target = start + 4 * std::min(r->sentence_index, 3);
  for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
    const nmea_satellite& sat = r->sats[j];
    if (!(p & NMEA_GSV_SATELLITE(j)) || sat.prn == 0) continue;
    const int end = block_end(blocks, start, block);
    const int slot = std::min(target++, end);
    const int found = slot_of(info, sat.prn);
    int at = -1;
    if (found >= 0) {
      at = found < slot ? std::max(slot - 1, found) : std::min(slot, NMEA_MAX_SATELLITES - 1);
      if (found < start || found >= end) at = found;  // another block's: it stays
      move_slot(info, found, at, &blocks);
    } else {
      at = insert_slot(info, slot, {sat.prn, 0, 0, 0, 0}, false, &blocks);
    }
    if (at < 0) continue;  // the twelve are full of used satellites
    info->sats[at].elevation = sat.elevation;
    info->sats[at].azimuth = sat.azimuth;
    info->sats[at].snr = sat.snr;
  }
  if (r->sentence_index + 1LL >= r->sentence_count && target < NMEA_MAX_SATELLITES) {
    for (int k = block_end(blocks, start, block) - 1; k >= target; --k) {
      if (info->sats[k].used_in_fix == 0) remove_slot(info, k, &blocks);
    }
  }
}

namespace {

// The signal ID after a page's satellites (NMEA 4.10), 0 where there is none.
int signal_of(const Sentence& s) {
  const int after_header = s.count() - 3;
  if (after_header <= 0 || after_header % 4 != 1) return 0;
  const char* end = s.body + s.length;
  const char* last = end;
  while (last > s.body && last[-1] != ',') --last;
  return end - last == 1 ? digit_value(*last) % 16 : 0;
}

}  // namespace

// From a sentence, a page's numbers go into nmea_info's one range by its talker (GA's 7 is
// Galileo's 307), and its signal ID tells a second signal's set.
int read_gsv_into(const Sentence& s, nmea_info* info) {
  nmea_gpgsv r;
  const int result = read_gsv(s, &r);
  if (result != NMEA_READ_OK) return result;
  const char talker[3] = {s.body[0], s.body[1], '\0'};
  const int system = system_of_talker(talker);
  for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
    if ((r.present & NMEA_GSV_SATELLITE(j)) && r.sats[j].prn != 0) {
      const Placed placed = place(r.sats[j].prn, system);
      r.sats[j].prn = extended_number(placed.system, placed.number);  // 0: no place in the range
    }
  }
  merge_gsv_info(&r, info, system, signal_of(s));
  return result;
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
  merge_gsv_info(r, info, NMEA_SYSTEM_UNKNOWN, 0);
}

// ---- The record of <nmea/sentences.h>, and the merge into nmea_gnss ----

namespace nmea::detail {

// $GPGSV,3,1,11, then id,elevation,azimuth,snr up to four times, and NMEA 4.10's signal ID.
int read_gsv_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gsv& r = out->as.gsv;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_PAGES, f.integer(&r.pages));
  mark_if(p, NMEA_HAS_PAGE, f.integer(&r.page));
  mark_if(p, NMEA_HAS_IN_VIEW, f.integer(&r.in_view));
  // Counts a sender controls, which frame the set: rejected where no set can hold them.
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
    // A value outside its range is not given; a satellite number outside 1 to 999 (00 is a
    // placeholder) is no satellite. An azimuth of 360 is north, as some receivers write it.
    const bool id = f.integer(&sat.id, 1, 999);
    int given = 0;
    mark_if(given, NMEA_SAT_ELEVATION, f.integer(&sat.elevation, -90, 90));
    mark_if(given, NMEA_SAT_AZIMUTH, f.integer(&sat.azimuth, 0, 360));
    mark_if(given, NMEA_SAT_SNR, f.integer(&sat.snr, 0, 99));
    if (!id) continue;  // an empty block
    if (sat.azimuth == 360) sat.azimuth = 0;
    sat.given = given;
    ++r.count;
  }
  if (signal) mark_if(p, NMEA_HAS_SIGNAL, f.hex_digit(&r.signal));
  return f.result();
}

void merge_gsv_gnss(const nmea_sentence& s, nmea_gnss* g) { merge_gsv_page(g, s.as.gsv, s.system); }

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {
namespace {

// The most satellites a GSV set lists: nine pages of four.
constexpr int kMostInSet = 36;
static_assert(NMEA_GNSS_MAX_SATELLITES <= 256, "entries are indexed by a byte");

// The entries of one set, in the state's order.
struct SetEntries {
  unsigned char entries[NMEA_GNSS_MAX_SATELLITES];  // their indices
  int count = 0;
};

// One GSV set: its pages, each with up to four satellites, the last one short; then the
// signal ID where the version has them.
void put_gsv_set(KindOutput& out, const WriteContext& o, const char* talker, const SetEntries& set,
                 int signal) {
  const int pages = (set.count + 3) / 4;
  for (int page = 0; page < pages && !out.full(); ++page) {
    out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
      put_address(w, talker, "GSV");
      put_int_run<1, 1, 2>(w, pages, page + 1, set.count);
      for (int i = 4 * page; i < set.count && i < 4 * page + 4; ++i) {
        const nmea_gnss_satellite& s = o.g->satellites[set.entries[i]];
        const bool elevation = s.flags & NMEA_SAT_ELEVATION, azimuth = s.flags & NMEA_SAT_AZIMUTH;
        const bool snr = s.flags & NMEA_SAT_SNR;
        if ((elevation && (s.elevation < -90 || s.elevation > 90)) ||
            (azimuth && (s.azimuth < 0 || s.azimuth > 359)) || (snr && s.snr > 99)) {
          w.fail();
          return w;
        }
        const int number = o.entries[set.entries[i]].number;
        if (elevation && azimuth && snr) {  // the usual satellite: one run of stores
          put_int_run<2, 2, 3, 2>(w, number, s.elevation, s.azimuth, s.snr);
          continue;
        }
        put_int_field<2>(w, number);
        put_int_or_empty<2>(w, elevation, s.elevation);
        put_int_or_empty<3>(w, azimuth, s.azimuth);
        put_int_or_empty<2>(w, snr, s.snr);
      }
      if (o.version->ids) {
        w.put(',');
        w.put("0123456789ABCDEF"[signal & 0xf]);
      }
      return w;
    });
  }
}

// 2.3 lists each satellite once: on its lowest signal.
// For each satellite (by its first entry), the entry of its lowest signal, the first of them.
struct LowestSignal {
  unsigned char entry[NMEA_GNSS_MAX_SATELLITES];
  LowestSignal() = default;
  explicit LowestSignal(const WriteContext& o) {
    for (int i = 0; i < o.count; ++i) {
      unsigned char& best = entry[o.first_of[i]];
      if (o.first_of[i] == i || o.g->satellites[i].signal < o.g->satellites[best].signal) {
        best = static_cast<unsigned char>(i);
      }
    }
  }
};

}  // namespace

// The order of the sets of GPS's signals. gpsd 3.22 reads GPS's signals 1, 4, 7 and 8 all as
// its L1 (sigid 0), and a GPGSV set of those starts its GPS sky afresh: L1 C/A goes last of
// them, so that the set it keeps whole is L1's, and the other signals after it.
constexpr unsigned char kGpsSetOrder[16] = {4, 7, 8, 0, 1, 2, 3, 5, 6, 9, 10, 11, 12, 13, 14, 15};
constexpr unsigned char kGpsSetPlace[16] = {3, 4, 5, 6, 0, 7, 8, 1, 2, 9, 10, 11, 12, 13, 14, 15};
static_assert([] {
  for (int signal = 0; signal < 16; ++signal) {
    if (kGpsSetOrder[kGpsSetPlace[signal]] != signal) return false;
  }
  return true;
}());

// $GPGSV,2,1,05,01,25,069,31,07,13,130,22,13,48,243,,15,32,280,36,1 for each talker and
// signal (each talker in 2.3), in the order of the constellations and then of the signals
// (GPS's as above).
int write_gsv_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_GSV, area, capacity);
  const nmea_gnss* g = o.g;
  // The sets in order of group and then of signal: the entries sorted by that key, stably,
  // by insertion, as states mostly hold them in that order already.
  const auto place_of = [](int group, int signal) {
    return group == NMEA_SYSTEM_GPS ? kGpsSetPlace[signal] : signal;
  };
  const auto signal_of_key = [](int key) {
    return key / 16 == NMEA_SYSTEM_GPS ? kGpsSetOrder[key % 16] : key % 16;
  };
  const auto key_of = [&](int i) {
    const int group = o.entries[i].group;
    return group * 16 + (o.version->ids ? place_of(group, g->satellites[i].signal & 0xf) : 0);
  };
  unsigned char sorted[NMEA_GNSS_MAX_SATELLITES];  // indices, and keys below 128
  unsigned char keys[NMEA_GNSS_MAX_SATELLITES];
  int n = 0;
  for (int i = 0; i < o.count; ++i) {
    if (o.entries[i].group == NMEA_SYSTEM_UNKNOWN) continue;
    const int key = key_of(i);
    int at = n++;
    for (; at > 0 && keys[at - 1] > key; --at) {
      keys[at] = keys[at - 1];
      sorted[at] = sorted[at - 1];
    }
    keys[at] = static_cast<unsigned char>(key);
    sorted[at] = static_cast<unsigned char>(i);
  }
  SetEntries set;
  LowestSignal lowest;
  if (!o.version->ids) lowest = LowestSignal(o);
  for (int k = 0; k < n && !out.full();) {
    const int key = keys[k];
    set.count = 0;
    for (; k < n && keys[k] == key; ++k) {
      const int i = sorted[k];
      if (o.version->ids || lowest.entry[o.first_of[i]] == i) set.entries[set.count++] = sorted[k];
    }
    if (set.count > kMostInSet) {
      out.refuse();
      continue;
    }
    put_gsv_set(out, o, o.version->systems[key / 16].talker, set, signal_of_key(key));
  }
  return out.finish();
}

}  // namespace nmea::detail

int nmea_write_gsv(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_gsv_gnss);
}
