/* The vessel's state from its instruments: heading, rate of turn and rudder, depth, water,
   wind, attitude, the transducers and the active leg of the route, merged from the sentences of
   <nmea/instruments.h> (and HDT), beside the position and sky of nmea_gnss. A fixed-size record
   without pointers: copy it, zero it, keep it where you like.

   Each value is an nmea_reading: the value in the unit its member states, and which sentence
   kind and talker gave it last (kind 0: never given). Where two kinds give the same quantity
   differently (DBT's and DPT's depth below the transducer), each keeps its own member, so that
   no value mixes two sources. */
#ifndef NMEA_VESSEL_H
#define NMEA_VESSEL_H

#include <nmea/export.h>
#include <nmea/instruments.h>

#ifdef __cplusplus
extern "C" {
#endif

/** A value and its source. */
typedef struct nmea_reading {
  double value;   /* in the unit of its member */
  int kind;       /* NMEA_KIND_ of the sentence that gave it last; 0 for none */
  char talker[3]; /* that sentence's talker, "" for none */
} nmea_reading;

/** Transducers of XDR the state keeps, by type and name: a compile-time size, which a program
    must build with the library's value. */
#ifndef NMEA_VESSEL_TRANSDUCERS
#define NMEA_VESSEL_TRANSDUCERS 16
#endif

/** Waypoints heard (WPL) and waypoints of the route (RTE) the state keeps: compile-time
    sizes, which a program must build with the library's values. */
#ifndef NMEA_VESSEL_WAYPOINTS
#define NMEA_VESSEL_WAYPOINTS 32
#endif
#ifndef NMEA_VESSEL_ROUTE
#define NMEA_VESSEL_ROUTE 64
#endif

/** A waypoint heard. */
typedef struct nmea_vessel_waypoint {
  char name[NMEA_WAYPOINT_MAX + 1];
  double latitude, longitude; /* degrees, north and east positive */
} nmea_vessel_waypoint;

/** One transducer's latest measurement, as XDR sent it. */
typedef struct nmea_vessel_transducer {
  char type;
  char unit;
  char name[NMEA_XDR_NAME_MAX + 1];
  nmea_reading reading; /* in `unit` */
} nmea_vessel_transducer;

typedef struct nmea_vessel {
  /* Heading, degrees. */
  nmea_reading heading_true;     /* HDT, THS (mode not V), VHW; HDG's magnetic + variation */
  nmea_reading heading_magnetic; /* HDM, VHW; HDG's sensor heading + deviation (0 where none:
                                    a compensated compass, as gpsd and Signal K take it) */
  nmea_reading heading_sensor;   /* HDG */
  nmea_reading deviation;        /* HDG, east positive */
  nmea_reading variation;        /* HDG, east positive */
  nmea_reading rate_of_turn;     /* ROT with status A: degrees a minute, negative to port */
  nmea_reading rudder;           /* RSA, starboard or single rudder: degrees, negative to port */
  nmea_reading rudder_port;      /* RSA */
  /* Depth, metres. */
  nmea_reading depth_below_transducer; /* DBT (metres, else feet, else fathoms) */
  nmea_reading dpt_depth;              /* DPT's depth below the transducer */
  nmea_reading transducer_offset;      /* DPT: positive to the water line, negative to the keel */
  nmea_reading depth_below_surface;    /* DBS; DPT's depth + a positive offset */
  nmea_reading depth_below_keel;       /* DBK; DPT's depth + a negative offset */
  /* Water. */
  nmea_reading water_temperature;   /* MTW, MDA: degrees Celsius */
  nmea_reading speed_through_water; /* VHW: metres a second */
  nmea_reading log_total;           /* VLW: metres through the water */
  nmea_reading log_trip;            /* VLW: metres since reset */
  /* Wind. Angles off the bow are degrees 0 to 360 clockwise (VWR's and VWT's port side as
     360 less the angle); speeds metres a second. */
  nmea_reading apparent_wind_angle;     /* MWV R, VWR */
  nmea_reading apparent_wind_speed;     /* MWV R, VWR */
  nmea_reading true_wind_angle;         /* MWV T, VWT: referenced to the water */
  nmea_reading true_wind_speed;         /* MWV T, VWT */
  nmea_reading wind_direction_true;     /* MWD, MDA: degrees, where it blows from */
  nmea_reading wind_direction_magnetic; /* MWD, MDA */
  nmea_reading wind_speed;              /* MWD, MDA: the true wind's speed */
  /* Weather (MDA). */
  nmea_reading air_pressure;    /* pascals */
  nmea_reading air_temperature; /* degrees Celsius */
  nmea_reading humidity;        /* relative, percent */
  nmea_reading dew_point;       /* degrees Celsius */
  /* Speeds of VBW, metres a second: negative astern and to port. */
  nmea_reading water_speed_longitudinal, water_speed_transverse;
  nmea_reading ground_speed_longitudinal, ground_speed_transverse;
  /* Attitude from XDR (type A, degrees): PITCH or PTCH, ROLL, HEEL. */
  nmea_reading pitch, roll, heel;
  /* Every XDR transducer heard, by type and name; the ones that found no room are counted. */
  int transducer_count;
  int transducers_dropped;
  nmea_vessel_transducer transducers[NMEA_VESSEL_TRANSDUCERS];
  /* The active leg: from RMB, APB, XTE, BOD, BWC, BWR and AAM; bearings in degrees. */
  nmea_reading cross_track; /* metres, positive: steer left (L), negative: steer right (R) */
  nmea_reading range;       /* RMB: metres to the destination */
  nmea_reading bearing_to_destination_true;     /* RMB, APB (T) */
  nmea_reading bearing_to_destination_magnetic; /* APB (M) */
  nmea_reading bearing_origin_true;             /* BOD, APB (T) */
  nmea_reading bearing_origin_magnetic;         /* BOD, APB (M) */
  nmea_reading heading_to_steer_true;           /* APB (T), HSC */
  nmea_reading heading_to_steer_magnetic;       /* APB (M), HSC */
  nmea_reading closing_speed;                   /* RMB: metres a second */
  nmea_reading destination_latitude;            /* RMB: degrees, north positive */
  nmea_reading destination_longitude;           /* RMB: degrees, east positive */
  char destination[NMEA_WAYPOINT_MAX + 1];      /* RMB, APB, BOD: "" for none */
  char origin[NMEA_WAYPOINT_MAX + 1];           /* RMB, BOD */
  char arrival;       /* RMB, APB, AAM: A the arrival circle entered, V not, 0 unknown */
  char perpendicular; /* APB, AAM */
  int route_active;   /* 1 while RMB's status is A */
  /* The waypoints heard (WPL), by name; those that found no room are counted. */
  int waypoint_count;
  int waypoints_dropped;
  nmea_vessel_waypoint waypoints[NMEA_VESSEL_WAYPOINTS];
  /* The route (RTE): its sentences put together in order, from its first. */
  char route[NMEA_WAYPOINT_MAX + 1];
  char route_mode;     /* c complete, w working */
  int route_sentences; /* of it so far */
  int route_complete;  /* 1 once its last sentence came */
  int route_count;
  int route_dropped; /* waypoints past NMEA_VESSEL_ROUTE, or with identifiers too long */
  char route_waypoints[NMEA_VESSEL_ROUTE][NMEA_WAYPOINT_MAX + 1];
} nmea_vessel;

/** Zeroes `v`. */
NMEA_API void nmea_vessel_init(nmea_vessel* v);

/** Merges the sentence `s` into `v`: 1 where its kind has a place in the state, else 0. */
NMEA_API int nmea_vessel_merge(nmea_vessel* v, const struct nmea_sentence* s);

/** The bit of `kind` in the kinds of nmea_vessel_write. */
#define NMEA_VESSEL_KIND(kind) (1ULL << (kind))

/** What nmea_vessel_write writes, where `options` is NULL: the kinds of a plotter's instrument
    and route output. */
#define NMEA_VESSEL_KINDS                                              \
  (NMEA_VESSEL_KIND(NMEA_KIND_HDG) | NMEA_VESSEL_KIND(NMEA_KIND_DBT) | \
   NMEA_VESSEL_KIND(NMEA_KIND_DPT) | NMEA_VESSEL_KIND(NMEA_KIND_MTW) | \
   NMEA_VESSEL_KIND(NMEA_KIND_VHW) | NMEA_VESSEL_KIND(NMEA_KIND_VLW) | \
   NMEA_VESSEL_KIND(NMEA_KIND_MWV) | NMEA_VESSEL_KIND(NMEA_KIND_MWD) | \
   NMEA_VESSEL_KIND(NMEA_KIND_XDR) | NMEA_VESSEL_KIND(NMEA_KIND_RMB) | \
   NMEA_VESSEL_KIND(NMEA_KIND_APB) | NMEA_VESSEL_KIND(NMEA_KIND_XTE) | \
   NMEA_VESSEL_KIND(NMEA_KIND_BOD) | NMEA_VESSEL_KIND(NMEA_KIND_AAM))

/** How nmea_vessel_write writes. */
typedef struct nmea_vessel_write_options {
  unsigned long long kinds; /* NMEA_VESSEL_KIND bits; 0 for NMEA_VESSEL_KINDS */
  int version;              /* NMEA_VERSION_* of <nmea/write.h>; 0 for 4.11. The mode fields
                               of XTE, RMB, APB and BWC are written from 2.3 on. */
} nmea_vessel_write_options;

/** Writes the sentences of the kinds chosen from `v`, each in the order of its kind's number,
    from the talker and the values the state holds: an instrument's kind only where the state
    holds one of its values; the route's kinds always, as a plotter sends them, with empty
    fields where no leg is active. Into the `capacity` bytes at `area`, with a NUL after them
    where there is room: the bytes written, or NMEA_WRITE_NO_ROOM (-2) where they do not fit;
    nothing is written at or past `capacity`. A sentence a value would make longer than 82
    bytes is left out. */
NMEA_API int nmea_vessel_write(char* area, int capacity, const nmea_vessel* v,
                               const nmea_vessel_write_options* options);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_VESSEL_H */
