// The table of sentence kinds, which nmea_generate and nmea_parse walk. Each kind lives in one
// file of this folder, which defines the two functions that its row names.
#ifndef NMEAKIT_KINDS_TABLE_H
#define NMEAKIT_KINDS_TABLE_H

#include <nmea/generate.h>
#include <nmea/gnss.h>
#include <nmea/info.h>
#include <nmea/sentences.h>

#include "engine/frame.h"
#include "kinds/kind.h"

namespace nmea::detail {

// The driver's step: writes the kind's sentences for `info` at `area`, with `capacity` bytes
// left; the bytes written.
using WriteStep = int (*)(char* area, int capacity, const nmea_info* info, SharedText& shared);
// Reads a framed sentence of the kind and merges it into `info`; NMEA_READ_OK or why not.
using ReadStep = int (*)(const Sentence& s, nmea_info* info);
// Reads a framed sentence of the kind into its record of <nmea/sentences.h>.
using ReadSentence = int (*)(const Sentence& s, nmea_sentence* out);
// Merges such a record into a multi-constellation state.
using MergeGnss = void (*)(const nmea_sentence& s, nmea_gnss* g);
struct Output;
// Writes the kind's sentences from a multi-constellation state (nmea_write); the bytes written.
using WriteGnss = int (*)(char* area, int capacity, const Output& o);

// A kind of sentence: its code, and what the library does with it. The kinds that nmea_info
// has no place for have no mask, write step or nmea_info reader.
struct Kind {
  unsigned code;  // kind_code() of the three letters after the talker
  int kind;       // NMEA_KIND_*
  int mask;       // the kind's NMEA_MASK_ bit, 0 for none
  WriteStep write;
  ReadStep read_into;
  ReadSentence read_sentence;
  MergeGnss merge_gnss;
  WriteGnss write_gnss;
};

// Each kind's file defines its row's functions.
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
int read_gga_sentence(const Sentence& s, nmea_sentence* out);
void merge_gga_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_gsa_sentence(const Sentence& s, nmea_sentence* out);
void merge_gsa_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_gsv_sentence(const Sentence& s, nmea_sentence* out);
void merge_gsv_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_rmc_sentence(const Sentence& s, nmea_sentence* out);
void merge_rmc_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_vtg_sentence(const Sentence& s, nmea_sentence* out);
void merge_vtg_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_gns_sentence(const Sentence& s, nmea_sentence* out);
void merge_gns_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_gll_sentence(const Sentence& s, nmea_sentence* out);
void merge_gll_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_zda_sentence(const Sentence& s, nmea_sentence* out);
void merge_zda_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_gst_sentence(const Sentence& s, nmea_sentence* out);
void merge_gst_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_hdt_sentence(const Sentence& s, nmea_sentence* out);
void merge_hdt_gnss(const nmea_sentence& s, nmea_gnss* g);
int read_txt_sentence(const Sentence& s, nmea_sentence* out);
void merge_txt_gnss(const nmea_sentence& s, nmea_gnss* g);
int write_gga_gnss(char* area, int capacity, const Output& o);
int write_gsa_gnss(char* area, int capacity, const Output& o);
int write_gsv_gnss(char* area, int capacity, const Output& o);
int write_rmc_gnss(char* area, int capacity, const Output& o);
int write_vtg_gnss(char* area, int capacity, const Output& o);
int write_gns_gnss(char* area, int capacity, const Output& o);
int write_gll_gnss(char* area, int capacity, const Output& o);
int write_zda_gnss(char* area, int capacity, const Output& o);
int write_gst_gnss(char* area, int capacity, const Output& o);
int write_hdt_gnss(char* area, int capacity, const Output& o);
int write_txt_gnss(char* area, int capacity, const Output& o);

// The first five in the order nmea_generate writes them. The driver and the readers each take
// the columns they use into a table of their own (see columns()), so that a program that only
// reads links no writer, one that only writes no reader, and one that reads into nmea_info
// none of nmea_gnss.
inline constexpr Kind kKinds[] = {
    {kind_code("GGA"), NMEA_KIND_GGA, NMEA_MASK_GPGGA, write_gga, read_gga_into, read_gga_sentence,
     merge_gga_gnss, write_gga_gnss},
    {kind_code("GSA"), NMEA_KIND_GSA, NMEA_MASK_GPGSA, write_gsa, read_gsa_into, read_gsa_sentence,
     merge_gsa_gnss, write_gsa_gnss},
    {kind_code("GSV"), NMEA_KIND_GSV, NMEA_MASK_GPGSV, write_gsv, read_gsv_into, read_gsv_sentence,
     merge_gsv_gnss, write_gsv_gnss},
    {kind_code("RMC"), NMEA_KIND_RMC, NMEA_MASK_GPRMC, write_rmc, read_rmc_into, read_rmc_sentence,
     merge_rmc_gnss, write_rmc_gnss},
    {kind_code("VTG"), NMEA_KIND_VTG, NMEA_MASK_GPVTG, write_vtg, read_vtg_into, read_vtg_sentence,
     merge_vtg_gnss, write_vtg_gnss},
    {kind_code("GNS"), NMEA_KIND_GNS, 0, nullptr, nullptr, read_gns_sentence, merge_gns_gnss,
     write_gns_gnss},
    {kind_code("GLL"), NMEA_KIND_GLL, 0, nullptr, nullptr, read_gll_sentence, merge_gll_gnss,
     write_gll_gnss},
    {kind_code("ZDA"), NMEA_KIND_ZDA, 0, nullptr, nullptr, read_zda_sentence, merge_zda_gnss,
     write_zda_gnss},
    {kind_code("GST"), NMEA_KIND_GST, 0, nullptr, nullptr, read_gst_sentence, merge_gst_gnss,
     write_gst_gnss},
    {kind_code("HDT"), NMEA_KIND_HDT, 0, nullptr, nullptr, read_hdt_sentence, merge_hdt_gnss,
     write_hdt_gnss},
    {kind_code("TXT"), NMEA_KIND_TXT, 0, nullptr, nullptr, read_txt_sentence, merge_txt_gnss,
     write_txt_gnss},
};

inline constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];
inline constexpr int kInfoKinds = 5;  // the first rows: the kinds nmea_info holds

// Two columns of the first `N` rows of the table, `first` and `second` of each row, as pairs
// in a table of their own.
template <int N, typename First, typename Second>
struct Columns {
  struct Row {
    First first;
    Second second;
  };
  Row rows[N];
};

template <int N, typename First, typename Second>
constexpr Columns<N, First, Second> columns(First Kind::*first, Second Kind::*second) {
  static_assert(N <= kKindCount);
  Columns<N, First, Second> table{};
  for (int i = 0; i < N; ++i) table.rows[i] = {kKinds[i].*first, kKinds[i].*second};
  return table;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_TABLE_H
