// The table of sentence kinds: the one place a kind is named. Each kind lives in one file of
// this folder, which defines the functions that its row names by the kind's record name:
//   int read_<record>_sentence(const Sentence&, nmea_sentence*)   always
//   void merge_<record>_gnss(const nmea_sentence&, nmea_gnss*)    where the row says merge
//   void merge_<record>_vessel(const nmea_sentence&, nmea_vessel*) where it says vessel
//   int write_<record>_gnss(char*, int, const WriteContext&)      where the row says write
//   int write_<record>_record(char*, int, const nmea_sentence&)   where it says record_write
// A talker's kind is a row of NMEA_KIND_ROWS, a maker's (proprietary) one of
// NMEA_PROPRIETARY_ROWS.
// The row's record is the kind's member of nmea_sentence's union (and NMEA_KIND_<CODE> its
// number, both in <nmea/sentences.h>), and its sample a real sentence of the kind, which a
// test reads, merges, writes and reads again.
#ifndef NMEAKIT_KINDS_TABLE_H
#define NMEAKIT_KINDS_TABLE_H

#include <nmea/generate.h>
#include <nmea/gnss.h>
#include <nmea/info.h>
#include <nmea/sentences.h>
#include <nmea/vessel.h>
#include <nmea/write.h>

#include <utility>

#include "engine/portability.h"
#include "engine/read/frame.h"
#include "kinds/kind.h"

// ROW(CODE, record, start, merge or no_merge, vessel or no_vessel, write or no_write,
// record_write or no_record_write, sample), one a kind, in the order nmea_write writes them: the
// fix, RMC first (its date makes the times of GGA, GNS and GLL whole for readers such as gpsd),
// then the satellites, then the rest. `start` is the character its sentences start with: '$'
// (parametric) or '!' (encapsulated).
#define NMEA_KIND_ROWS(ROW)                                                                      \
  ROW(RMC, rmc, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GNRMC,053232.438,A,3114.8789,N,12135.2442,E,0.26,167.42,020315,,,A*70")                  \
  ROW(VTG, vtg, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPVTG,220.86,T,,M,2.550,N,4.724,K,A*34")                                                 \
  ROW(GGA, gga, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76")                  \
  ROW(GNS, gns, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GNGNS,103138.00,5233.2246,N,01324.7641,E,ANNNNN,09,1.09,43.5,44.1,,,V*22")               \
  ROW(GLL, gll, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPGLL,4916.45,N,12311.12,W,225444,A,A*5C")                                               \
  ROW(GSA, gsa, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPGSA,A,3,14,30,09,29,02,27,04,31,,,,,2.3,1.0,2.0*35")                                   \
  ROW(GSV, gsv, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPGSV,1,1,03,28,28,095,33,04,30,150,46,02,07,178,32*4D")                                 \
  ROW(ZDA, zda, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPZDA,160012.71,11,03,2004,-1,00*7D")                                                    \
  ROW(GST, gst, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPGST,082356.00,1.8,,,,1.7,1.3,2.2*7E")                                                  \
  ROW(HDT, hdt, '$', merge, vessel, write, no_record_write, "$HEHDT,341.8,T*21")                 \
  ROW(TXT, txt, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GNTXT,01,01,02,u-blox AG - www.u-blox.com*4E")                                           \
  ROW(DTM, dtm, '$', merge, no_vessel, write, no_record_write,                                   \
      "$GPDTM,W84,,0.0,N,0.0,E,0.0,W84*6F")                                                      \
  ROW(VDM, vdm, '!', no_merge, no_vessel, no_write, record_write,                                \
      "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C")                                         \
  ROW(VDO, vdm, '!', no_merge, no_vessel, no_write, record_write,                                \
      "!AIVDO,1,1,4,B,8>jR06@0Bk3:wOli;<`WPhh<1rqVBQf2V@Pdt0J82avIM2b<<Rv1t<ot=@1,2*54")         \
  ROW(HDG, hdg, '$', no_merge, vessel, no_write, record_write, "$SDHDG,229.8,,,1.3,E*36")        \
  ROW(HDM, hdm, '$', no_merge, vessel, no_write, record_write, "$HEHDM,311.40,M*18")             \
  ROW(THS, ths, '$', no_merge, vessel, no_write, record_write, "$HETHS,316.70,E*1A")             \
  ROW(ROT, rot, '$', no_merge, vessel, no_write, record_write, "$HEROT,0.0,A*2B")                \
  ROW(RSA, rsa, '$', no_merge, vessel, no_write, record_write, "$IIRSA,10.5,A,,V*4D")            \
  ROW(DBT, depth, '$', no_merge, vessel, no_write, record_write, "$SDDBT,18.0,f,5.4,M,3.0,F*3D") \
  ROW(DBS, depth, '$', no_merge, vessel, no_write, record_write, "$SDDBS,19.3,f,5.8,M,3.2,F*36") \
  ROW(DBK, depth, '$', no_merge, vessel, no_write, record_write, "$SDDBK,16.7,f,5.0,M,2.8,F*26") \
  ROW(DPT, dpt, '$', no_merge, vessel, no_write, record_write, "$SDDPT,5.3,0.4,*79")             \
  ROW(MTW, mtw, '$', no_merge, vessel, no_write, record_write, "$INMTW,17.9,C*1B")               \
  ROW(VHW, vhw, '$', no_merge, vessel, no_write, record_write,                                   \
      "$SDVHW,231.3,T,229.9,M,6.6,N,12.3,K*71")                                                  \
  ROW(VLW, vlw, '$', no_merge, vessel, no_write, record_write,                                   \
      "$SDVLW,,N,545.6,N,1109.4,N,393.6,N*44")                                                   \
  ROW(MWV, mwv, '$', no_merge, vessel, no_write, record_write, "$WIMWV,57.5,R,13.0,N,A*26")      \
  ROW(MWD, mwd, '$', no_merge, vessel, no_write, record_write,                                   \
      "$WIMWD,328.2,T,326.8,M,11.2,N,5.8,M*61")                                                  \
  ROW(VWR, wind, '$', no_merge, vessel, no_write, record_write,                                  \
      "$IIVWR,045.0,L,12.6,N,6.5,M,23.3,K*52")                                                   \
  ROW(VWT, wind, '$', no_merge, vessel, no_write, record_write,                                  \
      "$IIVWT,030.0,R,10.1,N,5.2,M,18.7,K*45")                                                   \
  ROW(XDR, xdr, '$', no_merge, vessel, no_write, record_write,                                   \
      "$IIXDR,C,,C,AIRTEMP,A,-1.0,D,HEEL,A,2.9,D,TRIM,P,,B,BARO,A,-3.9,D,RUDDER*29")             \
  ROW(XTE, xte, '$', no_merge, vessel, no_write, record_write, "$GPXTE,A,A,0.67,L,N*6F")         \
  ROW(BOD, bod, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPBOD,099.3,T,105.6,M,POINTB,POINTA*45")                                                 \
  ROW(RMB, rmb, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20")                     \
  ROW(APB, apb, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C")                                       \
  ROW(AAM, aam, '$', no_merge, vessel, no_write, record_write, "$GPAAM,A,A,0.10,N,WPTNME*32")    \
  ROW(BWC, bwc, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM*21")                     \
  ROW(BWR, bwc, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPBWR,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM*30")                     \
  ROW(WPL, wpl, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPWPL,4917.16,N,12310.64,W,003*65")                                                      \
  ROW(RTE, rte, '$', no_merge, vessel, no_write, record_write,                                   \
      "$GPRTE,2,1,c,0,W3IWI,DRIVWY,32CEDR,32-29,32BKLD,32-I95,32-US1,BW-32,BW-198*69")           \
  ROW(MDA, mda, '$', no_merge, vessel, no_write, record_write,                                   \
      "$WIMDA,29.9213,I,1.0132,B,18.5,C,16.2,C,65.0,,11.8,C,252.0,T,250.6,M,10.4,N,5.4,M*05")    \
  ROW(VBW, vbw, '$', no_merge, vessel, no_write, record_write,                                   \
      "$VMVBW,12.3,0.07,A,11.8,0.12,A,0.05,A,0.06,A*57")                                         \
  ROW(HSC, hsc, '$', no_merge, vessel, no_write, record_write, "$FTHSC,40.12,T,39.11,M*5E")      \
  ROW(GLC, glc, '$', no_merge, no_vessel, no_write, record_write, "$GPGLC,9960,,,,,,,,,,,,*75")  \
  ROW(RMA, rma, '$', no_merge, no_vessel, no_write, record_write,                                \
      "$GPRMA,A,4917.24,N,12309.57,W,12345.6,23456.7,2.5,054.7,1.1,E*67")                        \
  ROW(TTM, ttm, '$', no_merge, no_vessel, no_write, record_write,                                \
      "$RATTM,01,1.5,45.0,T,12.0,180.0,T,0.8,-5.2,N,TGT01,T,,120000.00,A*6E")                    \
  ROW(GBS, gbs, '$', no_merge, no_vessel, no_write, record_write,                                \
      "$GPGBS,015509.00,-0.031,-0.186,0.219,19,0.000,-0.354,6.972*4D")

// ROW(CODE, address, message, record, sample), one a maker's kind: its sentences' address,
// and where the maker's sentences of one address differ by their first field, that field.
#define NMEA_PROPRIETARY_ROWS(ROW)                                                             \
  ROW(PUBX_POSITION, "PUBX", "00", pubx_position,                                              \
      "$PUBX,00,081350.00,4717.113210,N,00833.915187,E,546.589,G3,2.1,2.0,0.007,77.52,0.007,," \
      "0.92,1.19,0.77,9,0,0*5F")                                                               \
  ROW(PUBX_TIME, "PUBX", "04", pubx_time,                                                      \
      "$PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43,*5D")                 \
  ROW(PGRME, "PGRME", "", pgrme, "$PGRME,15.0,M,45.0,M,25.0,M*1C")                             \
  ROW(PGRMZ, "PGRMZ", "", pgrmz, "$PGRMZ,246,f,3*1B")

namespace nmea::detail {

struct WriteContext;

// Reads a framed sentence of the kind into its record of <nmea/sentences.h>.
using ReadSentence = int (*)(const Sentence& s, nmea_sentence* out);
// Merges such a record into a multi-constellation state.
using MergeGnss = void (*)(const nmea_sentence& s, nmea_gnss* g);
// Merges such a record into the vessel's state.
using MergeVessel = void (*)(const nmea_sentence& s, nmea_vessel* v);
// Writes the kind's sentences from a multi-constellation state (nmea_write); the bytes written.
using WriteGnss = int (*)(char* area, int capacity, const WriteContext& o);
// Writes a record of the kind as a sentence (nmea_write_sentence); the bytes written.
using WriteRecord = int (*)(char* area, int capacity, const nmea_sentence& s);

// A kind of sentence, as its row of the table says: what the library does with it.
struct Kind {
  const char* code;      // the three letters after the talker
  int kind;              // NMEA_KIND_*
  unsigned code_number;  // kind_code() of the letters
  char start;            // '$' or '!'
  int record_size;       // bytes of its record
  ReadSentence read_sentence;
  MergeGnss merge_gnss;      // null: the kind has no place in nmea_gnss
  MergeVessel merge_vessel;  // null: the kind has no place in nmea_vessel
  WriteGnss write_gnss;      // null: nmea_write does not write it
  WriteRecord write_record;  // null: no record of it is written
  const char* sample;        // a real sentence of the kind
  // Whether it merges and writes, as constants (a function's address is none for every
  // compiler, under the sanitizers for one).
  bool merges, writes, writes_records;
};

#define NMEA_KIND_vessel(record) merge_##record##_vessel
#define NMEA_KIND_no_vessel(record) nullptr
#define NMEA_KIND_DECLARE_vessel(record) \
  void merge_##record##_vessel(const nmea_sentence&, nmea_vessel*);
#define NMEA_KIND_DECLARE_no_vessel(record)
#define NMEA_KIND_merge(record) merge_##record##_gnss
#define NMEA_KIND_no_merge(record) nullptr
#define NMEA_KIND_write(record) write_##record##_gnss
#define NMEA_KIND_no_write(record) nullptr
#define NMEA_KIND_IS_merge true
#define NMEA_KIND_IS_no_merge false
#define NMEA_KIND_IS_write true
#define NMEA_KIND_IS_no_write false
#define NMEA_KIND_record_write(record) write_##record##_record
#define NMEA_KIND_no_record_write(record) nullptr
#define NMEA_KIND_IS_record_write true
#define NMEA_KIND_IS_no_record_write false
#define NMEA_KIND_DECLARE_record_write(record) \
  int write_##record##_record(char*, int, const nmea_sentence&);
#define NMEA_KIND_DECLARE_no_record_write(record)
#define NMEA_KIND_DECLARE_merge(record) \
  void merge_##record##_gnss(const nmea_sentence&, nmea_gnss*);
#define NMEA_KIND_DECLARE_no_merge(record)
#define NMEA_KIND_DECLARE_write(record) int write_##record##_gnss(char*, int, const WriteContext&);
#define NMEA_KIND_DECLARE_no_write(record)

#define NMEA_KIND_DECLARE(CODE, record, start, merges, vessel, writes, record_writes, sample) \
  int read_##record##_sentence(const Sentence&, nmea_sentence*);                              \
  NMEA_KIND_DECLARE_##merges(record) NMEA_KIND_DECLARE_##vessel(record)                       \
      NMEA_KIND_DECLARE_##writes(record) NMEA_KIND_DECLARE_##record_writes(record)
NMEA_KIND_ROWS(NMEA_KIND_DECLARE)
#undef NMEA_KIND_DECLARE

#define NMEA_KIND_ROW(CODE, record, start, merges, vessel, writes, record_writes, sample) \
  Kind{#CODE,                                                                             \
       NMEA_KIND_##CODE,                                                                  \
       kind_code(#CODE),                                                                  \
       start,                                                                             \
       static_cast<int>(sizeof(std::declval<nmea_sentence>().as.record)),                 \
       read_##record##_sentence,                                                          \
       NMEA_KIND_##merges(record),                                                        \
       NMEA_KIND_##vessel(record),                                                        \
       NMEA_KIND_##writes(record),                                                        \
       NMEA_KIND_##record_writes(record),                                                 \
       sample,                                                                            \
       NMEA_KIND_IS_##merges,                                                             \
       NMEA_KIND_IS_##writes,                                                             \
       NMEA_KIND_IS_##record_writes},
inline constexpr Kind kKinds[] = {NMEA_KIND_ROWS(NMEA_KIND_ROW)};
#undef NMEA_KIND_ROW

inline constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

// A maker's kind, as its row of NMEA_PROPRIETARY_ROWS says.
struct ProprietaryKind {
  const char* address;  // "PUBX", "PGRME"
  const char* message;  // its first field where the address has several kinds, else ""
  const char* name;     // address, and message after a comma: "PUBX,00"
  int kind;             // NMEA_KIND_*
  int record_size;
  ReadSentence read_sentence;
  WriteRecord write_record;
  const char* sample;
};

#define NMEA_PROPRIETARY_DECLARE(CODE, address, message, record, sample) \
  int read_##record##_sentence(const Sentence&, nmea_sentence*);         \
  int write_##record##_record(char*, int, const nmea_sentence&);
NMEA_PROPRIETARY_ROWS(NMEA_PROPRIETARY_DECLARE)
#undef NMEA_PROPRIETARY_DECLARE

#define NMEA_PROPRIETARY_ROW(CODE, address, message, record, sample)                 \
  ProprietaryKind{address,                                                           \
                  message,                                                           \
                  sizeof(message) > 1 ? address "," message : address,               \
                  NMEA_KIND_##CODE,                                                  \
                  static_cast<int>(sizeof(std::declval<nmea_sentence>().as.record)), \
                  read_##record##_sentence,                                          \
                  write_##record##_record,                                           \
                  sample},
inline constexpr ProprietaryKind kProprietaryKinds[] = {
    NMEA_PROPRIETARY_ROWS(NMEA_PROPRIETARY_ROW)};
#undef NMEA_PROPRIETARY_ROW

inline constexpr int kProprietaryCount = sizeof kProprietaryKinds / sizeof kProprietaryKinds[0];

// What the rows must hold, checked here rather than found out by a program.
constexpr bool kinds_are_sound() {
  for (int i = 0; i < kKindCount; ++i) {
    const Kind& k = kKinds[i];
    if (k.kind <= 0 || k.kind >= NMEA_KINDS) return false;  // NMEA_KINDS is one past the last
    if (k.writes && k.kind >= 31) return false;             // its NMEA_WRITE_KIND bit
    if (k.start != '$' && k.start != '!') return false;
    for (int j = 0; j < i; ++j) {
      if (kKinds[j].kind == k.kind || kKinds[j].code_number == k.code_number) return false;
    }
  }
  for (int i = 0; i < kProprietaryCount; ++i) {
    const ProprietaryKind& p = kProprietaryKinds[i];
    if (p.kind <= 0 || p.kind >= NMEA_KINDS || p.address[0] != 'P') return false;
    for (const Kind& k : kKinds) {
      if (k.kind == p.kind) return false;
    }
    for (int j = 0; j < i; ++j) {
      if (kProprietaryKinds[j].kind == p.kind) return false;
    }
  }
  return true;
}
static_assert(kinds_are_sound(),
              "each kind has its own number below NMEA_KINDS and its own "
              "code, and a kind nmea_write writes has a bit below 31");
constexpr int highest_kind() {
  int most = 0;
  for (const Kind& k : kKinds) most = k.kind > most ? k.kind : most;
  for (const ProprietaryKind& p : kProprietaryKinds) most = p.kind > most ? p.kind : most;
  return most;
}
static_assert(highest_kind() + 1 == NMEA_KINDS, "NMEA_KINDS is one past the highest kind");

// ---- Finding a kind's row by its code ----
// A sentence's three letters go to its row through a table of 256 slots, indexed by a hash of
// the letters that the compiler chooses free of collisions for the rows there are: one
// multiplication and one compare, where a walk of the rows compares half of them (3.1% of the
// instructions of reading the logs into nmea_gnss, under scripts/instructions). Built size
// first, the walk is kept: it takes no table.

// 256 for the fifty rows: a multiplier free of collisions comes within a hundred or so tries
// (in 128 slots it takes thousands, past clang's limit of constant evaluation).
inline constexpr int kKindSlots = 256;

constexpr unsigned slot_of_code(unsigned code, unsigned multiplier) {
  return (code * multiplier) >> 24 & (kKindSlots - 1);
}

// The first odd multiplier that gives every row's code a slot of its own.
constexpr unsigned kind_multiplier() {
  for (unsigned m = 0x9e3779b1u;; m += 2) {
    bool taken[kKindSlots] = {};
    bool free_of_collisions = true;
    for (const Kind& k : kKinds) {
      bool& slot = taken[slot_of_code(k.code_number, m)];
      free_of_collisions = free_of_collisions && !slot;
      slot = true;
    }
    if (free_of_collisions) return m;
  }
}
inline constexpr unsigned kKindMultiplier = kind_multiplier();

// Slot -> 1 + the row's index, 0 for none.
struct KindSlots {
  unsigned char row[kKindSlots];
};
inline constexpr KindSlots kKindSlotsTable = [] {
  KindSlots slots{};
  for (int i = 0; i < kKindCount; ++i) {
    slots.row[slot_of_code(kKinds[i].code_number, kKindMultiplier)] =
        static_cast<unsigned char>(i + 1);
  }
  return slots;
}();
static_assert(kKindCount < 255);

// The index of the row of `code`, -1 for none; `codes` is the column of the rows' codes.
template <typename Codes>
inline int row_of_code(unsigned code, const Codes& codes) {
  if constexpr (NMEAKIT_SIZE_FIRST) {
    for (int i = 0; i < kKindCount; ++i) {
      if (codes.rows[i].first == code) return i;
    }
    return -1;
  } else {
    const int i = kKindSlotsTable.row[slot_of_code(code, kKindMultiplier)] - 1;
    return i >= 0 && codes.rows[i].first == code ? i : -1;
  }
}

// Two columns of a table, `first` and `second` of each row, as pairs in a table of their own.
// The tables are only read at compile time, and what runs reads such copies: a program that
// only reads links no writer, and one that reads into nmea_info links nothing of nmea_gnss.
template <typename First, typename Second, int N>
struct Columns {
  struct Row {
    First first;
    Second second;
  };
  Row rows[N];
};

template <typename Row, int N, typename First, typename Second>
constexpr Columns<First, Second, N> columns(const Row (&table)[N], First Row::*first,
                                            Second Row::*second) {
  Columns<First, Second, N> pairs{};
  for (int i = 0; i < N; ++i) pairs.rows[i] = {table[i].*first, table[i].*second};
  return pairs;
}

// ---- The first interface's kinds into nmea_info ----

// The driver's step: writes the kind's sentences for `info` at `area`, with `capacity` bytes
// left; the bytes written.
using WriteStep = int (*)(char* area, int capacity, const nmea_info* info, SharedText& shared);
// Reads a framed sentence of the kind and merges it into `info`; NMEA_READ_OK or why not.
using ReadStep = int (*)(const Sentence& s, nmea_info* info);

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

// The five kinds that nmea_info holds, in the order nmea_generate writes them: a table apart,
// so that the kinds of the table above cannot change what nmea_generate and nmea_parse do.
struct InfoKind {
  unsigned code_number;
  int mask;  // the kind's NMEA_MASK_ bit
  WriteStep write;
  ReadStep read_into;
};
inline constexpr InfoKind kInfoKinds[] = {
    {kind_code("GGA"), NMEA_MASK_GPGGA, write_gga, read_gga_into},
    {kind_code("GSA"), NMEA_MASK_GPGSA, write_gsa, read_gsa_into},
    {kind_code("GSV"), NMEA_MASK_GPGSV, write_gsv, read_gsv_into},
    {kind_code("RMC"), NMEA_MASK_GPRMC, write_rmc, read_rmc_into},
    {kind_code("VTG"), NMEA_MASK_GPVTG, write_vtg, read_vtg_into},
};

// ---- Reading a sentence of any kind ----

// Reads a sound sentence of any kind into `out`: by the program's readers of `kinds` first,
// then by the library's tables. NMEA_READ_OK, or what it came to.
int read_any_sentence(const Sentence& s, nmea_sentence* out, const nmea_kind_reader* kinds,
                      int kind_count);
// By the program's readers; NMEA_READ_UNKNOWN_KIND where none takes it.
int read_own_kind(const Sentence& s, nmea_sentence* out, const nmea_kind_reader* kinds, int n);
// By the table of makers' kinds; NMEA_READ_PROPRIETARY where no row takes it.
int read_proprietary_sentence(const Sentence& s, nmea_sentence* out);

}  // namespace nmea::detail

#endif  // NMEAKIT_KINDS_TABLE_H
