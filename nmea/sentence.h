/* One record per sentence kind, and the resets to each kind's defaults. */
#ifndef NMEA_SENTENCE_H
#define NMEA_SENTENCE_H

#include <nmea/export.h>

#include <nmea/info.h>
#include <nmea/time.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Satellites listed by one GSV sentence. */
#define NMEA_SATS_PER_GSV 4

/** GGA, fix data.
    $GPGGA,123456.00,5000.0000,N,3600.0000,E,3,01,0.0,10.9,M,0.0,M,0.0,0000*7e */
typedef struct nmea_gpgga {
  nmea_time utc;              /* time of the fix; the date fields are not written */
  double latitude;            /* ddmm.mmmm, without sign */
  char lat_hemisphere;        /* 'N' or 'S' */
  double longitude;           /* dddmm.mmmm, without sign */
  char lon_hemisphere;        /* 'E' or 'W' */
  int fix_quality;            /* 0 no fix, 1 GPS, 2 differential, ... */
  int sats_in_use;            /* satellites used in the fix */
  double hdop;                /* horizontal dilution of precision, no unit */
  double altitude;            /* antenna altitude above mean sea level, in `altitude_unit` */
  char altitude_unit;         /* 'M': metres */
  double geoid_separation;    /* geoid above the ellipsoid, in `geoid_separation_unit` */
  char geoid_separation_unit; /* 'M': metres */
  double differential_age;    /* seconds since the last differential correction */
  int differential_station;   /* differential reference station, 0 to 1023 */
  int present; /* fields a reader found in a sentence: NMEA_GGA_* bits of <nmea/parse.h> */
} nmea_gpgga;

/** GSA, fix mode, satellites used and dilutions.
    $GPGSA,A,3,00,00,00,00,00,00,00,00,00,00,00,00,0.0,0.0,0.0*32 */
typedef struct nmea_gpgsa {
  char selection_mode;          /* 'A' automatic, 'M' manual */
  int fix_dimension;            /* 1 no fix, 2 two-dimensional, 3 three-dimensional */
  int prn[NMEA_MAX_SATELLITES]; /* PRN per slot when used in the fix, else 0 */
  double pdop;                  /* dilutions of precision, no unit */
  double hdop;
  double vdop;
  int system_id; /* read from NMEA 4.1 (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou), 0 when absent; not
                    written */
  int present;   /* NMEA_GSA_* bits */
} nmea_gpgsa;

/** GSV, one page of four satellites in view.
    $GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*78 */
typedef struct nmea_gpgsv {
  int sentence_count;                     /* pages in the set */
  int sentence_index;                     /* this page, from 0 (written from 1) */
  int sats_in_view;                       /* at most NMEA_MAX_SATELLITES when generated */
  nmea_satellite sats[NMEA_SATS_PER_GSV]; /* degrees and dB, as in nmea_satellite */
  int present;                            /* NMEA_GSV_* bits */
} nmea_gpgsv;

/** RMC, recommended minimum data.
    $GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,0.0,E,A*05 */
typedef struct nmea_gprmc {
  nmea_time utc;             /* time and date of the fix */
  char status;               /* 'A' valid, 'V' void */
  double latitude;           /* ddmm.mmmm, without sign */
  char lat_hemisphere;       /* 'N' or 'S' */
  double longitude;          /* dddmm.mmmm, without sign */
  char lon_hemisphere;       /* 'E' or 'W' */
  double speed_knots;        /* speed over ground, knots */
  double course;             /* course over ground, degrees true */
  double magnetic_variation; /* degrees; written with its sign, read as the text has it */
  char variation_hemisphere; /* 'E' or 'W' */
  char mode_indicator;       /* 'A' autonomous, 'N' no valid fix, 0 none */
  int present;               /* NMEA_RMC_* bits */
} nmea_gprmc;

/** VTG, track and ground speed.
    $GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48 */
typedef struct nmea_gpvtg {
  double course_true;       /* course over ground, degrees true */
  char course_true_tag;     /* 'T' */
  double course_magnetic;   /* degrees magnetic; the generator writes the state's variation */
  char course_magnetic_tag; /* 'M' */
  double speed_knots;       /* speed over ground, knots */
  char speed_knots_tag;     /* 'N' */
  double speed_kmh;         /* speed over ground, km/h */
  char speed_kmh_tag;       /* 'K' */
  char mode_indicator;      /* read from NMEA 2.3 and later, 0 when absent; not written */
  int present;              /* NMEA_VTG_* bits */
} nmea_gpvtg;

/** Zeroes `r`, stamps `utc` with the current time; hemispheres 'N', 'E', both units 'M'. */
NMEA_API void nmea_zero_GPGGA(nmea_gpgga* r);
/** Zeroes `r`; selection mode 'A', fix dimension 1. */
NMEA_API void nmea_zero_GPGSA(nmea_gpgsa* r);
/** Zeroes `r`. */
NMEA_API void nmea_zero_GPGSV(nmea_gpgsv* r);
/** Zeroes `r`, stamps `utc`; status 'V', hemispheres 'N', 'E', variation 'E', no mode letter. */
NMEA_API void nmea_zero_GPRMC(nmea_gprmc* r);
/** Zeroes `r`; tags 'T', 'M', 'N', 'K'. */
NMEA_API void nmea_zero_GPVTG(nmea_gpvtg* r);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_SENTENCE_H */
