// The table of sentence kinds, which nmea_generate and nmea_parse walk. Each kind lives in one
// file of this folder, which defines the two functions that its row names.
#ifndef NMEAKIT_KINDS_TABLE_H
#define NMEAKIT_KINDS_TABLE_H

#include <nmea/generate.h>
#include <nmea/info.h>

#include "engine/frame.h"
#include "kinds/kind.h"

namespace nmea::detail {

// The driver's step: writes the kind's sentences for `info` at `area`, with `capacity` bytes
// left; the bytes written.
using WriteStep = int (*)(char* area, int capacity, const nmea_info* info, SharedText& shared);
// Reads a framed sentence of the kind and merges it into `info`; NMEA_READ_OK or why not.
using ReadStep = int (*)(const Sentence& s, nmea_info* info);

struct Kind {
  unsigned code;  // kind_code() of the three letters after the talker
  int mask;       // the kind's NMEA_MASK_ bit
  WriteStep write;
  ReadStep read_into;
};

int write_gga(char* area, int capacity, const nmea_info* info, SharedText& shared);
int read_gga_into(const Sentence& s, nmea_info* info);
int write_gsa(char* area, int capacity, const nmea_info* info, SharedText& shared);
int read_gsa_into(const Sentence& s, nmea_info* info);
int write_gsv(char* area, int capacity, const nmea_info* info, SharedText& shared);
int read_gsv_into(const Sentence& s, nmea_info* info);
int write_rmc(char* area, int capacity, const nmea_info* info, SharedText& shared);
int read_rmc_into(const Sentence& s, nmea_info* info);
int write_vtg(char* area, int capacity, const nmea_info* info, SharedText& shared);
int read_vtg_into(const Sentence& s, nmea_info* info);

// In the order nmea_generate writes them. The driver and the readers each take the columns
// they use into a table of their own (see column()), so that a program that only reads links
// no writer, and one that only writes no reader.
inline constexpr Kind kKinds[] = {
    {kind_code("GGA"), NMEA_MASK_GPGGA, write_gga, read_gga_into},
    {kind_code("GSA"), NMEA_MASK_GPGSA, write_gsa, read_gsa_into},
    {kind_code("GSV"), NMEA_MASK_GPGSV, write_gsv, read_gsv_into},
    {kind_code("RMC"), NMEA_MASK_GPRMC, write_rmc, read_rmc_into},
    {kind_code("VTG"), NMEA_MASK_GPVTG, write_vtg, read_vtg_into},
};

inline constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

// Two columns of the table, `first` and `second` of each row, as pairs in a table of their own.
template <typename First, typename Second>
struct Columns {
  struct Row {
    First first;
    Second second;
  };
  Row rows[kKindCount];
};

template <typename First, typename Second>
constexpr Columns<First, Second> columns(First Kind::*first, Second Kind::*second) {
  Columns<First, Second> table{};
  for (int i = 0; i < kKindCount; ++i) table.rows[i] = {kKinds[i].*first, kKinds[i].*second};
  return table;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_TABLE_H
