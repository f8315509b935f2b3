/* UTC time as sentences carry it, and the clock that stamps it. */
#ifndef NMEA_TIME_H
#define NMEA_TIME_H

#include <nmea/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** UTC broken-down time. Sentences write hhmmss.ss and the date ddmmyy. */
typedef struct nmea_time {
  int year;       /* years since 1900: 113 for 2013 */
  int month;      /* 0 to 11, January = 0 */
  int day;        /* 1 to 31 */
  int hour;       /* 0 to 23 */
  int minute;     /* 0 to 59 */
  int second;     /* 0 to 60, 60 only for a leap second */
  int hundredths; /* 0 to 99 */
} nmea_time;

/** Stamps `t` with the current UTC time in whole seconds (hundredths 0).
    Sets every field to 0 when the clock cannot be read. */
NMEA_API void nmea_time_now(nmea_time* t);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_TIME_H */
