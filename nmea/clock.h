/* The time of day as sentences give it. */
#ifndef NMEA_CLOCK_H
#define NMEA_CLOCK_H

#ifdef __cplusplus
extern "C" {
#endif

/** UTC time of day as a sentence gives it. */
typedef struct nmea_clock {
  int hour;        /* 0 to 23 */
  int minute;      /* 0 to 59 */
  int second;      /* 0 to 60, 60 for a leap second */
  int millisecond; /* 0 to 999 */
  int digits;      /* fraction digits the sentence gave, 0 to 3 (more are cut) */
} nmea_clock;

#ifdef __cplusplus
}
#endif

#endif /* NMEA_CLOCK_H */
