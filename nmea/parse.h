/* Reading the five kinds of nmea_info (GGA, GSA, GSV, RMC, VTG) back: one sentence into its
   record, a record merged into a navigation state, a whole text, and the stream reader of
   <nmea/reader.h> into nmea_info. Any talker ("GP", "GN", "GL", ...) reads into the same
   records. */
#ifndef NMEA_PARSE_H
#define NMEA_PARSE_H

#include <nmea/export.h>
#include <nmea/info.h>
#include <nmea/reader.h>
#include <nmea/sentence.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of `present` in the records: the fields a sentence held. */
#define NMEA_GGA_TIME 0x001
#define NMEA_GGA_LATITUDE 0x002
#define NMEA_GGA_LONGITUDE 0x004
#define NMEA_GGA_FIX_QUALITY 0x008
#define NMEA_GGA_SATS_IN_USE 0x010
#define NMEA_GGA_HDOP 0x020
#define NMEA_GGA_ALTITUDE 0x040
#define NMEA_GGA_GEOID_SEPARATION 0x080
#define NMEA_GGA_DIFFERENTIAL_AGE 0x100
#define NMEA_GGA_DIFFERENTIAL_STATION 0x200

#define NMEA_GSA_SELECTION_MODE 0x01
#define NMEA_GSA_FIX_DIMENSION 0x02
#define NMEA_GSA_PRN 0x04 /* the twelve slots as the sentence lists them, 0 for empty ones */
#define NMEA_GSA_PDOP 0x08
#define NMEA_GSA_HDOP 0x10
#define NMEA_GSA_VDOP 0x20
#define NMEA_GSA_SYSTEM_ID 0x40

#define NMEA_GSV_SENTENCE_COUNT 0x01
#define NMEA_GSV_SENTENCE_INDEX 0x02
#define NMEA_GSV_SATS_IN_VIEW 0x04
#define NMEA_GSV_SATELLITE(j) (0x10 << (j)) /* satellite j of the page, 0 to 3 */

#define NMEA_RMC_TIME 0x001
#define NMEA_RMC_STATUS 0x002
#define NMEA_RMC_LATITUDE 0x004
#define NMEA_RMC_LONGITUDE 0x008
#define NMEA_RMC_SPEED 0x010
#define NMEA_RMC_COURSE 0x020
#define NMEA_RMC_DATE 0x040
#define NMEA_RMC_VARIATION 0x080
#define NMEA_RMC_MODE 0x100

#define NMEA_VTG_COURSE_TRUE 0x01
#define NMEA_VTG_COURSE_MAGNETIC 0x02
#define NMEA_VTG_SPEED_KNOTS 0x04
#define NMEA_VTG_SPEED_KMH 0x08

/* Reading one sentence of a kind from the `length` bytes at `text`: "$", any talker, the
   kind, the fields, "*" and two hex digits of either case; CR and LF after it are allowed.
   A second "$" inside makes it malformed (it starts another sentence).
   The record is reset (without the clock), then every non-empty field is stored and its
   bit set in `present`; extra trailing fields of newer protocol versions are skipped.
   Returns NMEA_READ_OK, or why the sentence was rejected (the record is then undefined). */

/** GGA. */
NMEA_API int nmea_parse_GPGGA(const char* text, int length, nmea_gpgga* r, int options);
/** GSA, with or without the system ID of NMEA 4.1. */
NMEA_API int nmea_parse_GPGSA(const char* text, int length, nmea_gpgsa* r, int options);
/** One GSV page, with one to four satellites and the optional signal ID of NMEA 4.1. The
    page index is stored from 0; `sats_in_view` is the count the sentence states. A page count
    below 1, a page index outside 1 to the page count, or a satellite count outside 0 to 99
    makes it malformed. */
NMEA_API int nmea_parse_GPGSV(const char* text, int length, nmea_gpgsv* r, int options);
/** RMC, with or without the mode indicator and the navigational status. */
NMEA_API int nmea_parse_GPRMC(const char* text, int length, nmea_gprmc* r, int options);
/** VTG, with or without the unit letters (NMEA 2.0) and the mode indicator (2.3). */
NMEA_API int nmea_parse_GPVTG(const char* text, int length, nmea_gpvtg* r, int options);

/* Merging a record into a navigation state: fields that are not present leave the state as
   it is, and the kind's NMEA_MASK_ bit is set in `info->mask`. */

/** Time; fix quality, satellites in use and HDOP; signed position and altitude, except
    with fix quality 0, where receivers put placeholders there. */
NMEA_API void nmea_GPGGA2info(const nmea_gpgga* r, nmea_info* info);
/** Fix dimension and DOPs; `used_in_fix` of the satellites of the constellations it lists
    (by their PRN ranges; receivers send one GSA per constellation), adding used ones not yet
    in view at the end of their constellation's slots; `sats_in_use` only where no GGA has
    given it. A GSA of Galileo or BeiDou numbered from 1 (NMEA 4.1, PRNs that GPS uses too)
    leaves `used_in_fix` alone; nmea_parse and the readers number those by the system ID. */
NMEA_API void nmea_GPGSA2info(const nmea_gpgsa* r, nmea_info* info);
/** A page of satellites into the twelve slots, each satellite once: a constellation's
    satellites stand together, in the order of its set, and its set's last page drops the
    unused ones it did not list. The set of the constellation that stands first starts a round
    and `sats_in_view` with its count; the others add theirs. Where the twelve are full, a new
    satellite takes the place of the last unused one; used satellites stay. nmea_parse and the
    readers leave the slots alone for sets of a second signal (NMEA 4.10 signal ID outside the
    L1 band), and number satellites by the talker (GL's 1 is 65, GA's 301, GB's 401). */
NMEA_API void nmea_GPGSV2info(const nmea_gpgsv* r, nmea_info* info);
/** Time and date (years 00 to 99 are 2000 to 2099). With status "A": a fix if there was
    none, signed position, speed, course and signed variation; "V" ends the fix and merges
    nothing else. */
NMEA_API void nmea_GPRMC2info(const nmea_gprmc* r, nmea_info* info);
/** Course, and speed (km/h, or knots where km/h is empty); nothing with mode "N". */
NMEA_API void nmea_GPVTG2info(const nmea_gpvtg* r, nmea_info* info);

/** Reads one sentence of any of the five kinds and merges it into `info`. */
NMEA_API int nmea_parse(const char* text, int length, nmea_info* info, int options);

/** Merges every sentence of the five kinds found in the `length` bytes at `text`, with
    anything between them, and returns how many it merged. Sentences are framed as the stream
    reader frames them: from "$" to the first CR or LF (a line may end in LF, CR LF, CR CR LF
    or a lone CR); a "$" before that cuts the sentence short, which is then rejected; and the
    text's end ends its last sentence. A null `text` or a `length` <= 0 merges nothing. */
NMEA_API int nmea_parse_text(const char* text, int length, nmea_info* info, int options);

/** Feeds `length` bytes; merges every sentence they complete into `info` and returns how
    many that were (whatever the saturated counts say). A null `bytes` or a `length` <= 0
    feeds nothing. */
NMEA_API int nmea_reader_feed(nmea_reader* reader, const char* bytes, int length, nmea_info* info);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_PARSE_H */
