// HDT, heading, degrees true.
//   $HEHDT,341.8,T*21
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Reads a true heading into its record, from which it can be merged into either the GNSS state or
// the vessel state; the writer works from the GNSS state alone. A heading counts only while its
// present bit is set, since an out-of-range number stays in the record unmarked.
int read_hdt_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_hdt& r = out->as.hdt;
  r = {};
  FieldReader f(s);
  char tag = 'T';
  const bool heading = f.real(&r.heading);
  f.letter(&tag);
  mark_if(r.present, NMEA_HAS_HEADING, heading && tag == 'T' && r.heading >= 0 && r.heading <= 360);
  // Comes after the range check, which lets 360 through: 360.0 is marked and kept as 0, while
  // 360.5 is left unmarked.
  if (r.heading == 360) r.heading = 0;  // some compasses write 360 for north
  return f.result();
}

void merge_hdt_gnss(const nmea_sentence& s, nmea_gnss* g) {
  take(g, s.as.hdt.present, NMEA_HAS_HEADING, &g->heading, s.as.hdt.heading);
}

void merge_hdt_vessel(const nmea_sentence& s, nmea_vessel* v) {
  // Folded to 1 or 0, so the test does not depend on where the bit sits in present.
  set_if(v->heading_true, s.as.hdt.present & NMEA_HAS_HEADING ? 1u : 0u, 1u, s.as.hdt.heading, s);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNHDT,h.hh,T
int write_hdt_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_HDT, area, capacity);
  if (holds(o, NMEA_HAS_HEADING)) {
    out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
      put_address(w, o.talker, "HDT");
      put_real_or_empty<2>(w, true, written_angle<2>(o.g->heading));
      put_char_field(w, 'T');
      return w;
    });
  }
  return out.finish();
}

}  // namespace nmea::detail

using namespace nmea::detail;

int nmea_write_hdt(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_hdt_gnss);
}
