// The results of the firmware test, as text: the same program on the host and on the board
// must print the same lines, so that any difference in floating point, byte order or int size
// shows in a diff. Lines that start with "stack " are the board's own measurements.
#ifndef NMEAKIT_TESTS_FIRMWARE_REPORT_H
#define NMEAKIT_TESTS_FIRMWARE_REPORT_H

#ifdef __cplusplus
extern "C" {
#endif

/* What the report needs from its platform. */
typedef struct nmea_board {
  void (*write)(const char* text, int length); /* prints `length` bytes */
  /* The deepest stack that work(context) takes, in bytes; -1 where it is not measured. */
  long (*stack_used)(void (*work)(void* context), void* context);
} nmea_board;

/* Prints every result; returns the number of checks that failed on this platform. */
int nmea_firmware_report(const nmea_board* board);

/* A real receiver's log, linked in as data. */
extern const char nmea_firmware_log[];
extern const int nmea_firmware_log_length;

#ifdef __cplusplus
}
#endif

#endif /* NMEAKIT_TESTS_FIRMWARE_REPORT_H */
