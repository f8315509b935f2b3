/* What reading a line comes to, the options of every reader, and the stream reader of bytes
   as they arrive, which every state reads through (nmea_reader_feed into nmea_info,
   nmea_reader_feed_gnss into nmea_gnss, nmea_reader_feed_sentences and nmea_reader_feed_lines
   to a handler). */
#ifndef NMEA_READER_H
#define NMEA_READER_H

#include <nmea/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What reading one line came to: read, one of three kinds of sound sentence that the reader
   does not read, or rejected and why. */
#define NMEA_READ_OK 0
#define NMEA_READ_BAD_CHECKSUM 1 /* the checksum does not match, or is missing (strict) */
#define NMEA_READ_UNKNOWN_KIND 2 /* a sound "$" sentence of a kind the reader does not read */
#define NMEA_READ_MALFORMED 3    /* no sentence frame, or a field that cannot be read */
#define NMEA_READ_TOO_LONG 4     /* longer than NMEA_READ_MAX */
#define NMEA_READ_PROPRIETARY 5  /* a sound proprietary sentence ("$P" and a maker's code) */
#define NMEA_READ_ENCAPSULATED 6 /* a sound encapsulated sentence ("!") of a kind not read */

/** Options: also accept sentences that carry no checksum. */
#define NMEA_READ_LENIENT 0x01

/** The longest sentence read, "$" or "!" to the checksum digits (NMEA 0183 allows 80 before
    CR LF); also the longest TAG block, "\" to "\". */
#define NMEA_READ_MAX 128

/** The longest line the readers take: a TAG block, its sentence, and what some receivers
    append after the sentence's checksum (USCG's metadata), each up to NMEA_READ_MAX bytes. */
#define NMEA_READ_LINE_MAX (3 * NMEA_READ_MAX)

struct nmea_kind_reader;
struct nmea_tag_state;
struct nmea_ais_reader;
struct nmea_sentence;

/** A reader of bytes as they arrive, chunk by chunk. It frames lines across chunks by the
    rule of every reader: a sentence starts at a "$" anywhere, and at a "!" or a TAG block's
    "\" where a line starts; it ends before the first CR or LF. Every line is counted once, by
    what it came to, and every byte fed is accounted for:
      bytes_fed == bytes_in_lines + bytes_between + (length > 0 ? length : 0).
    Line counts saturate at INT_MAX; byte counts are 64-bit. */
typedef struct nmea_reader {
  int options;      /* NMEA_READ_LENIENT or 0 */
  int accepted;     /* lines read (into a state: merged), NMEA_READ_OK */
  int bad_checksum; /* rejected, NMEA_READ_BAD_CHECKSUM */
  int unknown_kind; /* sound "$" sentences of a kind not read, NMEA_READ_UNKNOWN_KIND */
  int malformed;    /* NMEA_READ_MALFORMED, also a sentence cut short by the next "$" and a
                       TAG block that no sentence follows */
  int too_long;     /* dropped for exceeding NMEA_READ_MAX */
  int length;       /* bytes held of an unfinished line; -1 between lines, -2 while one that
                       grew too long is skipped */
  char buffer[NMEA_READ_LINE_MAX + 1]; /* the unfinished line, and room to finish it */
  int proprietary;    /* sound proprietary sentences not read, NMEA_READ_PROPRIETARY */
  int encapsulated;   /* sound "!" sentences not read, NMEA_READ_ENCAPSULATED */
  int tag_blocks;     /* TAG blocks framed before a sentence (and, where TAG blocks are read,
                         with a sound checksum) */
  int bad_tag_blocks; /* TAG blocks rejected: cut short, with no sentence after them, or with
                         a bad checksum or parameter where TAG blocks are read */
  unsigned long long bytes_fed;      /* every byte given to the reader */
  unsigned long long bytes_in_lines; /* of the lines counted above, TAG blocks included, line
                                        ends not */
  unsigned long long bytes_between;  /* skipped between lines: line ends, comments, noise */
  int line_start;                    /* whether the next byte fed starts a line */
  /* Readers of the program's own kinds, tried before the library's by
     nmea_reader_feed_sentences and nmea_reader_feed_lines (<nmea/lines.h>); NULL for none. */
  const struct nmea_kind_reader* kinds;
  int kind_count;
  /* Where TAG blocks are read: set by nmea_reader_use_tags (<nmea/tag.h>). */
  struct nmea_tag_state* tags;
  int (*read_tag)(struct nmea_tag_state* tags, const char* block, int length, int options);
  /* Where AIS messages are put together: set by nmea_reader_use_ais (<nmea/ais.h>). */
  struct nmea_ais_reader* ais;
  int (*read_ais)(struct nmea_ais_reader* ais, const struct nmea_sentence* fragment);
} nmea_reader;

/** Resets `reader`: no line framed, all counts 0, no readers of its own, no TAG blocks read. */
NMEA_API void nmea_reader_init(nmea_reader* reader, int options);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_READER_H */
