/* The fields of a sound sentence, for a program's own reader of a kind: the library's field
   readers, with the numbers, ranges and exactness of its own kinds. Field 0 is the address
   ("GPXDR", "PUBX"), 1 the first field after it; fields past the last read as empty. Each
   reader returns what the field gave: */
#ifndef NMEA_FIELDS_H
#define NMEA_FIELDS_H

#include <nmea/export.h>
#include <nmea/sentences.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NMEA_FIELD_GIVEN 1           /* a value, stored */
#define NMEA_FIELD_EMPTY 0           /* none: the field is empty, or past the last */
#define NMEA_FIELD_UNREADABLE (-1)   /* text that no value of the kind can be read from */
#define NMEA_FIELD_OUT_OF_RANGE (-2) /* a value outside its range or set; not stored */

/** A sound sentence's fields, as nmea_fields_of and the line readers give them. */
typedef struct nmea_fields {
  const char* text; /* the sentence, from its "$" or "!" */
  int length;       /* bytes of `text` up to the checksum digits, "*hh" included */
  int count;        /* fields after the address */
  /* Where the fields are, for the readers below. */
  const char* body;
  int body_length;
  int first;
  unsigned long long low_commas, high_commas;
} nmea_fields;

/** Frames the sentence in the `length` bytes at `text` ("$" or "!", the fields, "*hh", any CR
    LF after), as the readers frame it: NMEA_READ_OK with `fields` set, or why not. */
NMEA_API int nmea_fields_of(const char* text, int length, int options, nmea_fields* fields);

/** The text of field `i` at `*text` (not NUL-terminated); its length, or -1 past the last. */
NMEA_API int nmea_field_text(const nmea_fields* fields, int i, const char** text);
/** A decimal number: "12.5", "-0.25", "1e3"; exactly the nearest double. */
NMEA_API int nmea_field_number(const nmea_fields* fields, int i, double* value);
/** A whole number of an int: "42", "-7". */
NMEA_API int nmea_field_integer(const nmea_fields* fields, int i, int* value);
/** One character. */
NMEA_API int nmea_field_char(const nmea_fields* fields, int i, char* value);
/** A latitude (ddmm.mmmm, field `i`) and its hemisphere (N or S, field `i` + 1), or a longitude
    (dddmm.mmmm, E or W): signed degrees, north and east positive. Both fields or neither. */
NMEA_API int nmea_field_degrees(const nmea_fields* fields, int i, double* degrees);
/** A time of day, hhmmss with any decimals. */
NMEA_API int nmea_field_clock(const nmea_fields* fields, int i, nmea_clock* time);
/** A date, ddmmyy, of 2000 to 2099. */
NMEA_API int nmea_field_date(const nmea_fields* fields, int i, nmea_date* date);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_FIELDS_H */
