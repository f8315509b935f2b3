// nmea_generate: the selected kinds, in the order of the table of nmea_info's kinds, one after
// another into one area.
#include <nmea/generate.h>

#include "engine/portability.h"
#include "kinds/table.h"

namespace {

// The masks and steps of the table of nmea_info's kinds.
constexpr auto kSteps = nmea::detail::columns(
    nmea::detail::kInfoKinds, &nmea::detail::InfoKind::mask, &nmea::detail::InfoKind::write);

}  // namespace

int nmea_generate(char* area, int capacity, const nmea_info* info, int mask) {
  if (area == nullptr || info == nullptr) return 0;
  nmea::detail::SharedText shared;
  int count = 0;
  NMEA_UNROLL(5)  // each step a direct call
  for (const auto& step : kSteps.rows) {
    if ((mask & step.first) == 0) continue;
    count += step.second(area + count, capacity - count, info, shared);
    if (capacity - count <= 0) break;  // a sentence that failed blanked the rest
  }
  return count;
}
