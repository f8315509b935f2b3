// nmea_write: the kinds of a mask, each by its writer of the table of kinds, from one context.
#include <nmea/write.h>

#include "kinds/table.h"
#include "output/write_context.h"

using nmea::detail::WriteContext;

namespace {

// The kinds and writers of the table of kinds, in its order: the order of a batch.
constexpr auto kWriters = nmea::detail::columns(nmea::detail::kKinds, &nmea::detail::Kind::kind,
                                                &nmea::detail::Kind::write_gnss);

}  // namespace

int nmea_write(char* area, int capacity, const nmea_gnss* g, int mask,
               const nmea_write_options* options, nmea_write_report* report) {
  nmea_write_report unasked;  // what stops the walk, where the caller asks for no report
  if (report == nullptr) report = &unasked;
  *report = {};
  if (g == nullptr) return 0;
  if (area == nullptr || capacity < 0) capacity = 0;  // the first sentence has no room
  const WriteContext o = nmea::detail::context_of(g, options, report);
  int count = 0;
  for (const auto& row : kWriters.rows) {
    if (row.second == nullptr || !(mask & NMEA_WRITE_KIND(row.first))) continue;
    count += row.second(area + count, capacity - count, o);
    if (report->no_room & NMEA_WRITE_KIND(row.first)) break;
  }
  if (count < capacity) area[count] = '\0';
  return count;
}
