/* What reading a sentence comes to, the options of every reader, and the stream reader of
   bytes as they arrive, which every state reads through (nmea_reader_feed into nmea_info,
   nmea_reader_feed_gnss into nmea_gnss, nmea_reader_feed_sentences to a handler). */
#ifndef NMEA_READER_H
#define NMEA_READER_H

#include <nmea/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What reading one sentence came to. */
#define NMEA_READ_OK 0
#define NMEA_READ_BAD_CHECKSUM 1 /* the checksum does not match, or is missing (strict) */
#define NMEA_READ_UNKNOWN_KIND 2 /* a sound sentence, of a kind the reader does not read */
#define NMEA_READ_MALFORMED 3    /* no sentence frame, or a field that cannot be read */
#define NMEA_READ_TOO_LONG 4     /* longer than NMEA_READ_MAX */

/** Options: also accept sentences that carry no checksum. */
#define NMEA_READ_LENIENT 0x01

/** The longest sentence read, "$" to the checksum digits (NMEA 0183 allows 80 before CR LF). */
#define NMEA_READ_MAX 128

/** A reader of bytes as they arrive, chunk by chunk: it frames sentences across chunks
    from "$" to the first CR or LF, resynchronises on every "$", and counts what it did.
    The counts saturate at INT_MAX. */
typedef struct nmea_reader {
  int options;      /* NMEA_READ_LENIENT or 0 */
  int accepted;     /* sentences merged */
  int bad_checksum; /* rejected, NMEA_READ_BAD_CHECKSUM */
  int unknown_kind; /* NMEA_READ_UNKNOWN_KIND */
  int malformed;    /* NMEA_READ_MALFORMED, also a sentence cut short by the next "$" */
  int too_long;     /* dropped for exceeding NMEA_READ_MAX */
  int length;       /* bytes framed of the current sentence; -1 between sentences */
  char buffer[NMEA_READ_MAX];
} nmea_reader;

/** Resets `reader`: no sentence framed, all counts 0. */
NMEA_API void nmea_reader_init(nmea_reader* reader, int options);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_READER_H */
