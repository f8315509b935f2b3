/* Writing conformant NMEA 0183 (4.11, 4.10 or 2.3) from a multi-constellation state, for
   what reads real receivers: gpsd, chart plotters, autopilots. Every sentence has upper-case
   checksum digits and fixed-width time, date and coordinates; a value the state does not hold
   is an empty field; GSV lists exactly a group's satellites, without padding; each
   constellation has its GSA. A sentence is at most 82 bytes with its CR LF (more only with more
   coordinate decimals, see nmea_write_options); one that a value would make longer is refused
   and left out, and the others go out. */
#ifndef NMEA_WRITE_H
#define NMEA_WRITE_H

#include <nmea/export.h>
#include <nmea/gnss.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Versions of NMEA 0183.

   4.11, the default: system IDs in GSA and signal IDs in GSV, the navigational status in RMC
   and GNS, a GSA and GSV sets under each constellation's own talker (GP, GL, GA, GB, GQ, GI),
   each satellite by its number within its constellation (GLONASS 65 to 96, SBAS 33 to 64 for
   PRN 120 to 151).

   4.10: as 4.11, with BeiDou as GB with system ID 4 and QZSS among GPS's numbers from 193
   (193 to 202) under GP: u-blox's 4.10 convention, which gpsd reads. GNS gives four mode
   letters.

   2.3, for the older plotters and autopilots that read it:
   - talkers GP, GL and GN only (GN where the fix uses more than one constellation, or one that
     2.3 cannot name);
   - GPS 1 to 32, SBAS 33 to 64 (PRN 120 to 151) and GLONASS 65 to 96 only: Galileo, BeiDou,
     QZSS and NavIC are left out of GSA and GSV, and their satellites still count in the fix;
   - one GSA for all, under the fix's talker; each satellite once in GSV, on its first signal;
   - no system or signal IDs, no navigational status, and no GNS;
   - the mode letters of 2.3 (A, D, E, M, N, S): an RTK fix (R, F) is written D, a precise one
     (P) A;
   - GGA's count of satellites used at most 12. */
#define NMEA_VERSION_4_11 411
#define NMEA_VERSION_4_10 410
#define NMEA_VERSION_2_3 230

/** The bit of a kind (NMEA_KIND_*) in a mask of kinds to write. */
#define NMEA_WRITE_KIND(kind) (1 << (kind))
/** Every kind that nmea_write writes, those of later versions of the library too. */
#define NMEA_WRITE_ALL 0x7ffffffe

/** The longest sentence written at the default precision, "$" to LF. */
#define NMEA_WRITE_MAX 82

/** How to write. All zero is the default: NMEA 0183 4.11, four decimals of minutes. */
typedef struct nmea_write_options {
  int version;             /* NMEA_VERSION_*; 0 for 4.11 */
  int coordinate_decimals; /* of the minutes of latitude and longitude, 4 (0 means 4) to 7.
                              Above 4, as RTK receivers write, altitude and geoid separation
                              take 3 decimals and a sentence may be longer than
                              NMEA_WRITE_MAX, up to NMEA_READ_MAX + 2 */
} nmea_write_options;

/** What writing came to, kind by kind: bits NMEA_WRITE_KIND(kind). */
typedef struct nmea_write_report {
  int written;   /* kinds of the mask that nmea_write writes, of which every sentence was
                    written (none, where the state holds nothing of the kind) */
  int refused;   /* kinds with a sentence left out: a value would make it too long */
  int no_room;   /* kinds with a sentence left out: the area had no room for it */
  int sentences; /* sentences written */
} nmea_write_report;

/** Writes the kinds of `mask` from `g` into the `capacity` bytes at `area`, in the order RMC,
    VTG, GGA, GNS, GLL, GSA, GSV, ZDA, GST, HDT, TXT, DTM, and returns the bytes written: whole
    sentences only, never at or past `capacity`, followed by a NUL where there is room. Null
    `options` is the default; `report` may be null. A sentence that does not fit ends the
    writing. A satellite's `id` is its number within its constellation; GLONASS 65 to 96 and
    SBAS 33 to 64 are taken too. Angles are written in [0, 360): 359.996 as 0.00. */
NMEA_API int nmea_write(char* area, int capacity, const nmea_gnss* g, int mask,
                        const nmea_write_options* options, nmea_write_report* report);

/* One kind each: the sentences of that kind, as nmea_write writes them. Each returns the
   bytes written, followed by a NUL where there is room, and adds to `report` (which may be
   null). nmea_write with NMEA_WRITE_KIND(kind) writes any kind, these and DTM. */

/** GGA: time, position, quality, satellites used, HDOP, altitude and geoid separation. */
NMEA_API int nmea_write_gga(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** GNS: GGA's values with a mode letter per constellation (four in 4.10, six in 4.11), and
    the navigational status; none in 2.3, which has no GNS. */
NMEA_API int nmea_write_gns(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** GLL: position, time, status and mode. */
NMEA_API int nmea_write_gll(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** RMC: time, status, position, speed (knots), course, date, variation, mode, and the
    navigational status in 4.10 and 4.11. */
NMEA_API int nmea_write_rmc(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** VTG: course true and magnetic, speed in knots and km/h, mode. */
NMEA_API int nmea_write_vtg(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** GSA: in 4.10 and 4.11 one per constellation in view or with a fix mode, under its own
    talker, with its system ID and used satellites; in 2.3 one for all, under the fix's talker.
    Twelve satellites each: more go on in a second. */
NMEA_API int nmea_write_gsa(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** GSV: a set per talker and signal (per talker in 2.3), each page up to four satellites, the
    last one short, in the order of the constellations and then of the signals. GPS's signals
    4, 7 and 8 go before L1 C/A (1), and the others after: gpsd 3.22 reads all four as its L1
    and keeps the last set of them. A group of more than 36 satellites (nine pages) is
    refused. */
NMEA_API int nmea_write_gsv(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** ZDA: time, date with its four-digit year, local zone; nothing where the state holds no
    date. A zone whose hours and minutes differ in sign is refused. */
NMEA_API int nmea_write_zda(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** GST: the range residuals' RMS, the error ellipse and the sigmas, in metres. */
NMEA_API int nmea_write_gst(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** HDT: heading, degrees true; nothing where the state holds none. */
NMEA_API int nmea_write_hdt(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);
/** TXT: the state's text message, in sentences of up to 61 characters; the characters that
    NMEA reserves (CR, LF, "$", "*", ",", "!", "\\", "^", "~" and any outside printable ASCII)
    go as "^hh"; nothing where the state holds none, or an empty one. */
NMEA_API int nmea_write_txt(char* area, int capacity, const nmea_gnss* g,
                            const nmea_write_options* options, nmea_write_report* report);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_WRITE_H */
