// The vessel's state: each kind's merge, found by its row of the table of kinds. Its own table
// of the rows' kinds and merges, not the table of kinds, which would link every kind's readers
// and writers into a program that merges (45 KB instead of 28 on Cortex-M4).
#include <nmea/vessel.h>

#include <cstring>

#include "kinds/table.h"

namespace {

struct VesselMerge {
  int kind;
  nmea::detail::MergeVessel merge;
};

#define NMEA_VESSEL_ROW(CODE, record, start, merges, vessel, writes, record_writes, sample) \
  VesselMerge{NMEA_KIND_##CODE, NMEA_KIND_##vessel(record)},
using namespace nmea::detail;
constexpr VesselMerge kMerges[] = {NMEA_KIND_ROWS(NMEA_VESSEL_ROW)};
#undef NMEA_VESSEL_ROW

// The merges by kind, one load where a walk of the rows took a hundred instructions a line.
struct MergesByKind {
  MergeVessel merge[NMEA_KINDS];
};
constexpr MergesByKind by_kind() {
  MergesByKind t{};
  for (const VesselMerge& m : kMerges) t.merge[m.kind] = m.merge;
  return t;
}
constexpr MergesByKind kByKind = by_kind();

}  // namespace

void nmea_vessel_init(nmea_vessel* v) {
  if (v != nullptr) std::memset(v, 0, sizeof *v);
}

int nmea_vessel_merge(nmea_vessel* v, const nmea_sentence* s) {
  if (v == nullptr || s == nullptr) return 0;
  if (s->kind <= 0 || s->kind >= NMEA_KINDS || kByKind.merge[s->kind] == nullptr) return 0;
  kByKind.merge[s->kind](*s, v);
  return 1;
}
