/* The navigation state from which every sentence is generated. */
#ifndef NMEA_INFO_H
#define NMEA_INFO_H

#include <nmea/export.h>

#include <nmea/time.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Satellite slots in `nmea_info`. */
#define NMEA_MAX_SATELLITES 12

/** Kilometres per hour in one knot: sentences write `speed_kmh / NMEA_KMH_PER_KNOT` as knots. */
#define NMEA_KMH_PER_KNOT 1.852

/** One satellite in view. */
typedef struct nmea_satellite {
  int prn;         /* satellite number */
  int used_in_fix; /* non-zero when used in the fix */
  int elevation;   /* degrees */
  int azimuth;     /* degrees */
  int snr;         /* signal-to-noise ratio, dB */
} nmea_satellite;

/** One navigation state. A plain value: the generator writes whatever the fields hold. */
typedef struct nmea_info {
  int mask;        /* NMEA_MASK_* bits of the kinds the readers merged into it; the reset zeroes it,
                      and the generator ignores it */
  nmea_time utc;   /* time of the state */
  int fix_quality; /* GGA quality: 0 no fix, above 0 a valid fix */
  int fix_dimension;         /* GSA mode: 1 no fix, 2 two-dimensional, 3 three-dimensional */
  double pdop;               /* position dilution of precision */
  double hdop;               /* horizontal dilution of precision */
  double vdop;               /* vertical dilution of precision */
  double latitude;           /* ddmm.mmmm, signed: positive is north */
  double longitude;          /* dddmm.mmmm, signed: positive is east */
  double altitude;           /* antenna altitude, metres */
  double speed_kmh;          /* speed over ground, km/h */
  double course;             /* course over ground, degrees true */
  double magnetic_variation; /* degrees; the readers give east positive, west negative, and
                                the generator writes the value with its sign and 'E' */
  int sats_in_use;           /* satellites used in the fix */
  int sats_in_view;          /* satellites in view; may exceed the slots */
  nmea_satellite sats[NMEA_MAX_SATELLITES]; /* in the order GSA and GSV list them */
} nmea_info;

/** Zeroes `info`, stamps `utc` with the current time, sets `fix_dimension` to 1. */
NMEA_API void nmea_zero_INFO(nmea_info* info);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_INFO_H */
