/* The records of a boat's instruments and of the autopilot's route sentences, one a kind, as
   nmea_sentence holds them (<nmea/sentences.h>). Values are converted to metres, metres per
   second, degrees and degrees Celsius, whatever unit the sentence gave; where a program may want
   the value as sent, the record keeps it beside, with its unit letter. Each record's `present`
   holds a bit of its own list for every field the sentence gave; fields it did not give are
   zero. A value outside its range, or in a unit the field does not have, is not taken (its bit
   stays clear) and the sentence's other fields still count. */
#ifndef NMEA_INSTRUMENTS_H
#define NMEA_INSTRUMENTS_H

#include <nmea/clock.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Heading, rate of turn, rudder ---- */

#define NMEA_HDG_SENSOR 0x1u    /* sensor_heading */
#define NMEA_HDG_DEVIATION 0x2u /* deviation */
#define NMEA_HDG_VARIATION 0x4u /* variation */

/** $--HDG: the magnetic sensor's heading, its deviation and the variation. Magnetic heading is
    sensor_heading + deviation, true heading that + variation (east positive). */
typedef struct nmea_hdg {
  double sensor_heading; /* degrees, 0 to 360 (360 read as 0) */
  double deviation;      /* degrees, east positive */
  double variation;      /* degrees, east positive */
  unsigned present;
} nmea_hdg;

#define NMEA_HDM_HEADING 0x1u

/** $--HDM: heading, degrees magnetic. */
typedef struct nmea_hdm {
  double heading; /* degrees magnetic, 0 to 360 (360 read as 0) */
  unsigned present;
} nmea_hdm;

#define NMEA_THS_HEADING 0x1u
#define NMEA_THS_MODE 0x2u

/** $--THS: true heading and its mode. */
typedef struct nmea_ths {
  double heading; /* degrees true, 0 to 360 (360 read as 0) */
  char mode;      /* A autonomous, E estimated, M manual, S simulator, V not valid */
  unsigned present;
} nmea_ths;

#define NMEA_ROT_RATE 0x1u
#define NMEA_ROT_STATUS 0x2u

/** $--ROT: rate of turn. */
typedef struct nmea_rot {
  double rate; /* degrees a minute, negative: the bow turns to port */
  char status; /* A valid, V not valid */
  unsigned present;
} nmea_rot;

#define NMEA_RSA_STARBOARD 0x1u /* starboard, and its status */
#define NMEA_RSA_PORT 0x2u      /* port, and its status */

/** $--RSA: rudder angles. An angle is taken only with status A. */
typedef struct nmea_rsa {
  double starboard; /* degrees, the starboard (or only) rudder; negative: the boat turns to port */
  double port;      /* degrees, the port rudder */
  unsigned present;
} nmea_rsa;

/* ---- Depth ---- */

#define NMEA_DEPTH_FEET 0x1u    /* feet */
#define NMEA_DEPTH_METRES 0x2u  /* metres */
#define NMEA_DEPTH_FATHOMS 0x4u /* fathoms */
#define NMEA_DEPTH 0x8u         /* depth: from metres, else feet, else fathoms */

/** $--DBT (below the transducer), $--DBS (below the surface) and $--DBK (below the keel): the
    depth in feet, metres and fathoms as sent, any of them, and in metres. */
typedef struct nmea_depth {
  double depth;   /* metres: the metres field, else the feet, else the fathoms converted */
  double feet;    /* as sent */
  double metres;  /* as sent */
  double fathoms; /* as sent (1 fathom = 1.8288 m) */
  unsigned present;
} nmea_depth;

#define NMEA_DPT_DEPTH 0x1u
#define NMEA_DPT_OFFSET 0x2u
#define NMEA_DPT_RANGE 0x4u

/** $--DPT: depth below the transducer and the transducer's offset. */
typedef struct nmea_dpt {
  double depth;  /* metres below the transducer */
  double offset; /* metres: positive, from the transducer to the water line; negative, from the
                    transducer to the keel */
  double range;  /* metres, the range scale in use (NMEA 3.0 and later) */
  unsigned present;
} nmea_dpt;

/* ---- Water ---- */

#define NMEA_MTW_TEMPERATURE 0x1u

/** $--MTW: water temperature. */
typedef struct nmea_mtw {
  double temperature; /* degrees Celsius */
  double as_sent;     /* in `unit` */
  char unit;          /* C (F, which some senders write, is converted) */
  unsigned present;
} nmea_mtw;

#define NMEA_VHW_HEADING_TRUE 0x1u
#define NMEA_VHW_HEADING_MAGNETIC 0x2u
#define NMEA_VHW_KNOTS 0x4u
#define NMEA_VHW_KMH 0x8u
#define NMEA_VHW_SPEED 0x10u /* speed: from knots, else km/h */

/** $--VHW: heading and speed through the water. */
typedef struct nmea_vhw {
  double heading_true;     /* degrees */
  double heading_magnetic; /* degrees */
  double speed;            /* metres a second, from the knots, else the km/h */
  double knots;            /* as sent */
  double kmh;              /* as sent */
  unsigned present;
} nmea_vhw;

#define NMEA_VLW_TOTAL 0x1u
#define NMEA_VLW_TRIP 0x2u
#define NMEA_VLW_GROUND_TOTAL 0x4u
#define NMEA_VLW_GROUND_TRIP 0x8u

/** $--VLW: distances through the water and over the ground, in metres (sent in nautical
    miles). */
typedef struct nmea_vlw {
  double total;        /* metres, through the water since the log was installed */
  double trip;         /* metres, through the water since reset */
  double ground_total; /* metres (NMEA 3.0 and later) */
  double ground_trip;  /* metres (NMEA 3.0 and later) */
  unsigned present;
} nmea_vlw;

/* ---- Wind ---- */

#define NMEA_MWV_ANGLE 0x1u
#define NMEA_MWV_SPEED 0x2u
#define NMEA_MWV_STATUS 0x4u

/** $--MWV: wind angle and speed, relative (apparent) or true. Values are taken only where the
    status is A (or not given); a status V keeps the status alone. */
typedef struct nmea_mwv {
  double angle;   /* degrees from the bow, clockwise, 0 to 360 */
  char reference; /* R relative (apparent), T true (theoretical) */
  double speed;   /* metres a second */
  double as_sent; /* in `unit` */
  char unit;      /* K km/h, M m/s, N knots */
  char status;    /* A valid, V not valid */
  unsigned present;
} nmea_mwv;

#define NMEA_MWD_TRUE 0x1u
#define NMEA_MWD_MAGNETIC 0x2u
#define NMEA_MWD_KNOTS 0x4u
#define NMEA_MWD_MPS 0x8u
#define NMEA_MWD_SPEED 0x10u /* speed: from the m/s field, else the knots */

/** $--MWD: the direction the wind blows from, and its speed. */
typedef struct nmea_mwd {
  double direction_true;     /* degrees */
  double direction_magnetic; /* degrees */
  double speed;              /* metres a second */
  double knots;              /* as sent */
  double mps;                /* as sent */
  unsigned present;
} nmea_mwd;

#define NMEA_WIND_ANGLE 0x1u /* angle and side */
#define NMEA_WIND_KNOTS 0x2u
#define NMEA_WIND_MPS 0x4u
#define NMEA_WIND_KMH 0x8u
#define NMEA_WIND_SPEED 0x10u /* speed: from the knots, else the m/s, else the km/h */

/** $--VWR (relative, apparent) and $--VWT (true): wind angle off the bow and speed. */
typedef struct nmea_wind {
  double angle;           /* degrees, 0 to 180, negative to port (sent with L) */
  double speed;           /* metres a second */
  double knots, mps, kmh; /* as sent */
  unsigned present;
} nmea_wind;

/* ---- Transducers ---- */

/** Transducers of one XDR sentence that the record holds (real senders put up to six or
    seven in one; the rest are counted in `dropped`). */
#define NMEA_XDR_MAX 10
/** Characters of a transducer's name, at most. */
#define NMEA_XDR_NAME_MAX 15

/** One transducer's measurement. */
typedef struct nmea_transducer {
  double value; /* as sent, in `unit` */
  char type;    /* A angle, C temperature, D displacement, F frequency, N force, P pressure,
                   R flow, T tachometer, H humidity, V volume, G generic, I current, U voltage,
                   S switch, L salinity, B absolute humidity */
  char unit;    /* as sent: D degrees, C Celsius, M metres, H hertz, N newtons, B bars,
                   P pascals or percent, R RPM, A amperes, V volts, 0 for none */
  char given;   /* 1 where the value was given */
  char name[NMEA_XDR_NAME_MAX + 1];
} nmea_transducer;

/** $--XDR: transducer measurements, as many as the sentence has up to NMEA_XDR_MAX. */
typedef struct nmea_xdr {
  int count;
  int dropped; /* past NMEA_XDR_MAX, or with a name longer than NMEA_XDR_NAME_MAX */
  nmea_transducer transducers[NMEA_XDR_MAX];
} nmea_xdr;

/* ---- Navigation and autopilot ---- */

/** Characters of a waypoint's identifier, at most. */
#define NMEA_WAYPOINT_MAX 16

#define NMEA_XTE_STATUS 0x1u /* both statuses */
#define NMEA_XTE_ERROR 0x2u  /* cross_track and steer */
#define NMEA_XTE_MODE 0x4u

/** $--XTE: cross-track error. */
typedef struct nmea_xte {
  char status;        /* A valid, V (either status V) not */
  char cycle_lock;    /* A valid, V not */
  double cross_track; /* metres, the distance off the track (sent in nautical miles) */
  char steer;         /* L or R: the direction to steer to regain the track */
  char mode;          /* A, D, E, M, S, N (NMEA 2.3 and later) */
  unsigned present;
} nmea_xte;

#define NMEA_BOD_TRUE 0x1u
#define NMEA_BOD_MAGNETIC 0x2u
#define NMEA_BOD_DESTINATION 0x4u
#define NMEA_BOD_ORIGIN 0x8u

/** $--BOD: bearing from the origin waypoint to the destination. */
typedef struct nmea_bod {
  double bearing_true;     /* degrees */
  double bearing_magnetic; /* degrees */
  char destination[NMEA_WAYPOINT_MAX + 1];
  char origin[NMEA_WAYPOINT_MAX + 1];
  unsigned present;
} nmea_bod;

#define NMEA_RMB_STATUS 0x1u
#define NMEA_RMB_ERROR 0x2u /* cross_track and steer */
#define NMEA_RMB_ORIGIN 0x4u
#define NMEA_RMB_DESTINATION 0x8u
#define NMEA_RMB_POSITION 0x10u
#define NMEA_RMB_RANGE 0x20u
#define NMEA_RMB_BEARING 0x40u
#define NMEA_RMB_CLOSING 0x80u
#define NMEA_RMB_ARRIVAL 0x100u
#define NMEA_RMB_MODE 0x200u

/** $--RMB: recommended minimum navigation information, to the destination waypoint. */
typedef struct nmea_rmb {
  char status;        /* A active, V not */
  double cross_track; /* metres (sent in nautical miles) */
  char steer;         /* L or R */
  char origin[NMEA_WAYPOINT_MAX + 1];
  char destination[NMEA_WAYPOINT_MAX + 1];
  double latitude, longitude; /* of the destination, degrees, north and east positive */
  double range;               /* metres to the destination (sent in nautical miles) */
  double bearing;             /* degrees true, to the destination */
  double closing;             /* metres a second, towards the destination (sent in knots) */
  char arrival;               /* A the arrival circle entered, V not */
  char mode;                  /* NMEA 2.3 and later */
  unsigned present;
} nmea_rmb;

#define NMEA_APB_STATUS 0x1u /* both statuses */
#define NMEA_APB_ERROR 0x2u  /* cross_track and steer */
#define NMEA_APB_ARRIVAL 0x4u
#define NMEA_APB_PERPENDICULAR 0x8u
#define NMEA_APB_ORIGIN_BEARING 0x10u
#define NMEA_APB_DESTINATION 0x20u
#define NMEA_APB_BEARING 0x40u
#define NMEA_APB_HEADING 0x80u
#define NMEA_APB_MODE 0x100u

/** $--APB: autopilot sentence "B". Each bearing keeps its reference letter: M or T, never
    mixed. */
typedef struct nmea_apb {
  char status;           /* A valid, V warning */
  char cycle_lock;       /* A valid, V warning */
  double cross_track;    /* metres (sent in nautical miles) */
  char steer;            /* L or R */
  char arrival;          /* A the arrival circle entered, V not */
  char perpendicular;    /* A passed at the waypoint, V not */
  double origin_bearing; /* degrees, origin to destination */
  char origin_reference; /* M magnetic, T true */
  char destination[NMEA_WAYPOINT_MAX + 1];
  double bearing;         /* degrees, present position to destination */
  char bearing_reference; /* M or T */
  double heading;         /* degrees, the heading to steer */
  char heading_reference; /* M or T */
  char mode;              /* NMEA 2.3 and later */
  unsigned present;
} nmea_apb;

#define NMEA_AAM_ARRIVAL 0x1u /* arrival and perpendicular */
#define NMEA_AAM_RADIUS 0x2u
#define NMEA_AAM_WAYPOINT 0x4u

/** $--AAM: waypoint arrival alarm. */
typedef struct nmea_aam {
  char arrival;       /* A the arrival circle entered, V not */
  char perpendicular; /* A passed at the waypoint, V not */
  double radius;      /* metres, of the arrival circle (sent in nautical miles) */
  char waypoint[NMEA_WAYPOINT_MAX + 1];
  unsigned present;
} nmea_aam;

#define NMEA_BWC_TIME 0x1u
#define NMEA_BWC_POSITION 0x2u
#define NMEA_BWC_TRUE 0x4u
#define NMEA_BWC_MAGNETIC 0x8u
#define NMEA_BWC_DISTANCE 0x10u
#define NMEA_BWC_WAYPOINT 0x20u
#define NMEA_BWC_MODE 0x40u

/** $--BWC (great circle) and $--BWR (rhumb line): bearing and distance to a waypoint. */
typedef struct nmea_bwc {
  nmea_clock time;            /* UTC */
  double latitude, longitude; /* of the waypoint, degrees, north and east positive */
  double bearing_true;        /* degrees */
  double bearing_magnetic;    /* degrees */
  double distance;            /* metres (sent in nautical miles) */
  char waypoint[NMEA_WAYPOINT_MAX + 1];
  char mode; /* NMEA 2.3 and later */
  unsigned present;
} nmea_bwc;

#define NMEA_WPL_POSITION 0x1u
#define NMEA_WPL_NAME 0x2u

/** $--WPL: a waypoint's position and name. */
typedef struct nmea_wpl {
  double latitude, longitude; /* degrees, north and east positive */
  char name[NMEA_WAYPOINT_MAX + 1];
  unsigned present;
} nmea_wpl;

/** Waypoint identifiers of one RTE sentence that the record holds (the rest are counted in
    `dropped`). */
#define NMEA_RTE_MAX 12

#define NMEA_RTE_ROUTE 0x1u

/** $--RTE: one sentence of a route: its waypoints in order. */
typedef struct nmea_rte {
  int total;  /* sentences of the route, 1 to 99 */
  int number; /* this one, 1 to `total` */
  char mode;  /* c complete route, w working route (the waypoint left, the one ahead, the rest) */
  char route[NMEA_WAYPOINT_MAX + 1]; /* the route's identifier */
  int count;
  int dropped; /* identifiers past NMEA_RTE_MAX, or longer than NMEA_WAYPOINT_MAX */
  char waypoints[NMEA_RTE_MAX][NMEA_WAYPOINT_MAX + 1];
  unsigned present;
} nmea_rte;

/* ---- Weather, dual speeds, steering ---- */

#define NMEA_MDA_PRESSURE 0x1u /* from bars, else inches of mercury */
#define NMEA_MDA_AIR 0x2u
#define NMEA_MDA_WATER 0x4u
#define NMEA_MDA_HUMIDITY 0x8u
#define NMEA_MDA_ABSOLUTE_HUMIDITY 0x10u
#define NMEA_MDA_DEW_POINT 0x20u
#define NMEA_MDA_WIND_TRUE 0x40u
#define NMEA_MDA_WIND_MAGNETIC 0x80u
#define NMEA_MDA_WIND_SPEED 0x100u /* from m/s, else knots */
#define NMEA_MDA_INCHES 0x200u
#define NMEA_MDA_BARS 0x400u
#define NMEA_MDA_KNOTS 0x800u
#define NMEA_MDA_MPS 0x1000u

/** $--MDA: meteorological composite. */
typedef struct nmea_mda {
  double pressure;                 /* pascals */
  double inches, bars;             /* as sent: inches of mercury, bars */
  double air_temperature;          /* degrees Celsius */
  double water_temperature;        /* degrees Celsius */
  double humidity;                 /* relative, percent */
  double absolute_humidity;        /* percent, as sent */
  double dew_point;                /* degrees Celsius */
  double wind_true, wind_magnetic; /* degrees, where the wind blows from */
  double wind_speed;               /* metres a second */
  double knots, mps;               /* as sent */
  unsigned present;
} nmea_mda;

#define NMEA_VBW_WATER 0x1u /* longitudinal and transverse, with status A */
#define NMEA_VBW_GROUND 0x2u
#define NMEA_VBW_STERN_WATER 0x4u /* NMEA 3.0 and later */
#define NMEA_VBW_STERN_GROUND 0x8u

/** $--VBW: dual ground and water speed, each pair taken with its status A. */
typedef struct nmea_vbw {
  double water_longitudinal, water_transverse;   /* metres a second; negative astern, to port */
  double ground_longitudinal, ground_transverse; /* metres a second */
  double stern_water, stern_ground;              /* transverse at the stern, metres a second */
  unsigned present;
} nmea_vbw;

#define NMEA_HSC_TRUE 0x1u
#define NMEA_HSC_MAGNETIC 0x2u

/** $--HSC: heading steering command. */
typedef struct nmea_hsc {
  double heading_true;     /* degrees */
  double heading_magnetic; /* degrees */
  unsigned present;
} nmea_hsc;

/* ---- Loran-C and radar ---- */

#define NMEA_GLC_GRI 0x1u
#define NMEA_GLC_MASTER 0x2u
/* NMEA_GLC_DIFFERENCE(i): time difference i, 0 to 4, with its status */
#define NMEA_GLC_DIFFERENCE(i) (0x4u << (i))

/** $--GLC: Loran-C position by its time differences. */
typedef struct nmea_glc {
  int gri;               /* group repetition interval, tens of microseconds */
  double master;         /* microseconds */
  char master_status;    /* B blink, C cycle, S SNR warning, A valid */
  double differences[5]; /* microseconds */
  char statuses[5];
  unsigned present;
} nmea_glc;

#define NMEA_RMA_STATUS 0x1u
#define NMEA_RMA_POSITION 0x2u
#define NMEA_RMA_DIFFERENCES 0x4u /* both */
#define NMEA_RMA_SPEED 0x8u
#define NMEA_RMA_COURSE 0x10u
#define NMEA_RMA_VARIATION 0x20u
#define NMEA_RMA_MODE 0x40u

/** $--RMA: recommended minimum Loran-C data. */
typedef struct nmea_rma {
  char status;                       /* A valid, V not */
  double latitude, longitude;        /* degrees, north and east positive */
  double difference_a, difference_b; /* microseconds */
  double speed;                      /* metres a second (sent in knots) */
  double course;                     /* degrees true */
  double variation;                  /* degrees, east positive */
  char mode;
  unsigned present;
} nmea_rma;

#define NMEA_TTM_NUMBER 0x1u
#define NMEA_TTM_DISTANCE 0x2u
#define NMEA_TTM_BEARING 0x4u
#define NMEA_TTM_SPEED 0x8u
#define NMEA_TTM_COURSE 0x10u
#define NMEA_TTM_CPA 0x20u
#define NMEA_TTM_TCPA 0x40u
#define NMEA_TTM_NAME 0x80u
#define NMEA_TTM_STATUS 0x100u
#define NMEA_TTM_REFERENCE 0x200u
#define NMEA_TTM_TIME 0x400u
#define NMEA_TTM_ACQUISITION 0x800u

/** Characters of a tracked target's name, at most. */
#define NMEA_TTM_NAME_MAX 20

/** $--TTM: a target that a radar (ARPA) tracks. Distances and speeds in the record's unit
    letter, as sent, and converted. */
typedef struct nmea_ttm {
  int number;             /* target number, 0 to 99 */
  double distance;        /* metres, from own ship */
  double bearing;         /* degrees */
  char bearing_reference; /* T true, R relative */
  double speed;           /* metres a second */
  double course;          /* degrees */
  char course_reference;  /* T or R */
  double cpa;             /* metres, distance of the closest point of approach */
  double tcpa;            /* minutes to it, negative: going away */
  char unit;              /* of distances and speeds as sent: K km and km/h, N nautical miles and
                             knots, S statute miles and miles an hour */
  char name[NMEA_TTM_NAME_MAX + 1];
  char status;      /* L lost, Q acquiring, T tracking */
  char reference;   /* R a reference target */
  nmea_clock time;  /* UTC, NMEA 3.0 and later */
  char acquisition; /* A automatic, M manual, R reported, NMEA 3.0 and later */
  unsigned present;
} nmea_ttm;

#ifdef __cplusplus
}
#endif

#endif /* NMEA_INSTRUMENTS_H */
