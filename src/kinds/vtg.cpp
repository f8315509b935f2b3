// VTG, track and ground speed.
//   $GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48
#include <cstring>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/sky.h"

namespace nmea::detail {
namespace {

// Serves VTG for two families of structures. nmea_gpvtg is filled from nmea_info by convert_vtg
// and written by vtg_layout, or read by read_vtg and merged back by nmea_GPVTG2info, with speed
// held in km/h. nmea_vtg is read by read_vtg_sentence and merged into nmea_gnss, which holds m/s
// and is what write_vtg_gnss writes from. In both, the present bits tell a merge which values the
// sentence really gave. The unit letters set here stand for a sentence that carries none.
void reset_vtg(nmea_gpvtg* r) {
  std::memset(r, 0, sizeof *r);
  r->course_true_tag = 'T';
  r->course_magnetic_tag = 'M';
  r->speed_knots_tag = 'N';
  r->speed_kmh_tag = 'K';
}

inline void convert_vtg(const nmea_info* info, nmea_gpvtg* r) {
  r->course_true = info->course;
  r->course_true_tag = 'T';
  r->course_magnetic = info->magnetic_variation;
  r->course_magnetic_tag = 'M';
  // 7.7 km/h becomes about 4.158 knots, written with one decimal as 4.2.
  r->speed_knots = info->speed_kmh / NMEA_KMH_PER_KNOT;
  r->speed_knots_tag = 'N';
  r->speed_kmh = info->speed_kmh;
  r->speed_kmh_tag = 'K';
  r->mode_indicator = 0;
  // vtg_layout writes its values without looking at these bits, so a record made here is written
  // whole. nmea_GPVTG2info would take no course or speed from it.
  r->present = 0;
}

// ",%.1f,%C": a value and its tag.
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE void put_tagged(Writer& w, double value, char tag,
                                   const FieldText& shared = kNoText) {
  put_or_copy(w, shared, [&] { put_real_field<0, 1>(w, value); });
  put_char_field(w, tag);
}

// "$GPVTG,%.1f,%C,%.1f,%C,%.1f,%C,%.1f,%C"
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE Writer vtg_layout(Writer w, const nmea_gpvtg* r, const SharedText& shared) {
  w.put("$GPVTG");
  put_tagged(w, r->course_true, r->course_true_tag, shared.course);
  put_tagged(w, r->course_magnetic, r->course_magnetic_tag, shared.variation);
  put_tagged(w, r->speed_knots, r->speed_knots_tag, shared.speed);
  put_tagged(w, r->speed_kmh, r->speed_kmh_tag);
  return w;
}

inline int write_vtg_record(char* area, int capacity, const nmea_gpvtg* r, SharedText& shared) {
  return write_sentence(area, capacity,
                        [&](auto w) NMEA_ALWAYS_INLINE_LAMBDA { return vtg_layout(w, r, shared); });
}

// $GPVTG,t.t,T,m.m,M,n.n,N,k.k,K and the mode of NMEA 2.3; or NMEA 2.0's $GPVTG,t.t,m.m,n.n,k.k.
int read_vtg(const Sentence& s, nmea_gpvtg* r) {
  reset_vtg(r);
  FieldReader f(s);
  int& p = r->present;
  const bool untagged = s.count() == 4;  // NMEA 2.0's, without the unit letters
  mark_if(p, NMEA_VTG_COURSE_TRUE, f.real(&r->course_true));
  // Each read takes the next field in order. In the four-field form a letter read here would use
  // up the magnetic course, and the values after it would shift; the letters from reset_vtg stand
  // instead.
  if (!untagged) f.letter(&r->course_true_tag);
  mark_if(p, NMEA_VTG_COURSE_MAGNETIC, f.real(&r->course_magnetic));
  if (!untagged) f.letter(&r->course_magnetic_tag);
  mark_if(p, NMEA_VTG_SPEED_KNOTS, f.real(&r->speed_knots));
  if (!untagged) f.letter(&r->speed_knots_tag);
  mark_if(p, NMEA_VTG_SPEED_KMH, f.real(&r->speed_kmh));
  if (!untagged) {
    f.letter(&r->speed_kmh_tag);
    f.letter(&r->mode_indicator);
  }
  return f.result();
}

}  // namespace

int write_vtg(char* area, int capacity, const nmea_info* info, SharedText& shared) {
  // Left uninitialized because convert_vtg sets each field that vtg_layout reads. A field added to
  // the layout has to be set there too.
  nmea_gpvtg r;
  convert_vtg(info, &r);
  return write_vtg_record(area, capacity, &r, shared);
}

int read_vtg_into(const Sentence& s, nmea_info* info) {
  return read_and_merge(s, info, read_vtg, nmea_GPVTG2info);
}

}  // namespace nmea::detail

using namespace nmea::detail;

void nmea_zero_GPVTG(nmea_gpvtg* r) { reset_vtg(r); }

void nmea_info2GPVTG(const nmea_info* info, nmea_gpvtg* r) { convert_zeroed(convert_vtg, info, r); }

int nmea_gen_GPVTG(char* area, int capacity, const nmea_gpvtg* r) {
  SharedText none;
  return write_vtg_record(area, capacity, r, none);
}

int nmea_parse_GPVTG(const char* text, int length, nmea_gpvtg* r, int options) {
  return read_kind(text, length, options, "VTG", read_vtg, r);
}

void nmea_GPVTG2info(const nmea_gpvtg* r, nmea_info* info) {
  const int p = r->present;
  // Mode N leaves course and speed as they were, yet the mask below still records that a VTG came.
  // A record without a mode holds 0 here and counts as valid.
  if (r->mode_indicator != 'N') {
    if (p & NMEA_VTG_COURSE_TRUE) info->course = r->course_true;
    // The km/h figure comes first, being the unit nmea_info keeps; knots are converted only in its
    // absence, so 4.2 knots give about 7.78. merge_vtg_gnss prefers them the other way round.
    if (p & NMEA_VTG_SPEED_KMH) {
      info->speed_kmh = r->speed_kmh;
    } else if (p & NMEA_VTG_SPEED_KNOTS) {
      info->speed_kmh = r->speed_knots * NMEA_KMH_PER_KNOT;
    }
  }
  info->mask |= NMEA_MASK_GPVTG;
}

// ---- The record of <nmea/sentences.h>, and the merge into nmea_gnss ----

namespace nmea::detail {

int read_vtg_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_vtg& r = out->as.vtg;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  // NMEA 2.0's VTG has no unit letters; from 2.3 a mode follows them. A value is taken where
  // its letter is the one of its unit, or empty.
  const bool tagged = s.count() != 4;
  // The tag starts as the expected unit, so a four-field sentence passes the comparison without a
  // letter read. With 4.2,K in the place of the knots, K differs from N and the bit stays clear;
  // go by the bit, not by the number in the record.
  const auto value = [&](unsigned long long bit, double* target, char unit) {
    const bool given = f.real(target);
    char tag = unit;
    if (tagged) f.letter(&tag);
    mark_if(p, bit, given && tag == unit);
  };
  value(NMEA_HAS_COURSE, &r.course, 'T');
  value(NMEA_HAS_COURSE_MAGNETIC, &r.course_magnetic, 'M');
  value(NMEA_HAS_SPEED, &r.speed_knots, 'N');
  value(NMEA_HAS_SPEED_KMH, &r.speed_kmh, 'K');
  if (tagged) mark_if(p, NMEA_HAS_MODE, f.letter_of(&r.mode, kModeLetters));
  return f.result();
}

void merge_vtg_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_vtg& r = s.as.vtg;
  const unsigned long long p = r.present;
  // The mode is taken before the early return, so the state learns of an N while its course and
  // speed stay those of earlier sentences.
  take(g, p, NMEA_HAS_MODE, &g->mode, r.mode);
  if ((p & NMEA_HAS_MODE) && r.mode == 'N') return;  // not valid
  take(g, p, NMEA_HAS_COURSE, &g->course, r.course);
  take(g, p, NMEA_HAS_COURSE_MAGNETIC, &g->course_magnetic, r.course_magnetic);
  // Knots where both are given, as gpsd reads them.
  if (p & NMEA_HAS_SPEED) {
    take(g, p, NMEA_HAS_SPEED, &g->speed, r.speed_knots * NMEA_MPS_PER_KNOT);
  } else if (p & NMEA_HAS_SPEED_KMH) {
    // Set by hand because p lacks NMEA_HAS_SPEED in this branch, the bit that the call above
    // passes along with p. 7.7 km/h becomes about 2.139 m/s.
    g->speed = r.speed_kmh / NMEA_KMH_PER_MPS;
    g->present |= NMEA_HAS_SPEED;
  }
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNVTG,c.cc,T,m.mm,M,k.kkk,N,h.hhh,K,A
int write_vtg_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_VTG, area, capacity);
  const nmea_gnss* g = o.g;
  // Without a fix quality above 0 the values go out empty, but the unit letters and the mode are
  // still written, so the sentence keeps its shape.
  const bool course = o.quality > 0 && holds(o, NMEA_HAS_COURSE);
  const bool speed = o.quality > 0 && holds(o, NMEA_HAS_SPEED);
  // Magnetic course: the state's, else the true course less the variation (east positive).
  const bool magnetic = course && holds(o, NMEA_HAS_VARIATION);
  const bool given = o.quality > 0 && holds(o, NMEA_HAS_COURSE_MAGNETIC);
  // A true course of 90 with a variation of 5 east gives 85. The state's own magnetic course needs
  // no true course beside it; the derived one needs both course and variation, and where neither
  // way is open the result is computed but not written.
  const double magnetic_course = given ? g->course_magnetic : g->course - g->magnetic_variation;
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "VTG");
    put_real_or_empty<2>(w, course, written_angle<2>(g->course));
    put_char_field(w, 'T');
    put_real_or_empty<2>(w, given || magnetic, written_angle<2>(magnetic_course));
    put_char_field(w, 'M');
    put_real_or_empty<3>(w, speed, g->speed / NMEA_MPS_PER_KNOT);
    put_char_field(w, 'N');
    put_real_or_empty<3>(w, speed, g->speed * NMEA_KMH_PER_MPS);
    put_char_field(w, 'K');
    put_char_field(w, o.mode);
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

int nmea_write_vtg(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_vtg_gnss);
}
