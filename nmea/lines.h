/* Every line a boat's NMEA 0183 carries, handed to a program: sentences of the library's kinds
   with their records, proprietary sentences and encapsulated ones, those of kinds the program
   reads itself, TAG blocks, and what was rejected and why, from a stream or IEC 61162-450
   datagrams.

     static void on_line(void* context, const nmea_line* line) {
       if (line->result == NMEA_READ_OK && line->sentence->kind == NMEA_KIND_VDM) ...
       if (line->tag != NULL && (line->tag->present & NMEA_TAG_HAS_SOURCE)) ...
     }
     nmea_reader reader;
     nmea_tag_state tags;
     nmea_reader_init(&reader, 0);
     nmea_reader_use_tags(&reader, &tags);   (optional)
     while ((n = read(fd, bytes, sizeof bytes)) > 0)
       nmea_reader_feed_lines(&reader, bytes, n, on_line, NULL);
*/
#ifndef NMEA_LINES_H
#define NMEA_LINES_H

#include <nmea/export.h>
#include <nmea/fields.h>
#include <nmea/reader.h>
#include <nmea/sentences.h>
#include <nmea/tag.h>

#ifdef __cplusplus
extern "C" {
#endif

/** A program's reader of a kind: reads `fields` into `s->as.custom` (or anything of its own
    through `context`), and returns NMEA_READ_OK, NMEA_READ_UNKNOWN_KIND to leave the sentence
    to the next reader, or NMEA_READ_MALFORMED to reject it. `s->kind` is the reader's kind and
    `s->talker` the sentence's talker ("" for a proprietary one) before it is called. */
typedef int (*nmea_read_fields)(const nmea_fields* fields, nmea_sentence* s, void* context);

/** A kind that a program reads: where `address` starts with "P", proprietary sentences whose
    address starts with it ("PGRM" takes PGRME and PGRMZ, "PUBX" every PUBX); else three
    letters, a kind of any talker ("XDR"), or five, one talker's ("IIXDR"). Set a table of them
    in `reader->kinds` and `reader->kind_count`: each line goes to the first that takes it,
    before the library's own readers. */
typedef struct nmea_kind_reader {
  const char* address;
  int kind; /* NMEA_KIND_CUSTOM and up, or a library kind the program reads its own way */
  nmea_read_fields read;
  void* context;
} nmea_kind_reader;

/** One line, as nmea_reader_feed_lines hands it over. */
typedef struct nmea_line {
  int result;       /* NMEA_READ_: read, not read (unknown, proprietary, encapsulated), rejected */
  const char* text; /* the sentence, from "$" or "!" to its checksum digits, without its TAG
                       block and line end (a TAG block with no sentence after it: the block);
                       NULL for a line dropped for its length */
  int length;
  const char* trailer; /* what follows the checksum on the line, as USCG's receivers append
                          their metadata (",s1234,d-119,T12.34567123,r003669958,1085889680"),
                          at most NMEA_READ_MAX bytes; NULL, 0 for none */
  int trailer_length;
  const nmea_sentence* sentence; /* its record, where `result` is NMEA_READ_OK */
  const struct nmea_ais* ais;    /* the AIS message that this VDM or VDO completes, decoded,
                                    where nmea_reader_use_ais was called; NULL otherwise */
  const nmea_fields* fields;     /* its fields, for any sound sentence; NULL otherwise */
  const nmea_tag* tag;           /* its TAG block, read and gathered with its group's; NULL
                                    where it has none, or where TAG blocks are not read */
  int tag_result;                /* what reading its TAG block came to: NMEA_READ_OK or why it
                                    was rejected; NMEA_LINE_NO_TAG, NMEA_LINE_TAG_NOT_READ */
} nmea_line;

#define NMEA_LINE_NO_TAG (-1)       /* the line has no TAG block */
#define NMEA_LINE_TAG_NOT_READ (-2) /* it has one, and the reader does not read TAG blocks */

/** Receives each line of a feed. */
typedef void (*nmea_line_handler)(void* context, const nmea_line* line);

/** Feeds `length` bytes to `reader`, handing every line found to `handler`: every kind of the
    library into its record (and the program's own, `reader->kinds`), every other line with
    its fields or why it was rejected. Counts as every reader does; returns the lines read into
    a record. */
NMEA_API int nmea_reader_feed_lines(nmea_reader* reader, const char* bytes, int length,
                                    nmea_line_handler handler, void* context);

/** Reads one UDP datagram as nmea_reader_feed_lines reads a feed: an IEC 61162-450 datagram
    (NMEA_DATAGRAM_HEADER, then lines with their TAG blocks), or plain lines. The datagram is
    read on its own, whole (its end ends its last line), never past `length` bytes, whatever
    the stream that `reader` may be reading; any number of lines. Returns the lines read into
    a record. */
NMEA_API int nmea_reader_feed_datagram(nmea_reader* reader, const char* datagram, int length,
                                       nmea_line_handler handler, void* context);

/** Writes the record `s` of a kind that has a writer of records (VDM, VDO, PUBX_POSITION,
    PUBX_TIME, PGRME, PGRMZ) as one sentence with upper-case checksum digits, CR LF and a NUL
    where there is room, into the `capacity` bytes at `area`: the bytes written, or
    NMEA_WRITE_REFUSED (a kind without one, a value no field can hold, longer than
    NMEA_READ_MAX + 2 bytes) or NMEA_WRITE_NO_ROOM, with nothing written at or past
    `capacity`. */
NMEA_API int nmea_write_sentence(char* area, int capacity, const nmea_sentence* s);
#define NMEA_WRITE_REFUSED (-1)
#define NMEA_WRITE_NO_ROOM (-2)

#ifdef __cplusplus
}
#endif

#endif /* NMEA_LINES_H */
