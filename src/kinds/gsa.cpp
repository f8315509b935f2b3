// GSA, fix mode, satellites used and dilutions of precision.
//   $GPGSA,A,3,00,00,00,00,00,00,00,00,00,00,00,00,0.0,0.0,0.0*32
#include <algorithm>
#include <cstring>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/numbering.h"
#include "state/satellite_slots.h"
#include "state/sky.h"

namespace nmea::detail {
namespace {

void reset_gsa(nmea_gpgsa* r) {
  std::memset(r, 0, sizeof *r);
  r->selection_mode = 'A';
  r->fix_dimension = 1;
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

// "$GPGSA,%C,%1d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%02d,%03.1f,%03.1f,%03.1f"
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE Writer gsa_layout(Writer w, const nmea_gpgsa* r, const SharedText& shared) {
  w.put("$GPGSA");
  put_char_field(w, r->selection_mode);
  put_int_field<1>(w, r->fix_dimension);
  const int* prn = r->prn;
  put_int_run<2, 2, 2, 2, 2, 2>(w, prn[0], prn[1], prn[2], prn[3], prn[4], prn[5]);
  put_int_run<2, 2, 2, 2, 2, 2>(w, prn[6], prn[7], prn[8], prn[9], prn[10], prn[11]);
  put_real_field<3, 1>(w, r->pdop);
  put_or_copy(w, shared.hdop, [&] { put_real_field<3, 1>(w, r->hdop); });
  put_real_field<3, 1>(w, r->vdop);
  return w;
}

inline int write_gsa_record(char* area, int capacity, const nmea_gpgsa* r, SharedText& shared) {
  return write_sentence(area, capacity,
                        [&](auto w) NMEA_ALWAYS_INLINE_LAMBDA { return gsa_layout(w, r, shared); });
}

// $GPGSA,A,3,05,,17,,,,,,,,,,1.9,1.1,1.5 and NMEA 4.1's system ID after the DOPs.
int read_gsa(const Sentence& s, nmea_gpgsa* r) {
  reset_gsa(r);
  FieldReader f(s);
  int& p = r->present;
  mark_if(p, NMEA_GSA_SELECTION_MODE, f.letter(&r->selection_mode, 'A', 'M'));
  mark_if(p, NMEA_GSA_FIX_DIMENSION, f.integer(&r->fix_dimension));
  mark_if(p, NMEA_GSA_PRN, f.more());
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) f.integer(&r->prn[i]);
  mark_if(p, NMEA_GSA_PDOP, f.real(&r->pdop));
  mark_if(p, NMEA_GSA_HDOP, f.real(&r->hdop));
  mark_if(p, NMEA_GSA_VDOP, f.real(&r->vdop));
  mark_if(p, NMEA_GSA_SYSTEM_ID, f.integer(&r->system_id));
  return f.result();
}

}  // namespace

int write_gsa(char* area, int capacity, const nmea_info* info, SharedText& shared) {
  nmea_gpgsa r;
  convert_gsa(info, &r);
  return write_gsa_record(area, capacity, &r, shared);
}

// From a sentence, a GSA says which constellation it speaks for (its system ID, else its
// talker), so its numbers go into nmea_info's one range, and an empty one clears its
// constellation's used flags.
int read_gsa_into(const Sentence& s, nmea_info* info) {
  nmea_gpgsa r;
  const int result = read_gsa(s, &r);
  if (result != NMEA_READ_OK) return result;
  const bool system_id = (r.present & NMEA_GSA_SYSTEM_ID) && r.system_id >= NMEA_SYSTEM_GPS &&
                         r.system_id <= NMEA_SYSTEM_NAVIC;
  const char talker[3] = {s.body[0], s.body[1], '\0'};
  const int named = system_id ? r.system_id : system_of_talker(talker);
  bool listed = false;
  for (int& prn : r.prn) {
    if (prn == 0) continue;
    listed = true;
    const Placed placed = place(prn, named);
    prn = extended_number(placed.system, placed.number);  // 0 where the one range has none
  }
  nmea_GPGSA2info(&r, info);
  const bool no_fix = (r.present & NMEA_GSA_FIX_DIMENSION) && r.fix_dimension <= 1;
  if ((r.present & NMEA_GSA_PRN) && !listed && !no_fix && named != NMEA_SYSTEM_UNKNOWN) {
    for (nmea_satellite& sat : info->sats) {
      const int f = family_of(sat.prn);
      const bool gps = named == NMEA_SYSTEM_GPS && f == NMEA_SYSTEM_SBAS;
      if (sat.prn != 0 && (f == named || gps)) sat.used_in_fix = 0;
    }
  }
  return result;
}

}  // namespace nmea::detail

using namespace nmea::detail;

void nmea_zero_GPGSA(nmea_gpgsa* r) { reset_gsa(r); }

void nmea_info2GPGSA(const nmea_info* info, nmea_gpgsa* r) { convert_zeroed(convert_gsa, info, r); }

int nmea_gen_GPGSA(char* area, int capacity, const nmea_gpgsa* r) {
  SharedText none;
  return write_gsa_record(area, capacity, r, none);
}

int nmea_parse_GPGSA(const char* text, int length, nmea_gpgsa* r, int options) {
  return read_kind(text, length, options, "GSA", read_gsa, r);
}

void nmea_GPGSA2info(const nmea_gpgsa* r, nmea_info* info) {
  const int p = r->present;
  if (p & NMEA_GSA_FIX_DIMENSION) info->fix_dimension = r->fix_dimension;
  if (p & NMEA_GSA_PDOP) info->pdop = r->pdop;
  if (p & NMEA_GSA_HDOP) info->hdop = r->hdop;
  if (p & NMEA_GSA_VDOP) info->vdop = r->vdop;
  if (p & NMEA_GSA_PRN) {
    // A receiver may send one GSA per constellation: each speaks for the families of the
    // PRNs it lists, or for all satellites when there is no fix.
    unsigned families = 0;
    int listed = 0;
    bool ambiguous = false;  // Galileo or BeiDou in the PRN ranges of GPS and GLONASS
    for (const int prn : r->prn) {
      if (prn == 0) continue;
      families |= family_bit(prn);
      ambiguous = ambiguous || ((p & NMEA_GSA_SYSTEM_ID) && r->system_id >= 3 && prn <= 96);
      ++listed;
    }
    if (ambiguous) {
      info->mask |= NMEA_MASK_GPGSA;
      return;
    }
    const bool no_fix = (p & NMEA_GSA_FIX_DIMENSION) && r->fix_dimension <= 1;
    if (listed > 0 || no_fix) {  // else it speaks for no constellation
      // The slots of the numbers it lists, found once: where each slot asked all twelve
      // numbers, a GSA that churns its used satellites took more of them.
      bool listed_in_slot[NMEA_MAX_SATELLITES] = {};
      bool in_view[NMEA_MAX_SATELLITES] = {};  // of each number it lists
      bool missing = false;                    // a number it lists that no slot holds
      for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) {
        if (r->prn[i] == 0) continue;
        const int slot = slot_of(info, r->prn[i]);
        if (slot >= 0) listed_in_slot[slot] = in_view[i] = true;
        missing = missing || slot < 0;
      }
      for (int k = 0; k < NMEA_MAX_SATELLITES; ++k) {
        nmea_satellite& s = info->sats[k];
        if (s.prn != 0 && (no_fix || (families & family_bit(s.prn)) != 0)) {
          s.used_in_fix = listed_in_slot[k];
        }
      }
      // Used satellites not yet in view wait at their block's end for the GSV that lists
      // them, in the place of an unused one where the twelve are full.
      // A satellite in view stays (it is used, and the inserts take unused slots only), so
      // a number needs a slot unless it was in view or is one listed before it.
      if (missing) {
        Blocks blocks(info);
        for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) {
          const int prn = r->prn[i];
          if (prn == 0 || in_view[i] || std::find(r->prn, r->prn + i, prn) != r->prn + i) {
            continue;
          }
          const int block = block_of(prn);
          const int end = block_end(blocks, block_start(blocks, block), block);
          insert_slot(info, end, {prn, 1, 0, 0, 0}, true, &blocks);
        }
      }
    }
    if ((info->mask & NMEA_MASK_GPGGA) == 0) info->sats_in_use = listed;
  }
  info->mask |= NMEA_MASK_GPGSA;
}

// ---- The record of <nmea/sentences.h>, and the merge into nmea_gnss ----

namespace nmea::detail {

int read_gsa_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gsa& r = out->as.gsa;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_SELECTION, f.letter(&r.selection, 'A', 'M'));
  mark_if(p, NMEA_HAS_FIX_MODE, f.integer(&r.fix_mode, 1, 3));
  mark_if(p, NMEA_HAS_IDS, f.more());
  for (int& id : r.ids) f.integer(&id, 1, 999);  // numbers of three digits at most; else empty
  mark_if(p, NMEA_HAS_PDOP, f.real(&r.pdop));
  mark_if(p, NMEA_HAS_HDOP, f.real(&r.hdop));
  mark_if(p, NMEA_HAS_VDOP, f.real(&r.vdop));
  // SiRF puts a number with a point there: that makes no system ID, and nothing malformed.
  const Field system = f.next();
  if (system.length == 1) {
    const int v = digit_value(system.text[0]);
    if (v >= NMEA_SYSTEM_GPS && v <= NMEA_SYSTEM_NAVIC) {
      r.system_id = v;
      p |= NMEA_HAS_SYSTEM_ID;
    }
  }
  return f.result();
}

void merge_gsa_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_gsa& r = s.as.gsa;
  const unsigned long long p = r.present;
  take(g, p, NMEA_HAS_PDOP, &g->pdop, r.pdop);
  take(g, p, NMEA_HAS_HDOP, &g->hdop, r.hdop);
  take(g, p, NMEA_HAS_VDOP, &g->vdop, r.vdop);
  if ((p & NMEA_HAS_IDS) == 0 && (p & NMEA_HAS_FIX_MODE) == 0) return;
  // The system ID where the sentence has one, else the talker's (a caller's record may hold
  // any number there: one that names no system names none).
  const bool system_id = (p & NMEA_HAS_SYSTEM_ID) && r.system_id >= NMEA_SYSTEM_GPS &&
                         r.system_id <= NMEA_SYSTEM_NAVIC;
  const bool talker = s.system > NMEA_SYSTEM_UNKNOWN && s.system < NMEA_SYSTEMS;
  merge_gsa_used(g, r, system_id ? r.system_id : talker ? s.system : NMEA_SYSTEM_UNKNOWN);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {
namespace {

// The used satellites, each once, by group (for 4.10 and 4.11) or in the state's order (2.3).
struct UsedNumbers {
  short numbers[NMEA_GNSS_MAX_SATELLITES];
  unsigned char groups[NMEA_GNSS_MAX_SATELLITES];
  int count = 0;

  UsedNumbers(const WriteContext& o, bool by_group) {
    bool listed[NMEA_GNSS_MAX_SATELLITES] = {};  // by a satellite's first entry
    for (int i = 0; i < o.count; ++i) {
      const WrittenEntry& e = o.entries[i];
      if (!(o.g->satellites[i].flags & NMEA_SAT_USED) || e.group == NMEA_SYSTEM_UNKNOWN) continue;
      if (listed[o.first_of[i]]) continue;  // on another signal
      listed[o.first_of[i]] = true;
      int at = count++;
      for (; by_group && at > 0 && groups[at - 1] > e.group; --at) {
        groups[at] = groups[at - 1];
        numbers[at] = numbers[at - 1];
      }
      groups[at] = e.group;
      numbers[at] = e.number;
    }
  }
};

// The fix mode of a GSA: its group's where the state holds one (GPS's group in 4.10 holds
// QZSS's too), else the best of the others' (one fix has one mode), else the fix's.
int fix_mode_of(const WriteContext& o, int group) {
  const auto known = [&](int system) {
    const int mode = o.g->fix_mode[system];
    return mode >= 1 && mode <= 3 ? mode : 0;
  };
  int own = 0, best = 0;
  for (int system = 1; system < NMEA_SYSTEMS; ++system) {
    const int mode = known(system);
    if (mode > best) best = mode;
    if (group != NMEA_SYSTEM_UNKNOWN && o.version->systems[system].group == group && mode > own) {
      own = mode;
    }
  }
  if (group != NMEA_SYSTEM_UNKNOWN && known(group) != 0) return known(group);
  if (own != 0) return own;
  if (best != 0) return best;
  if (o.quality == 0) return 1;
  return holds(o, NMEA_HAS_ALTITUDE) ? 3 : 2;
}

// The GSA sentences of `used` (twelve a sentence, at least one) under `talker`, with
// `system_id` where the version has them.
void put_gsa_run(KindOutput& out, const WriteContext& o, const char* talker, const short* numbers,
                 int count, int mode, int system_id) {
  for (int first = 0; first == 0 || first < count; first += NMEA_GSA_SLOTS) {
    out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
      put_address(w, talker, "GSA");
      put_char_field(w, 'A');
      put_int_field<1>(w, mode);
      for (int slot = first; slot < first + NMEA_GSA_SLOTS; ++slot) {
        put_int_or_empty<2>(w, slot < count, slot < count ? numbers[slot] : 0);
      }
      put_repeated(w, o.dops);
      if (o.version->ids) {
        w.put(',');
        w.put("0123456789ABCDEF"[system_id & 0xf]);
      }
      return w;
    });
  }
}

}  // namespace

// 4.10 and 4.11: $GPGSA,A,3,05,07,,,,,,,,,,,1.80,1.00,1.50,1 for each constellation in view or
// with a fix mode, its used satellites, under its own talker (gpsd 3.22 takes a GN GSA's
// numbers up to 32 for GPS's whatever its system ID); 2.3: one run for all, numbered in one
// range, under the fix sentences' talker.
int write_gsa_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_GSA, area, capacity);
  const nmea_gnss* g = o.g;
  if (!o.version->ids) {
    const UsedNumbers used(o, false);
    put_gsa_run(out, o, o.talker, used.numbers, used.count, fix_mode_of(o, NMEA_SYSTEM_UNKNOWN), 0);
    return out.finish();
  }
  unsigned groups = o.in_view;
  for (int system = 1; system < NMEA_SYSTEMS; ++system) {
    const int group = o.version->systems[system].group;
    if (g->fix_mode[system] != 0 && group != NMEA_SYSTEM_UNKNOWN) groups |= 1u << group;
  }
  if (groups == 0) groups = 1u << NMEA_SYSTEM_GPS;
  const UsedNumbers used(o, true);
  int k = 0;
  for (int group = 1; group < NMEA_SYSTEMS && !out.full(); ++group) {
    const int first = k;
    while (k < used.count && used.groups[k] == group) ++k;
    if (!(groups & (1u << group))) continue;
    const VersionSystem& rules = o.version->systems[group];
    put_gsa_run(out, o, rules.talker, used.numbers + first, k - first, fix_mode_of(o, group),
                rules.system_id);
  }
  return out.finish();
}

}  // namespace nmea::detail

int nmea_write_gsa(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_gsa_gnss);
}
