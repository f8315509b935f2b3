// nmea_write: the kinds of a mask, each by its writer of the table of kinds, from one context.
#include <nmea/write.h>

#include "kinds/output.h"
#include "kinds/table.h"

using nmea::detail::Output;

namespace {

constexpr auto kWriters = nmea::detail::columns<nmea::detail::kKindCount>(
    &nmea::detail::Kind::kind, &nmea::detail::Kind::write_gnss);

// The order of a batch: the fix, RMC first (its date makes the times of GGA, GNS and GLL
// whole for readers such as gpsd), then the satellites, then the rest.
constexpr int kOrder[] = {NMEA_KIND_RMC, NMEA_KIND_VTG, NMEA_KIND_GGA, NMEA_KIND_GNS,
                          NMEA_KIND_GLL, NMEA_KIND_GSA, NMEA_KIND_GSV, NMEA_KIND_ZDA,
                          NMEA_KIND_GST, NMEA_KIND_HDT, NMEA_KIND_TXT};

}  // namespace

int nmea_write(char* area, int capacity, const nmea_gnss* g, int mask,
               const nmea_write_options* options, nmea_write_report* report) {
  nmea_write_report unasked;  // what stops the walk, where the caller asks for no report
  if (report == nullptr) report = &unasked;
  *report = {};
  if (g == nullptr) return 0;
  if (area == nullptr || capacity < 0) capacity = 0;  // the first sentence has no room
  const Output o = nmea::detail::output_of(g, options, report);
  int count = 0;
  for (const int kind : kOrder) {
    if (!(mask & NMEA_WRITE_KIND(kind))) continue;
    for (const auto& row : kWriters.rows) {
      if (row.first == kind) count += row.second(area + count, capacity - count, o);
    }
    if (report->no_room & NMEA_WRITE_KIND(kind)) break;
  }
  if (count < capacity) area[count] = '\0';
  return count;
}
