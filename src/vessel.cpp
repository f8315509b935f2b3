// The vessel's state: each kind's merge, found by its row of the table of kinds.
#include <nmea/vessel.h>

#include <cstring>

#include "kinds/table.h"

void nmea_vessel_init(nmea_vessel* v) {
  if (v != nullptr) std::memset(v, 0, sizeof *v);
}

int nmea_vessel_merge(nmea_vessel* v, const nmea_sentence* s) {
  if (v == nullptr || s == nullptr) return 0;
  for (const nmea::detail::Kind& k : nmea::detail::kKinds) {
    if (k.kind == s->kind) {
      if (k.merge_vessel == nullptr) return 0;
      k.merge_vessel(*s, v);
      return 1;
    }
  }
  return 0;
}
