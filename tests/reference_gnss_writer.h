// nmea_write as a straightforward writer makes it: each sentence through snprintf into a
// string, the talkers, groups and numbers worked out on their own. The oracle of the tests of
// nmea_write for states within the fields' ranges, and the baseline of its benchmark.
#ifndef NMEA_TESTS_REFERENCE_GNSS_WRITER_H
#define NMEA_TESTS_REFERENCE_GNSS_WRITER_H

#include <nmea/write.h>

#include <string>

namespace nmea_reference {

// The sentences of `mask` for `g`, as nmea_write writes them with enough room.
std::string reference_write(const nmea_gnss* g, int mask, const nmea_write_options* options);

// The same into an area: the bytes written (whole sentences that fit), as nmea_write.
int reference_write(char* area, int capacity, const nmea_gnss* g, int mask,
                    const nmea_write_options* options);

}  // namespace nmea_reference

#endif  // NMEA_TESTS_REFERENCE_GNSS_WRITER_H
