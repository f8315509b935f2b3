// nmea_generate: the selected kinds, in the order of the table of kinds, one after another
// into one area.
#include <nmea/generate.h>

#include "engine/portability.h"
#include "kinds/table.h"

int nmea_generate(char* area, int capacity, const nmea_info* info, int mask) {
  using nmea::detail::kKinds;
  if (area == nullptr || info == nullptr) return 0;
  nmea::detail::SharedText shared;
  int count = 0;
  NMEA_UNROLL(5)  // each step a direct call
  for (const nmea::detail::Kind& kind : kKinds) {
    if ((mask & kind.mask) == 0) continue;
    count += kind.write(area + count, capacity - count, info, shared);
    if (capacity - count <= 0) break;  // a sentence that failed blanked the rest
  }
  return count;
}
