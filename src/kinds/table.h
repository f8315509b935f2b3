// The table of sentence kinds, which nmea_generate and nmea_parse walk. Each kind lives in one
// file of this folder, which defines the two functions that its row names.
#ifndef NMEAKIT_KINDS_TABLE_H
#define NMEAKIT_KINDS_TABLE_H

#include <nmea/generate.h>
#include <nmea/info.h>

#include "engine/frame.h"
#include "kinds/kind.h"

namespace nmea::detail {

struct Kind {
  unsigned code;  // kind_code() of the three letters after the talker
  int mask;       // the kind's NMEA_MASK_ bit
  // The driver's step: writes the kind's sentences for `info` at `area`, with `capacity`
  // bytes left; the bytes written.
  int (*write)(char* area, int capacity, const nmea_info* info, SharedText& shared);
  // Reads a framed sentence of the kind and merges it into `info`; NMEA_READ_OK or why not.
  int (*read_into)(const Sentence& s, nmea_info* info);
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

// In the order nmea_generate writes them.
inline constexpr Kind kKinds[] = {
    {kind_code("GGA"), NMEA_MASK_GPGGA, write_gga, read_gga_into},
    {kind_code("GSA"), NMEA_MASK_GPGSA, write_gsa, read_gsa_into},
    {kind_code("GSV"), NMEA_MASK_GPGSV, write_gsv, read_gsv_into},
    {kind_code("RMC"), NMEA_MASK_GPRMC, write_rmc, read_rmc_into},
    {kind_code("VTG"), NMEA_MASK_GPVTG, write_vtg, read_vtg_into},
};

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_TABLE_H
