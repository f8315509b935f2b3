/* The state of a multi-constellation receiver, as its sentences tell it: time, position, fix,
   motion, precision, every satellite signal in view and the last text message. A plain record
   of fixed size that the caller owns; sentences of any supported kind merge into it. */
#ifndef NMEA_GNSS_H
#define NMEA_GNSS_H

#include <nmea/export.h>
#include <nmea/reader.h>
#include <nmea/sentences.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Satellite signals the state holds; define it alike for the library and its users. */
#ifndef NMEA_GNSS_MAX_SATELLITES
#define NMEA_GNSS_MAX_SATELLITES 64
#endif

/** Satellites of a GSV set that the state keeps while the set arrives: nine pages of four. */
#define NMEA_GNSS_PENDING_MAX 36

/** Satellite numbers within a system that the used flags tell apart (all there are). */
#define NMEA_GNSS_NUMBER_BITS 512

/** Characters of a text message the state holds: four TXT sentences. */
#define NMEA_GNSS_TEXT_MAX (4 * NMEA_TXT_MAX)

/** One signal of one satellite in view: a dual-band receiver's second signal is an entry of
    its own. */
typedef struct nmea_gnss_satellite {
  unsigned char system; /* NMEA_SYSTEM_* */
  unsigned char signal; /* signal ID as the GSV gave it, 0 where none */
  unsigned char flags;  /* NMEA_SAT_* of <nmea/sentences.h> */
  unsigned char snr;    /* C/N0, dB-Hz */
  short id; /* its number within its system: GPS PRN 1 to 32, SBAS PRN 120 to 158, GLONASS slot
               1 to 32 (sentences give 65 to 96), Galileo 1 to 36, BeiDou 1 to 63, QZSS 1 to 10,
               NavIC 1 to 18 */
  short elevation;      /* degrees, -90 to 90 */
  short azimuth;        /* degrees true, 0 to 359 */
  unsigned char source; /* NMEA_SYSTEM_* of the talker of its GSV set (UNKNOWN for GN) */
  unsigned char epoch;  /* low bits of the fix epoch in which its set arrived */
} nmea_gnss_satellite;

/** A GSV set still arriving, kept apart until it is complete. */
typedef struct nmea_gnss_pending {
  unsigned char source, signal; /* the set's talker system and signal */
  unsigned char pages, next;    /* pages in the set, the page expected next (0: none) */
  int count;                    /* satellites kept so far */
  nmea_gnss_satellite satellites[NMEA_GNSS_PENDING_MAX];
} nmea_gnss_pending;

/** What reading needs between sentences; callers leave it alone. */
typedef struct nmea_gnss_reading {
  unsigned epoch;        /* fix epochs seen: a new time in GGA, RMC, GNS or GLL */
  nmea_clock epoch_time; /* the time of the current epoch */
  unsigned long long used[NMEA_SYSTEMS][NMEA_GNSS_NUMBER_BITS / 64]; /* numbers used, a bit
                                                                         each */
  unsigned char used_full[NMEA_SYSTEMS]; /* each one's latest GSA listed all twelve slots */
  unsigned char gsa_run;                 /* the sentences merged since it were all GSA */
  nmea_gnss_pending pending;
  int text_identifier, text_total, text_next, text_length; /* a TXT message arriving */
  char text[NMEA_GNSS_TEXT_MAX + 1];
} nmea_gnss_reading;

/** The receiver's state. A value is known only where its NMEA_HAS_ bit is set in `present`;
    a sentence that does not give a value leaves it as it was. sizeof is 2,552 bytes on
    x86-64, with 64 satellites. */
typedef struct nmea_gnss {
  unsigned long long present; /* NMEA_HAS_ bits */
  nmea_date date;             /* from ZDA, or RMC read as 2000 to 2099 */
  nmea_clock time;            /* UTC of the latest sentence that gave one */
  int zone_hours;             /* ZDA's local zone, -13 to 13 */
  int zone_minutes;           /* -59 to 59, of the sign of the hours */
  double latitude;            /* degrees, north positive */
  double longitude;           /* degrees, east positive */
  double altitude;            /* metres above mean sea level */
  double geoid_separation;    /* metres, the geoid above the ellipsoid */
  int quality;     /* GGA's: 0 no fix, 1 GPS, 2 differential, 4 RTK fixed, 5 float, ... */
  int sats_used;   /* as GGA or GNS states it */
  char status;     /* RMC's (or GLL's) 'A' valid, 'V' warning */
  char nav_status; /* RMC's or GNS's S, C, U, V (NMEA 4.10) */
  char mode;       /* the latest mode indicator of RMC, GLL, VTG or GNS */
  char modes[8];   /* GNS's letter per constellation, GPS first; NUL-terminated */
  unsigned char
      fix_mode[NMEA_SYSTEMS]; /* each constellation's GSA: 1 none, 2 2D, 3 3D; 0 unknown */
  double pdop, hdop, vdop;    /* no unit */
  double speed;               /* over ground, metres per second */
  double course;              /* over ground, degrees true */
  double course_magnetic;     /* VTG's, over ground, degrees magnetic */
  double magnetic_variation;  /* degrees, east positive */
  double heading;             /* HDT's, degrees true */
  double rms;                 /* GST, metres: RMS of the range residuals */
  double major, minor;        /* GST, metres: 1-sigma semi-axes of the error ellipse */
  double orientation;         /* GST, degrees true: of the semi-major axis */
  double sigma_latitude, sigma_longitude, sigma_altitude; /* GST, metres */
  int satellite_count;                                    /* entries in `satellites` */
  int distinct_satellites; /* satellites among them, whatever their signals */
  nmea_gnss_satellite satellites[NMEA_GNSS_MAX_SATELLITES];
  char datum[4];                 /* DTM's local datum, "W84" */
  char reference_datum[4];       /* DTM's reference datum */
  double datum_latitude_offset;  /* DTM's, minutes of arc, north positive */
  double datum_longitude_offset; /* minutes of arc, east positive */
  double datum_altitude_offset;  /* metres */
  int text_identifier;           /* of the last complete TXT message */
  int text_length;
  char text[NMEA_GNSS_TEXT_MAX + 1]; /* that message, NUL-terminated */
  nmea_gnss_reading reading;
} nmea_gnss;

/** Zeroes `g`: nothing known. */
NMEA_API void nmea_gnss_init(nmea_gnss* g);

/** Merges one sentence into `g`: its values, its satellites (a complete GSV set replaces the
    entries of its talker and signal; a set still arriving waits apart; entries whose set has
    not come for two fix epochs go), its used satellites (each GSA speaks for its own
    constellation), or its text. A record that a program made itself is taken as safely as a
    read one: every count and index it holds is bounded to its arrays (a GSV's `count` to 4, a
    TXT's `length` to NMEA_TXT_MAX, a system past NMEA_SYSTEMS to none), and so are the counts
    of the state (`satellite_count` and the texts' lengths). A kind that has no place in the
    state changes nothing. */
NMEA_API void nmea_gnss_merge(const nmea_sentence* s, nmea_gnss* g);

/** Reads one sentence and merges it; NMEA_READ_OK, or why it was rejected (nothing merged). */
NMEA_API int nmea_gnss_parse(const char* text, int length, nmea_gnss* g, int options);

/** Merges every sentence of the `length` bytes at `text`, framed as nmea_parse_text frames
    them; returns how many it merged. */
NMEA_API int nmea_gnss_parse_text(const char* text, int length, nmea_gnss* g, int options);

/** As nmea_reader_feed, into a multi-constellation state. */
NMEA_API int nmea_reader_feed_gnss(nmea_reader* reader, const char* bytes, int length,
                                   nmea_gnss* g);

/** Receives each sentence a reader reads, with what reading it came to. */
typedef void (*nmea_sentence_handler)(void* context, const nmea_sentence* s, int result);

/** As nmea_reader_feed, but hands each sentence read to `handler`, and each one rejected with
    its result and a null `s`. Returns how many were read. */
NMEA_API int nmea_reader_feed_sentences(nmea_reader* reader, const char* bytes, int length,
                                        nmea_sentence_handler handler, void* context);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_GNSS_H */
