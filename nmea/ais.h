/* AIS, the Automatic Identification System: messages of types 1 to 27 from the armored payloads
   of VDM and VDO sentences, and back.

   Each message decodes into a typed record that holds the values exactly as transmitted, in
   the units the standard (ITU-R M.1371) gives them and that each field's comment states: speed
   in 1/10 knot, positions in 1/10 000 minute, course in 1/10 degree, and so on. A field that can
   say "not available" has an NMEA_AIS_HAS_ bit in the message's `present` where it does not.
   The helpers below turn them into degrees, metres per second and metres.

   Six-bit text is decoded as gpsd does: the first "@" (the padding character) ends it, and
   spaces at its end are dropped.

   Nothing here takes the heap: the reassembly of messages of several sentences and the table of
   vessels heard are records of fixed size that the program owns. */
#ifndef NMEA_AIS_H
#define NMEA_AIS_H

#include <nmea/export.h>
#include <nmea/sentences.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Bits of a message's data (types 6, 8, 17, 25, 26) that a record holds, at most: type 26
    carries 1,004. */
#define NMEA_AIS_DATA_BITS 1008
/** Characters of a text (types 12 and 14) at most: 161. */
#define NMEA_AIS_TEXT_MAX 161
/** Bits of a message at most: five slots of type 26 (1,064) and some over, as gpsd takes. */
#define NMEA_AIS_MESSAGE_BITS 1250

/* Bits of `present`: the fields that the message gave a value for (not "not available"). */
#define NMEA_AIS_HAS_POSITION 0x0001u   /* lon and lat: not 181 and 91 degrees, within range */
#define NMEA_AIS_HAS_SPEED 0x0002u      /* not 1023 (63 in type 27) */
#define NMEA_AIS_HAS_COURSE 0x0004u     /* not 3600 (511 in type 27) */
#define NMEA_AIS_HAS_HEADING 0x0008u    /* not 511 */
#define NMEA_AIS_HAS_TURN 0x0010u       /* not -128 */
#define NMEA_AIS_HAS_SECOND 0x0020u     /* a UTC second, 0 to 59 */
#define NMEA_AIS_HAS_ALTITUDE 0x0040u   /* type 9: not 4095 */
#define NMEA_AIS_HAS_DRAUGHT 0x0080u    /* type 5: not 0 */
#define NMEA_AIS_HAS_ETA 0x0100u        /* type 5: a month and day (the time may be 24:60) */
#define NMEA_AIS_HAS_DATE 0x0200u       /* types 4 and 11: year, month and day given */
#define NMEA_AIS_HAS_TIME 0x0400u       /* types 4 and 11: hour, minute and second given */
#define NMEA_AIS_HAS_IMO 0x0800u        /* type 5: an IMO number, 1,000,000 and up */
#define NMEA_AIS_HAS_DIMENSIONS 0x1000u /* types 5, 19, 21, 24B: any of the four given */

/* Bits of `flags`: what decoding noticed. */
#define NMEA_AIS_BAD_CHARACTERS                                                             \
  0x01                       /* payload characters outside the armoring, read as gpsd reads \
                                them (the value less 48, less 8 more above 40, its six      \
                                bits) */
#define NMEA_AIS_LONGER 0x02 /* more bits than the type's layout takes */

/** Types 1, 2, 3: class A position report. */
typedef struct nmea_ais_position {
  int status;   /* navigational status, 0 under way using engine ... 15 undefined */
  int turn;     /* rate of turn as sent, -128 to 127: 4.733 * sqrt(degrees per minute), signed;
                   +-127 turning faster than 5 degrees in 30 s; -128 not available */
  int speed;    /* speed over ground, 1/10 knot, 0 to 1022; 1023 not available */
  int accuracy; /* 1: within 10 m */
  int lon;      /* 1/10 000 minute, east positive; 108,600,000 (181 degrees) not available */
  int lat;      /* 1/10 000 minute, north positive; 54,600,000 (91 degrees) not available */
  int course;   /* course over ground, 1/10 degree true; 3600 not available */
  int heading;  /* true heading, degrees; 511 not available */
  int second;   /* UTC second, 0 to 59; 60 not available, 61 manual, 62 dead reckoning, 63 off */
  int maneuver; /* special manoeuvre: 0 not available, 1 no, 2 engaged */
  int raim;
  unsigned radio; /* communication state, 19 bits */
} nmea_ais_position;

/** Types 4 and 11: base station report, UTC and date response. */
typedef struct nmea_ais_base_station {
  int year;   /* 1 to 9999; 0 not available */
  int month;  /* 1 to 12; 0 not available */
  int day;    /* 1 to 31; 0 not available */
  int hour;   /* 0 to 23; 24 not available */
  int minute; /* 0 to 59; 60 not available */
  int second; /* 0 to 59; 60 not available */
  int accuracy;
  int lon, lat; /* 1/10 000 minute, as in nmea_ais_position */
  int epfd;     /* position fixing device: 0 undefined, 1 GPS, 2 GLONASS, 3 GPS and GLONASS, ...
                   15 internal GNSS */
  int raim;
  unsigned radio; /* SOTDMA state, 19 bits */
} nmea_ais_base_station;

/** Type 5: static and voyage related data of a class A vessel. */
typedef struct nmea_ais_voyage {
  int ais_version;
  unsigned imo;                                /* IMO number; 0 not available */
  char callsign[8];                            /* 7 characters at most */
  char shipname[21];                           /* 20 characters at most */
  int shiptype;                                /* ship and cargo type, 0 to 255 */
  int to_bow, to_stern, to_port, to_starboard; /* metres from the position reference; 511 and 63
                                                  mean that much or more; 0 not available */
  int epfd;
  int month, day;   /* of the ETA; 0 not available */
  int hour, minute; /* 24 and 60 not available */
  int draught;      /* 1/10 metre; 0 not available */
  char destination[21];
  int dte; /* 1: the data terminal is not ready */
} nmea_ais_voyage;

/** Types 6 and 8 (binary messages, addressed and broadcast), 25 and 26 (single- and
    multiple-slot binary messages): the application's data, raw. nmea_ais_decode_application
    decodes the applications it knows. */
typedef struct nmea_ais_binary {
  int seqno;          /* type 6: sequence number, 0 to 3 */
  unsigned dest_mmsi; /* types 6, and 25 and 26 where addressed */
  int retransmit;     /* type 6 */
  int addressed;      /* types 25 and 26: 1 where dest_mmsi is given */
  int structured;     /* types 25 and 26: 1 where dac and fid (the application ID) are given */
  int dac;            /* designated area code: 1 international, else a country's MID */
  int fid;            /* function identifier */
  int bits;           /* bits of data */
  unsigned char data[NMEA_AIS_DATA_BITS / 8]; /* most significant bit first */
  unsigned radio;                             /* type 26: communication state, 20 bits */
} nmea_ais_binary;

/** Types 7 and 13: acknowledgement of binary and of safety messages. */
typedef struct nmea_ais_acknowledge {
  int count;        /* stations acknowledged, 1 to 4 */
  unsigned mmsi[4]; /* 0 past `count` */
  int sequence[4];  /* of the message acknowledged */
} nmea_ais_acknowledge;

/** Type 9: search and rescue aircraft position report. */
typedef struct nmea_ais_aircraft {
  int altitude; /* metres; 4094 that or more; 4095 not available */
  int speed;    /* knots (not tenths); 1022 that or more; 1023 not available */
  int accuracy;
  int lon, lat; /* 1/10 000 minute */
  int course;   /* 1/10 degree; 3600 not available */
  int second;
  int regional; /* 8 bits */
  int dte;
  int assigned;
  int raim;
  unsigned radio; /* 20 bits */
} nmea_ais_aircraft;

/** Type 10: UTC and date inquiry. */
typedef struct nmea_ais_inquiry {
  unsigned dest_mmsi;
} nmea_ais_inquiry;

/** Types 12 (addressed) and 14 (broadcast): safety related text. */
typedef struct nmea_ais_safety {
  int seqno;          /* type 12 */
  unsigned dest_mmsi; /* type 12 */
  int retransmit;     /* type 12 */
  char text[NMEA_AIS_TEXT_MAX + 1];
} nmea_ais_safety;

/** Type 15: interrogation of one or two stations. */
typedef struct nmea_ais_interrogation {
  unsigned mmsi1;
  int type1_1, offset1_1; /* the first message type asked of station 1, and its slot offset */
  int type1_2, offset1_2; /* a second one; 0 where the message has none */
  unsigned mmsi2;         /* 0 where the message asks one station */
  int type2_1, offset2_1;
} nmea_ais_interrogation;

/** Type 16: assigned mode command. */
typedef struct nmea_ais_assignment {
  unsigned mmsi1;
  int offset1, increment1;
  unsigned mmsi2; /* 0 where the message assigns one station */
  int offset2, increment2;
} nmea_ais_assignment;

/** Type 17: DGNSS broadcast. */
typedef struct nmea_ais_dgnss {
  int lon, lat; /* 1/10 minute; 108,600 and 54,600 not available */
  int bits;     /* of data */
  unsigned char data[92];
} nmea_ais_dgnss;

/** Type 18: class B position report; type 19: its extended form, with static data. */
typedef struct nmea_ais_class_b {
  int reserved; /* 8 bits */
  int speed;    /* 1/10 knot; 1023 not available */
  int accuracy;
  int lon, lat; /* 1/10 000 minute */
  int course;   /* 1/10 degree; 3600 not available */
  int heading;  /* degrees; 511 not available */
  int second;
  int regional;                      /* 2 bits (type 18), 4 bits (type 19) */
  int cs, display, dsc, band, msg22; /* type 18 */
  int assigned;
  int raim;
  unsigned radio;                              /* type 18: 20 bits */
  char shipname[21];                           /* type 19 */
  int shiptype;                                /* type 19 */
  int to_bow, to_stern, to_port, to_starboard; /* type 19 */
  int epfd;                                    /* type 19 */
  int dte;                                     /* type 19 */
} nmea_ais_class_b;

/** Type 20: data link management, one to four reservations. */
typedef struct nmea_ais_link {
  int count;
  struct {
    int offset, number, timeout, increment;
  } slots[4]; /* 0 past `count` */
} nmea_ais_link;

/** Type 21: aid to navigation report. */
typedef struct nmea_ais_aid {
  int aid_type;  /* 0 not specified, 1 reference point, ... 31 light vessel */
  char name[37]; /* 20 characters and up to 16 of the extension (14 in the standard) */
  int accuracy;
  int lon, lat; /* 1/10 000 minute */
  int to_bow, to_stern, to_port, to_starboard;
  int epfd;
  int second;
  int off_position;
  int regional; /* 8 bits: AtoN status */
  int raim;
  int virtual_aid;
  int assigned;
} nmea_ais_aid;

/** Type 22: channel management, for an area or for two stations. */
typedef struct nmea_ais_channel {
  int channel_a, channel_b; /* ITU channel numbers, normally 2087 and 2088 */
  int txrx;
  int power;
  int ne_lon, ne_lat, sw_lon, sw_lat; /* 1/10 minute: the area, where not addressed */
  unsigned dest1, dest2;              /* where addressed */
  int addressed;
  int band_a, band_b;
  int zonesize;
} nmea_ais_channel;

/** Type 23: group assignment command. */
typedef struct nmea_ais_group {
  int ne_lon, ne_lat, sw_lon, sw_lat; /* 1/10 minute */
  int station_type;
  int ship_type;
  int txrx;
  int interval;
  int quiet; /* minutes */
} nmea_ais_group;

/* Parts of a type 24 record: which it holds. */
#define NMEA_AIS_PART_A 1
#define NMEA_AIS_PART_B 2

/** Type 24: static data report of a class B vessel, in two parts: A (the name) and B. */
typedef struct nmea_ais_static_data {
  int partno;        /* this message's part: 0 A, 1 B */
  int parts;         /* NMEA_AIS_PART_A and _B: the parts held, both where nmea_ais_reader
                        joined a B to its vessel's A */
  char shipname[21]; /* part A */
  int shiptype;      /* part B, and the rest */
  char vendorid[4];  /* 3 characters */
  int model;
  int serial;
  char callsign[8];
  int to_bow, to_stern, to_port, to_starboard; /* metres; where the MMSI is not an auxiliary
                                                  craft's (98MIDxxxx) */
  unsigned mothership_mmsi;                    /* where it is */
} nmea_ais_static_data;

/** Type 27: long range broadcast. */
typedef struct nmea_ais_long_range {
  int accuracy;
  int raim;
  int status;
  int lon, lat; /* 1/10 minute; 108,600 and 54,600 not available */
  int speed;    /* knots, 0 to 62; 63 not available */
  int course;   /* degrees, 0 to 359; 511 not available */
  int gnss;     /* 0: the position is current GNSS */
} nmea_ais_long_range;

/** One AIS message. */
typedef struct nmea_ais {
  int type;         /* 1 to 27 */
  int repeat;       /* repeat indicator, 0 to 3 */
  unsigned mmsi;    /* the sending station */
  unsigned present; /* NMEA_AIS_HAS_ bits */
  int flags;        /* NMEA_AIS_BAD_CHARACTERS, NMEA_AIS_LONGER */
  int bits;         /* of the message as received */
  union {
    nmea_ais_position position;           /* 1, 2, 3 */
    nmea_ais_base_station base_station;   /* 4, 11 */
    nmea_ais_voyage voyage;               /* 5 */
    nmea_ais_binary binary;               /* 6, 8, 25, 26 */
    nmea_ais_acknowledge acknowledge;     /* 7, 13 */
    nmea_ais_aircraft aircraft;           /* 9 */
    nmea_ais_inquiry inquiry;             /* 10 */
    nmea_ais_safety safety;               /* 12, 14 */
    nmea_ais_interrogation interrogation; /* 15 */
    nmea_ais_assignment assignment;       /* 16 */
    nmea_ais_dgnss dgnss;                 /* 17 */
    nmea_ais_class_b class_b;             /* 18, 19 */
    nmea_ais_link link;                   /* 20 */
    nmea_ais_aid aid;                     /* 21 */
    nmea_ais_channel channel;             /* 22 */
    nmea_ais_group group;                 /* 23 */
    nmea_ais_static_data static_data;     /* 24 */
    nmea_ais_long_range long_range;       /* 27 */
  } as;
} nmea_ais;

/* What decoding a payload came to. */
#define NMEA_AIS_OK 0
#define NMEA_AIS_BAD_LENGTH 1   /* fewer bits than the type needs, or more than it may have */
#define NMEA_AIS_UNKNOWN_TYPE 2 /* type 0, or 28 and up */
#define NMEA_AIS_EMPTY 3        /* no payload */
#define NMEA_AIS_BAD_PART 4     /* type 24 with part number 2 or 3, which no layout has */

/** Decodes the armored `payload` of `length` characters, less its last `fill_bits`, into `m`:
    NMEA_AIS_OK, or why not (`m` is then undefined). The lengths taken are gpsd's: each type's
    from its least (types 1 to 3 from 163 bits, type 5 from 420, 24A from 160) to its most. */
NMEA_API int nmea_ais_decode(const char* payload, int length, int fill_bits, nmea_ais* m);

/** Encodes `m` into its armored payload at `payload` (room for `capacity` characters and a
    NUL): the characters written, with `*fill_bits` set; 0 where `m` holds a value its field
    cannot (a type out of range, a number too wide, a text with a character six bits cannot
    carry or too long). */
NMEA_API int nmea_ais_encode(const nmea_ais* m, char* payload, int capacity, int* fill_bits);

/* ---- Binary applications (types 6 and 8) ---- */

/** 8 : 1/31 (IMO289) and 8 : 1/11 (IMO236): meteorological and hydrographic data, as sent
    (1/31's units; 1/11's fields have their own offsets, see nmea_ais_met_hydro's comments). */
typedef struct nmea_ais_met_hydro {
  int lon, lat; /* 1/1000 minute; 181,000 and 91,000 not available (1/11: 0xffffff, 0x7fffff) */
  int accuracy; /* 1/31 only */
  int day, hour, minute;
  int wspeed, wgust;  /* knots; 127 not available */
  int wdir, wgustdir; /* degrees; 360 not available (1/11: 511) */
  int airtemp;        /* 1/31: 0.1 C, signed, -1024 not available; 1/11: 0.1 C + 60 C */
  int humidity;       /* percent; 101 not available (1/11: 127) */
  int dewpoint;       /* 1/31: 0.1 C, 501 not available; 1/11: 0.1 C + 20 C */
  int pressure;       /* 1/31: hPa - 799, 511 not available; 1/11: hPa - 800 */
  int pressuretend;   /* 0 steady, 1 decreasing, 2 increasing, 3 not available */
  int visgreater;     /* 1/31 */
  int visibility;     /* 0.1 nautical mile */
  int waterlevel;     /* 1/31: 0.01 m + 10 m, 4001 not available; 1/11: 0.1 m + 10 m */
  int leveltrend;
  int cspeed, cdir;            /* surface current: 0.1 knot, degrees */
  int cspeed2, cdir2, cdepth2; /* current at a depth (0.1 m, 1/11: 1 m) */
  int cspeed3, cdir3, cdepth3;
  int waveheight, waveperiod, wavedir; /* 0.1 m, seconds, degrees */
  int swellheight, swellperiod, swelldir;
  int seastate;  /* Beaufort */
  int watertemp; /* 1/31: 0.1 C, signed; 1/11: 0.1 C + 10 C */
  int preciptype;
  int salinity; /* 0.1 per mille */
  int ice;
} nmea_ais_met_hydro;

/** 8 : 200/10: inland ship static and voyage data. */
typedef struct nmea_ais_inland_static {
  char vin[9];                      /* European vessel identification number */
  int length;                       /* 0.1 m */
  int beam;                         /* 0.1 m */
  int shiptype;                     /* ERI code */
  int hazard;                       /* 0 to 3 blue cones, 4 B flag, 5 unknown */
  int draught;                      /* 0.01 m */
  int loaded;                       /* 0 not available, 1 unloaded, 2 loaded */
  int speed_q, course_q, heading_q; /* quality: 1 high */
} nmea_ais_inland_static;

/** 6 : 235/10 and 6 : 250/10: AtoN monitoring data (UK and Ireland). */
typedef struct nmea_ais_aton_monitoring {
  int ana_int, ana_ext1, ana_ext2; /* supply voltages, 0.05 V */
  int racon;                       /* 0 none, 1 not monitored, 2 operational, 3 error */
  int light;                       /* 0 none, 1 on, 2 off, 3 error */
  int alarm;                       /* 1: health alarm */
  int stat_ext;                    /* 8 digital inputs, bit 7 first */
  int off_pos;
} nmea_ais_aton_monitoring;

/** 6 : 200/55: persons on board an inland vessel; and 6 or 8 : 1/16, persons on board. */
typedef struct nmea_ais_persons {
  int crew;       /* 200/55: 255 unknown */
  int passengers; /* 200/55: 8191 unknown; 1/16: the persons on board, 0 not available */
  int personnel;  /* 200/55: 255 unknown */
} nmea_ais_persons;

/* Applications that nmea_ais_decode_application knows. */
#define NMEA_AIS_APP_NONE 0
#define NMEA_AIS_APP_MET_HYDRO 1       /* 8 : 1/31 */
#define NMEA_AIS_APP_MET_HYDRO_236 2   /* 8 : 1/11 */
#define NMEA_AIS_APP_INLAND_STATIC 3   /* 8 : 200/10 */
#define NMEA_AIS_APP_ATON_MONITORING 4 /* 6 : 235/10, 6 : 250/10 */
#define NMEA_AIS_APP_INLAND_PERSONS 5  /* 6 : 200/55 */
#define NMEA_AIS_APP_PERSONS 6         /* 6 or 8 : 1/16 */

/** A binary message's application, decoded. */
typedef struct nmea_ais_application {
  int app; /* NMEA_AIS_APP_ */
  union {
    nmea_ais_met_hydro met_hydro;
    nmea_ais_inland_static inland_static;
    nmea_ais_aton_monitoring aton_monitoring;
    nmea_ais_persons persons;
  } as;
} nmea_ais_application;

/** Decodes the data of a type 6 or 8 message `m` where its DAC and FI are an application of
    the list above and its length that application's (as gpsd takes them: 8:200/10 at 168 bits
    only, with a hazard of 5 or less); `app->app` is NMEA_AIS_APP_NONE otherwise, and the data
    stays raw. Returns `app->app`. */
NMEA_API int nmea_ais_decode_application(const nmea_ais* m, nmea_ais_application* app);

/** Encodes `app` into the data of the type 6 or 8 message `m` (its dac, fid, bits and data):
    1, or 0 for a value its field cannot hold. */
NMEA_API int nmea_ais_encode_application(const nmea_ais_application* app, nmea_ais* m);

/* ---- Units ---- */

/* The scales of position fields. */
#define NMEA_AIS_TEN_THOUSANDTHS 0 /* 1/10 000 minute: types 1 to 4, 9, 11, 18, 19, 21 */
#define NMEA_AIS_TENTHS 1          /* 1/10 minute: types 17, 22, 23, 27 */
#define NMEA_AIS_THOUSANDTHS 2     /* 1/1000 minute: the binary applications */

/** Degrees of a position field of `scale` (NMEA_AIS_TEN_THOUSANDTHS and the others). */
NMEA_API double nmea_ais_degrees(int value, int scale);
/** Metres per second of a speed in 1/10 knot. */
NMEA_API double nmea_ais_speed_mps(int tenths_of_knots);
/** Degrees of a course in 1/10 degree. */
NMEA_API double nmea_ais_course_degrees(int tenths);
/** Degrees per minute of a rate of turn as sent, -126 to 126: (turn / 4.733)^2, with its sign;
    +-127 and -128 have none (NaN). */
NMEA_API double nmea_ais_turn_degrees_per_minute(int turn);
/** Metres of a draught in 1/10 metre. */
NMEA_API double nmea_ais_draught_metres(int tenths);

/* ---- Messages of several sentences ---- */

/** Messages of several sentences waiting for their other fragments, at once: a compile-time
    size, which a program must build with the library's value. */
#ifndef NMEA_AIS_SLOTS
#define NMEA_AIS_SLOTS 8
#endif
/** Characters of a message's payload, at most. */
#define NMEA_AIS_PAYLOAD_MAX 210

/** A message being put together. */
typedef struct nmea_ais_slot {
  int fragments; /* the message's sentences; 0 for a free slot */
  int received;  /* fragments so far */
  int sequence;  /* sequential message ID */
  char channel;
  char own;     /* 1 for VDO */
  unsigned age; /* when its first fragment came, for the slot that gives way */
  int length;   /* characters of payload so far */
  char payload[NMEA_AIS_PAYLOAD_MAX];
} nmea_ais_slot;

/** Type 24 part A held until part B of the same vessel, one per channel (A, B, other), as
    gpsd holds them. */
typedef struct nmea_ais_part_a {
  unsigned mmsi; /* 0: none */
  char shipname[21];
} nmea_ais_part_a;

/** The reassembly of messages from VDM and VDO fragments, and its counts. Fragments of
    several messages may interleave: a message is keyed by its sequential ID, channel and
    count of fragments. A fragment that comes out of order, a second time, or without the
    fragments before it loses its own message and no other; with every slot taken, the oldest
    message gives way. */
typedef struct nmea_ais_reader {
  nmea_ais_slot slots[NMEA_AIS_SLOTS];
  nmea_ais_part_a part_a[3];
  unsigned clock;
  int messages;       /* decoded */
  int bad_length;     /* not decoded: NMEA_AIS_BAD_LENGTH */
  int unknown_type;   /* not decoded: NMEA_AIS_UNKNOWN_TYPE, NMEA_AIS_EMPTY or NMEA_AIS_BAD_PART */
  int fragments_lost; /* out of order, repeated, without their first, too long */
  int messages_lost;  /* messages that lost a fragment or gave way, before they were whole */
  int bad_characters; /* messages decoded with characters outside the armoring */
  nmea_ais message;   /* the message nmea_reader_feed_lines hands over with its last line */
} nmea_ais_reader;

/** Resets `reader`. */
NMEA_API void nmea_ais_reader_init(nmea_ais_reader* reader);

/** Makes `reader` put AIS messages together with `ais` (which it resets): each line of
    nmea_reader_feed_lines that completes a message hands it over in `line->ais`. A program that
    never calls it links none of the AIS decoder. */
struct nmea_reader;
NMEA_API void nmea_reader_use_ais(struct nmea_reader* reader, nmea_ais_reader* ais);

/** Takes one fragment (`own` 1 for a VDO); where it completes a message, decodes it into `m`
    and returns 1 (a type 24 part B joined to its vessel's part A holds both); 0 while the
    message waits for more; -1 where the fragment or the message was lost or not decoded. */
NMEA_API int nmea_ais_reader_take(nmea_ais_reader* reader, const nmea_vdm* fragment, int own,
                                  nmea_ais* m);

/* What nmea_ais_reader_take_line returns for a line that is no fragment. */
#define NMEA_AIS_NOT_A_FRAGMENT (-2)

/** Takes the line of `length` bytes at `text` (a VDM or VDO sentence, from its "!", with or
    without CR LF) as a fragment, for a program that reads AIS without the line reader: as
    nmea_ais_reader_take, or NMEA_AIS_NOT_A_FRAGMENT where the line is no sound VDM or VDO
    (its framing, checksum, address or fields). */
NMEA_API int nmea_ais_reader_take_line(nmea_ais_reader* reader, const char* text, int length,
                                       nmea_ais* m);

/* ---- Writing ---- */

/** How AIS sentences are written. All zero: "AI" and VDM, on no channel, sequence 0. */
typedef struct nmea_ais_write_options {
  char talker[3]; /* "AI" where empty */
  int own;        /* 1: VDO, the own station's */
  char channel;   /* 'A', 'B', or 0 for none */
  int sequence;   /* sequential message ID of a message of several sentences, 0 to 9 */
} nmea_ais_write_options;

/** Writes `m` as VDM (or VDO) sentences of at most 60 payload characters each (82 bytes with
    CR LF), with its fill bits in the last, into the `capacity` bytes at `area`, with a NUL
    after them where there is room: the bytes written, NMEA_WRITE_REFUSED (-1) for a message
    that cannot be encoded or needs more than 9 sentences, or NMEA_WRITE_NO_ROOM (-2); nothing
    is written at or past `capacity`. */
NMEA_API int nmea_ais_write(char* area, int capacity, const nmea_ais* m,
                            const nmea_ais_write_options* options);

/* ---- The vessels around ---- */

/** Vessels and stations the table holds at most: a compile-time size, which a program must
    build with the library's value. */
#ifndef NMEA_AIS_VESSELS
#define NMEA_AIS_VESSELS 256
#endif

/* What a vessel is, by what it sent last. */
#define NMEA_AIS_CLASS_A 1
#define NMEA_AIS_CLASS_B 2
#define NMEA_AIS_CLASS_SAR 3  /* SAR aircraft (type 9) */
#define NMEA_AIS_CLASS_ATON 4 /* aid to navigation (type 21) */
#define NMEA_AIS_CLASS_BASE 5 /* base station (type 4) */

/** A vessel or station heard. Times are the program's, in milliseconds; positions as sent. */
typedef struct nmea_ais_vessel {
  unsigned mmsi;
  int kind;         /* NMEA_AIS_CLASS_ */
  unsigned present; /* NMEA_AIS_HAS_ bits of the position report */
  /* The latest position report (types 1 to 3, 4, 9, 18, 19, 21, 27). */
  int status;
  int turn;
  int speed;    /* 1/10 knot (type 9: knots; type 27: knots, as in their records) */
  int lon, lat; /* 1/10 000 minute (type 27's converted) */
  int course;   /* 1/10 degree */
  int heading;
  int accuracy;
  int second;
  long long position_time; /* when it was heard; 0 for never */
  /* The latest static and voyage data (types 5, 19, 21, 24). */
  char shipname[37]; /* an aid's name with its extension too */
  char callsign[8];
  unsigned imo;
  int shiptype;
  int to_bow, to_stern, to_port, to_starboard;
  int epfd;
  char destination[21];
  int eta_month, eta_day, eta_hour, eta_minute;
  int draught;           /* 1/10 metre */
  long long static_time; /* when it was heard; 0 for never */
} nmea_ais_vessel;

/** The vessels heard, kept by MMSI, as a chart plotter keeps them. */
typedef struct nmea_ais_vessels {
  int count;
  nmea_ais_vessel vessels[NMEA_AIS_VESSELS];
  short index[2 * NMEA_AIS_VESSELS]; /* 1 + the vessel of each MMSI's place, 0 for none */
  int gave_way; /* vessels that the oldest made room for, when the table was full */
} nmea_ais_vessels;

NMEA_API void nmea_ais_vessels_init(nmea_ais_vessels* table);
/** Takes the message `m` heard at `now` (milliseconds): a position report or static data of a
    vessel or station updates its entry, which it adds (the one heard longest ago gives way
    when the table is full). The entry, or NULL for a message of no vessel's. */
NMEA_API const nmea_ais_vessel* nmea_ais_vessels_take(nmea_ais_vessels* table, const nmea_ais* m,
                                                      long long now);
/** The entry of `mmsi`, or NULL. */
NMEA_API const nmea_ais_vessel* nmea_ais_vessels_find(const nmea_ais_vessels* table, unsigned mmsi);
/** Drops the vessels not heard since `now` - `max_age` (milliseconds): how many. */
NMEA_API int nmea_ais_vessels_expire(nmea_ais_vessels* table, long long now, long long max_age);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_AIS_H */
