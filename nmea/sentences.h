/* One sentence of any kind the library reads, as a tagged record: GGA, GSA, GSV, RMC, VTG,
   GNS, GLL, ZDA, GST, HDT, TXT and DTM, from any talker, NMEA 0183 2.x to 4.11; the
   encapsulated VDM and VDO of AIS, one fragment each; and the proprietary sentences of
   u-blox (PUBX,00 and PUBX,04) and Garmin (PGRME and PGRMZ); and a boat's instruments and the
   autopilot's route sentences (<nmea/instruments.h>). Values are in
   the units stated, positions in signed decimal degrees. Each record's `present` holds an
   NMEA_HAS_ bit for every field the sentence gave; fields it did not give are zero.

   What a reader takes of a field:
   - an empty field gives no value;
   - a value outside its range or set gives none either (its bit stays clear), and the other
     fields of the sentence still count: a void RMC's placeholder position of 36000.0000
     leaves the position out and keeps the time, date and status;
   - text that no value can be read from, and a field that frames the sentence (GSV's pages,
     TXT's numbers) outside its range, make the sentence malformed.
   Variants that real receivers write are read as they mean them: a GLL status N (Magellan)
   as V, a GSV azimuth or an HDT heading of 360 as 0, a GSA field 18 with a point in it (SiRF)
   as no system ID, and an empty unit letter as the unit of the field. */
#ifndef NMEA_SENTENCES_H
#define NMEA_SENTENCES_H

#include <nmea/clock.h>
#include <nmea/export.h>
#include <nmea/instruments.h>
#include <nmea/reader.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of sentence. */
#define NMEA_KIND_GGA 1
#define NMEA_KIND_GSA 2
#define NMEA_KIND_GSV 3
#define NMEA_KIND_RMC 4
#define NMEA_KIND_VTG 5
#define NMEA_KIND_GNS 6
#define NMEA_KIND_GLL 7
#define NMEA_KIND_ZDA 8
#define NMEA_KIND_GST 9
#define NMEA_KIND_HDT 10
#define NMEA_KIND_TXT 11
#define NMEA_KIND_DTM 12
#define NMEA_KIND_VDM 13           /* !--VDM, AIS messages heard from other stations */
#define NMEA_KIND_VDO 14           /* !--VDO, AIS messages of the own station */
#define NMEA_KIND_PUBX_POSITION 15 /* $PUBX,00 (u-blox) */
#define NMEA_KIND_PUBX_TIME 16     /* $PUBX,04 (u-blox) */
#define NMEA_KIND_PGRME 17         /* $PGRME (Garmin) */
#define NMEA_KIND_PGRMZ 18         /* $PGRMZ (Garmin) */
/* A boat's instruments and the autopilot's route (records in <nmea/instruments.h>). */
#define NMEA_KIND_HDG 19
#define NMEA_KIND_HDM 20
#define NMEA_KIND_THS 21
#define NMEA_KIND_ROT 22
#define NMEA_KIND_RSA 23
#define NMEA_KIND_DBT 24
#define NMEA_KIND_DBS 25
#define NMEA_KIND_DBK 26
#define NMEA_KIND_DPT 27
#define NMEA_KIND_MTW 28
#define NMEA_KIND_VHW 29
#define NMEA_KIND_VLW 30
#define NMEA_KIND_MWV 31
#define NMEA_KIND_MWD 32
#define NMEA_KIND_VWR 33
#define NMEA_KIND_VWT 34
#define NMEA_KIND_XDR 35
#define NMEA_KIND_XTE 36
#define NMEA_KIND_BOD 37
#define NMEA_KIND_RMB 38
#define NMEA_KIND_APB 39
#define NMEA_KIND_AAM 40
#define NMEA_KIND_BWC 41
#define NMEA_KIND_BWR 42
#define NMEA_KIND_WPL 43
#define NMEA_KIND_RTE 44
#define NMEA_KIND_MDA 45
#define NMEA_KIND_VBW 46
#define NMEA_KIND_HSC 47
#define NMEA_KIND_GLC 48
#define NMEA_KIND_RMA 49
#define NMEA_KIND_TTM 50
#define NMEA_KIND_GBS 51 /* $--GBS, GNSS satellite fault detection (RAIM) */
/** One past the highest NMEA_KIND_: the size of a table indexed by kind. */
#define NMEA_KINDS 52
/** The first number of a program's own kinds (<nmea/lines.h>). */
#define NMEA_KIND_CUSTOM 256

/** The name of `kind`: the three letters after the talker ("GGA"), or a proprietary
    sentence's address and message ("PGRME", "PUBX,00"); NULL for no kind of the library. */
NMEA_API const char* nmea_kind_name(int kind);
/** The kind named `code`: three letters ("GGA", also "gga", and any text after them), or a
    proprietary name as nmea_kind_name gives it ("PUBX,00"); 0 for none. */
NMEA_API int nmea_kind_of(const char* code);

/* Constellations: the system IDs of NMEA 4.11, and SBAS. */
#define NMEA_SYSTEM_UNKNOWN 0
#define NMEA_SYSTEM_GPS 1
#define NMEA_SYSTEM_GLONASS 2
#define NMEA_SYSTEM_GALILEO 3
#define NMEA_SYSTEM_BEIDOU 4
#define NMEA_SYSTEM_QZSS 5
#define NMEA_SYSTEM_NAVIC 6
#define NMEA_SYSTEM_SBAS 7
#define NMEA_SYSTEMS 8 /* the number of values above */

/* Bits of `present`: which fields a sentence gave, or which values a state knows. */
#define NMEA_HAS_TIME (1ULL << 0)
#define NMEA_HAS_DATE (1ULL << 1)
#define NMEA_HAS_ZONE (1ULL << 2)
#define NMEA_HAS_POSITION (1ULL << 3) /* latitude and longitude */
#define NMEA_HAS_ALTITUDE (1ULL << 4)
#define NMEA_HAS_GEOID (1ULL << 5)
#define NMEA_HAS_QUALITY (1ULL << 6)
#define NMEA_HAS_SATS_USED (1ULL << 7)
#define NMEA_HAS_PDOP (1ULL << 8)
#define NMEA_HAS_HDOP (1ULL << 9)
#define NMEA_HAS_VDOP (1ULL << 10)
#define NMEA_HAS_SPEED (1ULL << 11)
#define NMEA_HAS_COURSE (1ULL << 12)
#define NMEA_HAS_VARIATION (1ULL << 13)
#define NMEA_HAS_HEADING (1ULL << 14)
#define NMEA_HAS_STATUS (1ULL << 15)     /* RMC's or GLL's A/V */
#define NMEA_HAS_NAV_STATUS (1ULL << 16) /* S, C, U or V, NMEA 4.10 */
#define NMEA_HAS_MODE (1ULL << 17)       /* the mode indicator(s) */
#define NMEA_HAS_RMS (1ULL << 18)
#define NMEA_HAS_MAJOR (1ULL << 19)
#define NMEA_HAS_MINOR (1ULL << 20)
#define NMEA_HAS_ORIENTATION (1ULL << 21)
#define NMEA_HAS_SIGMA_LATITUDE (1ULL << 22)
#define NMEA_HAS_SIGMA_LONGITUDE (1ULL << 23)
#define NMEA_HAS_SIGMA_ALTITUDE (1ULL << 24)
#define NMEA_HAS_TEXT (1ULL << 25)
#define NMEA_HAS_DIFFERENTIAL_AGE (1ULL << 26)
#define NMEA_HAS_DIFFERENTIAL_STATION (1ULL << 27)
#define NMEA_HAS_COURSE_MAGNETIC (1ULL << 28)
#define NMEA_HAS_SELECTION (1ULL << 29)
#define NMEA_HAS_FIX_MODE (1ULL << 30)
#define NMEA_HAS_IDS (1ULL << 31) /* GSA: the slots of used satellites, empty ones included */
#define NMEA_HAS_SYSTEM_ID (1ULL << 32)
#define NMEA_HAS_PAGES (1ULL << 33)
#define NMEA_HAS_PAGE (1ULL << 34)
#define NMEA_HAS_IN_VIEW (1ULL << 35)
#define NMEA_HAS_SIGNAL (1ULL << 36)
#define NMEA_HAS_SPEED_KMH (1ULL << 37)
#define NMEA_HAS_DATUM (1ULL << 38)           /* DTM's local datum */
#define NMEA_HAS_DATUM_OFFSETS (1ULL << 39)   /* DTM's three offsets */
#define NMEA_HAS_REFERENCE_DATUM (1ULL << 40) /* DTM's reference datum */
#define NMEA_HAS_SEQUENCE (1ULL << 41)        /* VDM's sequential message ID */
#define NMEA_HAS_CHANNEL (1ULL << 42)         /* VDM's radio channel */
#define NMEA_HAS_TDOP (1ULL << 43)
#define NMEA_HAS_HORIZONTAL_ERROR (1ULL << 44) /* an estimate of the position's error */
#define NMEA_HAS_VERTICAL_ERROR (1ULL << 45)
#define NMEA_HAS_SPHERICAL_ERROR (1ULL << 46)
#define NMEA_HAS_VERTICAL_SPEED (1ULL << 47)
#define NMEA_HAS_FIX_STATUS (1ULL << 48) /* PUBX's navigation status */
#define NMEA_HAS_DEAD_RECKONING (1ULL << 49)
#define NMEA_HAS_TIME_OF_WEEK (1ULL << 50)
#define NMEA_HAS_WEEK (1ULL << 51)
#define NMEA_HAS_LEAP_SECONDS (1ULL << 52)
#define NMEA_HAS_CLOCK_BIAS (1ULL << 53)
#define NMEA_HAS_CLOCK_DRIFT (1ULL << 54)
#define NMEA_HAS_PULSE_GRANULARITY (1ULL << 55)

/** The mode indicator of each GGA fix quality, 0 to 8: "NADPRFEMS"[quality]. */
#define NMEA_QUALITY_MODES "NADPRFEMS"

/** $--GGA: time, position, quality, satellites used, HDOP, altitude, geoid separation. */
typedef struct nmea_gga {
  nmea_clock time;
  double latitude;          /* degrees, north positive */
  double longitude;         /* degrees, east positive */
  int quality;              /* 0 no fix, 1 GPS, 2 differential, 4 RTK fixed, 5 float, 6 DR ... */
  int sats_used;            /* satellites used in the fix */
  double hdop;              /* no unit */
  double altitude;          /* metres above mean sea level */
  double geoid_separation;  /* metres, the geoid above the ellipsoid */
  double differential_age;  /* seconds */
  int differential_station; /* 0 to 1023 */
  unsigned long long present;
} nmea_gga;

/** Satellite slots of one GSA. */
#define NMEA_GSA_SLOTS 12

/** $--GSA: fix mode, the satellites used, dilutions, and the system ID of NMEA 4.10. */
typedef struct nmea_gsa {
  char selection;          /* 'A' automatic, 'M' manual */
  int fix_mode;            /* 1 none, 2 two-dimensional, 3 three-dimensional */
  int ids[NMEA_GSA_SLOTS]; /* satellite numbers as given (1 to 999), 0 for an empty slot */
  double pdop, hdop, vdop; /* no unit */
  int system_id;           /* NMEA_SYSTEM_GPS to NMEA_SYSTEM_NAVIC, of NMEA 4.10 and 4.11 */
  unsigned long long present;
} nmea_gsa;

/* Bits of what is known of a satellite: of a GSV satellite's `given` (the values the sentence
   gave) and of a state's satellite's `flags`. */
#define NMEA_SAT_ELEVATION 0x01 /* `elevation` is known */
#define NMEA_SAT_AZIMUTH 0x02   /* `azimuth` is known */
#define NMEA_SAT_SNR 0x04       /* `snr` is known: the signal is tracked */
#define NMEA_SAT_USED 0x08      /* used in the fix, as its constellation's latest GSA says */
/* Their former names for `given`. */
#define NMEA_GIVEN_ELEVATION NMEA_SAT_ELEVATION
#define NMEA_GIVEN_AZIMUTH NMEA_SAT_AZIMUTH
#define NMEA_GIVEN_SNR NMEA_SAT_SNR

/** One satellite of a GSV page. */
typedef struct nmea_gsv_satellite {
  int id;        /* satellite number as given, 1 to 999 */
  int elevation; /* degrees, -90 to 90 */
  int azimuth;   /* degrees true, 0 to 359 */
  int snr;       /* C/N0, dB-Hz */
  int given;     /* NMEA_SAT_ELEVATION, NMEA_SAT_AZIMUTH and NMEA_SAT_SNR bits */
} nmea_gsv_satellite;

/** $--GSV: one page of up to four satellites in view, and the signal ID of NMEA 4.10. */
typedef struct nmea_gsv {
  int pages;   /* pages in the set, 1 to 9 */
  int page;    /* this page, 1 to `pages` */
  int in_view; /* satellites in view of this set (per talker and signal), 0 to 99 */
  int count;   /* satellites on this page, 0 to 4 */
  nmea_gsv_satellite satellites[4];
  int signal; /* signal ID, 0 to 15 */
  unsigned long long present;
} nmea_gsv;

/** Day of a year of four digits. */
typedef struct nmea_date {
  int year;  /* e.g. 2026 */
  int month; /* 1 to 12 */
  int day;   /* 1 to 31 */
} nmea_date;

/** $--RMC: time, status, position, speed, course, date, variation, mode, navigational status. */
typedef struct nmea_rmc {
  nmea_clock time;
  char status;               /* 'A' valid, 'V' warning */
  double latitude;           /* degrees, north positive */
  double longitude;          /* degrees, east positive */
  double speed_knots;        /* speed over ground */
  double course;             /* degrees true */
  nmea_date date;            /* two-digit years read as 2000 to 2099 */
  double magnetic_variation; /* degrees, east positive */
  char mode;                 /* mode indicator of NMEA 2.3: A, D, E, F, M, N, P, R, S */
  char nav_status;           /* navigational status of NMEA 4.10: S, C, U, V */
  unsigned long long present;
} nmea_rmc;

/** $--VTG: course and speed over ground, and the mode of NMEA 2.3. */
typedef struct nmea_vtg {
  double course;          /* degrees true */
  double course_magnetic; /* degrees magnetic */
  double speed_knots;
  double speed_kmh;
  char mode;
  unsigned long long present;
} nmea_vtg;

/** $--GNS: time, position, one mode letter per constellation, satellites, HDOP, altitude. */
typedef struct nmea_gns {
  nmea_clock time;
  double latitude;  /* degrees, north positive */
  double longitude; /* degrees, east positive */
  char modes[8];    /* GPS, GLONASS, Galileo, BeiDou, QZSS, NavIC: as many as given */
  int sats_used;
  double hdop;
  double altitude;         /* metres above mean sea level */
  double geoid_separation; /* metres */
  double differential_age; /* seconds */
  int differential_station;
  char nav_status; /* S, C, U, V of NMEA 4.10 */
  unsigned long long present;
} nmea_gns;

/** $--GLL: position, time, status and mode. */
typedef struct nmea_gll {
  double latitude;  /* degrees, north positive */
  double longitude; /* degrees, east positive */
  nmea_clock time;
  char status; /* 'A' valid, 'V' not */
  char mode;
  unsigned long long present;
} nmea_gll;

/** $--ZDA: time, date with four-digit year, and the local zone. */
typedef struct nmea_zda {
  nmea_clock time;
  nmea_date date;
  int zone_hours;   /* -13 to 13 */
  int zone_minutes; /* -59 to 59, of the sign of the hours (-03,30 gives -3 and -30) */
  unsigned long long present;
} nmea_zda;

/** $--GST: pseudorange error statistics, in metres (orientation in degrees true). */
typedef struct nmea_gst {
  nmea_clock time;
  double rms;          /* RMS of the standard deviations of the range inputs */
  double major, minor; /* 1-sigma semi-axes of the error ellipse */
  double orientation;  /* of the semi-major axis, degrees from true north */
  double sigma_latitude, sigma_longitude, sigma_altitude; /* 1-sigma errors */
  unsigned long long present;
} nmea_gst;

/** $--HDT: heading. */
/* Bits of nmea_gbs's `present`. */
#define NMEA_GBS_TIME 0x001u
#define NMEA_GBS_ERRORS 0x002u /* the three expected errors, all given */
#define NMEA_GBS_FAILED 0x004u /* the satellite most likely failed */
#define NMEA_GBS_PROBABILITY 0x008u
#define NMEA_GBS_BIAS 0x010u
#define NMEA_GBS_BIAS_SIGMA 0x020u
#define NMEA_GBS_SYSTEM_ID 0x040u /* NMEA 4.10 and later */
#define NMEA_GBS_SIGNAL_ID 0x080u

/** GBS, GNSS satellite fault detection: the expected errors of the fix (RAIM) and the
    satellite most likely failed.
    $GPGBS,015509.00,-0.031,-0.186,0.219,19,0.000,-0.354,6.972*4D */
typedef struct nmea_gbs {
  nmea_clock time;
  double error_latitude, error_longitude, error_altitude; /* metres, expected 1-sigma errors */
  int failed;                                             /* satellite number as given, 1 to 999 */
  double probability; /* of missed detection of the failed satellite, 0 to 1 */
  double bias;        /* metres, estimated on the failed satellite's range */
  double bias_sigma;  /* metres, the standard deviation of the bias */
  int system_id;      /* NMEA_SYSTEM_GPS to NMEA_SYSTEM_NAVIC */
  int signal_id;      /* 0 to 15 */
  unsigned present;   /* NMEA_GBS_ bits */
} nmea_gbs;

typedef struct nmea_hdt {
  double heading; /* degrees true */
  unsigned long long present;
} nmea_hdt;

/** Characters of one TXT sentence's text, at most. */
#define NMEA_TXT_MAX 61

/** $--TXT: one sentence of a text message. */
typedef struct nmea_txt {
  int total;      /* sentences of the message, 1 to 99 */
  int number;     /* this one, 1 to `total` */
  int identifier; /* links the sentences of one message; u-blox: 0 error, 1 warning, 2 notice */
  int length;     /* bytes of `text`, which may hold a NUL of a "^00" */
  char text[NMEA_TXT_MAX + 1]; /* with its "^hh" codes decoded, NUL-terminated */
  unsigned long long present;
} nmea_txt;

/** $--DTM: the datum of the positions that follow, and their offsets from the reference. */
typedef struct nmea_dtm {
  char datum[4];           /* local datum: "W84" WGS 84, "W72", "S85", "P90", "999" user defined */
  char subdivision[4];     /* local datum subdivision code, "" where none */
  double latitude_offset;  /* minutes of arc, north positive */
  double longitude_offset; /* minutes of arc, east positive */
  double altitude_offset;  /* metres */
  char reference[4];       /* reference datum, "W84" */
  unsigned long long present; /* NMEA_HAS_DATUM, NMEA_HAS_DATUM_OFFSETS (all three),
                                 NMEA_HAS_REFERENCE_DATUM */
} nmea_dtm;

/** Armored characters of one VDM or VDO fragment, at most (NMEA 0183 allows 63 in one). */
#define NMEA_VDM_PAYLOAD_MAX 95

/** !--VDM and !--VDO: one fragment of an AIS message, its payload still armored. */
typedef struct nmea_vdm {
  int fragments;      /* sentences of the message, 1 to 9 */
  int fragment;       /* this one, 1 to `fragments` */
  int sequence;       /* sequential message ID (0 to 9) of a message of several fragments */
  char channel;       /* radio channel: 'A' (161.975 MHz), 'B' (162.025 MHz), '1' or '2' */
  int fill_bits;      /* bits to drop from the end of the payload, 0 to 5 */
  int payload_length; /* characters of `payload` */
  char payload[NMEA_VDM_PAYLOAD_MAX + 1]; /* six-bit armored, NUL-terminated */
  unsigned long long present;             /* NMEA_HAS_SEQUENCE, NMEA_HAS_CHANNEL: where not empty */
} nmea_vdm;

/** $PUBX,00 (u-blox): position, its accuracy, velocity and dilutions, as sent. */
typedef struct nmea_pubx_position {
  nmea_clock time;
  double latitude;            /* degrees, north positive */
  double longitude;           /* degrees, east positive */
  double altitude;            /* metres above the receiver's datum's ellipsoid */
  char fix_status[3];         /* "NF" no fix, "DR" dead reckoning, "G2", "G3" stand-alone 2D and 3D,
                                 "D2", "D3" differential, "RK" GNSS and dead reckoning, "TT" time
                                 only */
  double horizontal_accuracy; /* metres, an estimate */
  double vertical_accuracy;   /* metres, an estimate */
  double speed_kmh;           /* speed over ground, km/h */
  double course;              /* degrees true */
  double vertical_speed;      /* m/s, positive downwards */
  double differential_age;    /* seconds */
  double hdop, vdop, tdop;    /* no unit */
  int sats_used;
  int dead_reckoning;         /* u-blox's DR field: 0 none */
  unsigned long long present; /* NMEA_HAS_TIME, _POSITION, _ALTITUDE, _FIX_STATUS,
                                 _HORIZONTAL_ERROR, _VERTICAL_ERROR (the accuracies), _SPEED,
                                 _COURSE, _VERTICAL_SPEED, _DIFFERENTIAL_AGE, _HDOP, _VDOP,
                                 _TDOP, _SATS_USED, _DEAD_RECKONING */
} nmea_pubx_position;

/** $PUBX,04 (u-blox): time, date and the receiver's clock, as sent. */
typedef struct nmea_pubx_time {
  nmea_clock time;
  nmea_date date;             /* two-digit years read as 2000 to 2099 */
  double time_of_week;        /* UTC seconds of the week */
  int week;                   /* UTC week number */
  int leap_seconds;           /* GPS time - UTC, seconds */
  int leap_seconds_default;   /* 1 where the receiver's default is used ("D" after the value) */
  double clock_bias;          /* nanoseconds */
  double clock_drift;         /* nanoseconds per second */
  int pulse_granularity;      /* of the time pulse, nanoseconds */
  unsigned long long present; /* NMEA_HAS_TIME, _DATE, _TIME_OF_WEEK, _WEEK, _LEAP_SECONDS,
                                 _CLOCK_BIAS, _CLOCK_DRIFT, _PULSE_GRANULARITY */
} nmea_pubx_time;

/** $PGRME (Garmin): estimated position errors. */
typedef struct nmea_pgrme {
  double horizontal;          /* metres */
  double vertical;            /* metres */
  double spherical;           /* metres */
  unsigned long long present; /* NMEA_HAS_HORIZONTAL_ERROR, _VERTICAL_ERROR, _SPHERICAL_ERROR */
} nmea_pgrme;

/** $PGRMZ (Garmin): altitude. */
typedef struct nmea_pgrmz {
  double altitude;            /* metres, from `altitude_feet` */
  double altitude_feet;       /* feet, as sent */
  int fix_mode;               /* 2 user altitude, 3 GPS altitude */
  unsigned long long present; /* NMEA_HAS_ALTITUDE, NMEA_HAS_FIX_MODE */
} nmea_pgrmz;

/** Bytes of a program's own record in nmea_sentence (`as.custom`), at most. */
#define NMEA_CUSTOM_MAX 112

/** One sentence: its kind, talker and record. */
typedef struct nmea_sentence {
  int kind;       /* NMEA_KIND_* */
  char talker[3]; /* "GP", "GN", ..., NUL-terminated; "" for a proprietary sentence */
  int system;     /* NMEA_SYSTEM_* the talker names; UNKNOWN for "GN" and others */
  union {
    nmea_gga gga;
    nmea_gsa gsa;
    nmea_gsv gsv;
    nmea_rmc rmc;
    nmea_vtg vtg;
    nmea_gns gns;
    nmea_gll gll;
    nmea_zda zda;
    nmea_gst gst;
    nmea_hdt hdt;
    nmea_txt txt;
    nmea_dtm dtm;
    nmea_vdm vdm; /* VDM and VDO */
    nmea_pubx_position pubx_position;
    nmea_pubx_time pubx_time;
    nmea_pgrme pgrme;
    nmea_pgrmz pgrmz;
    nmea_hdg hdg;
    nmea_hdm hdm;
    nmea_ths ths;
    nmea_rot rot;
    nmea_rsa rsa;
    nmea_depth depth; /* DBT, DBS and DBK */
    nmea_dpt dpt;
    nmea_mtw mtw;
    nmea_vhw vhw;
    nmea_vlw vlw;
    nmea_mwv mwv;
    nmea_mwd mwd;
    nmea_wind wind; /* VWR and VWT */
    nmea_xdr xdr;
    nmea_xte xte;
    nmea_bod bod;
    nmea_rmb rmb;
    nmea_apb apb;
    nmea_aam aam;
    nmea_bwc bwc; /* BWC and BWR */
    nmea_wpl wpl;
    nmea_rte rte;
    nmea_mda mda;
    nmea_vbw vbw;
    nmea_hsc hsc;
    nmea_glc glc;
    nmea_rma rma;
    nmea_ttm ttm;
    nmea_gbs gbs;
    unsigned char custom[NMEA_CUSTOM_MAX]; /* a record of the program's own kind */
  } as;
} nmea_sentence;

/** Reads the sentence in the `length` bytes at `text` (framed as nmea_parse frames it) into
    `s`. Returns NMEA_READ_OK, or why it was rejected (`s` is then undefined). */
NMEA_API int nmea_read_sentence(const char* text, int length, nmea_sentence* s, int options);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_SENTENCES_H */
