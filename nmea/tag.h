/* TAG blocks (NMEA 0183 4.10, IEC 61162-1): "\", comma-separated parameters "key:value",
   "*hh" (the XOR of the bytes between "\" and "*", as for sentences), "\", right before the
   sentence they describe:
     \g:1-2-73874,n:157036,s:r003669945,c:1241544035*4A\!AIVDM,1,1,,B,15N4cJ`005Jrek0H@9n`DW5608EP,0*13
   and IEC 61162-450's datagrams, "UdPbC" and a NUL, then lines each with its TAG block.

   A reader reads TAG blocks once nmea_reader_use_tags gives it a place for them; otherwise it
   frames and counts them and reads the sentence after each, and a program that never calls
   nmea_reader_use_tags links none of the code below. */
#ifndef NMEA_TAG_H
#define NMEA_TAG_H

#include <nmea/export.h>
#include <nmea/reader.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Characters of a TAG block's text value (s:, d:, t:), at most; NMEA 0183 allows 15. A longer
    value is kept with the parameters of other keys. */
#define NMEA_TAG_TEXT_MAX 31

/* Bits of `present`: the parameters a block gave. */
#define NMEA_TAG_HAS_TIME 0x01          /* c: */
#define NMEA_TAG_HAS_DESTINATION 0x02   /* d: */
#define NMEA_TAG_HAS_GROUP 0x04         /* g: */
#define NMEA_TAG_HAS_LINE 0x08          /* n: */
#define NMEA_TAG_HAS_RELATIVE_TIME 0x10 /* r: */
#define NMEA_TAG_HAS_SOURCE 0x20        /* s: */
#define NMEA_TAG_HAS_TEXT 0x40          /* t: */

/** A TAG block's parameters. */
typedef struct nmea_tag {
  unsigned present;        /* NMEA_TAG_HAS_ bits */
  unsigned gathered;       /* of them, those taken from the first block of the sentence's group */
  long long time;          /* c: UNIX time, as sent: seconds, or milliseconds for 13 digits and more
                              (nmea_tag_unix_ms tells them apart) */
  long long relative_time; /* r: as sent, in the sender's unit */
  long long line;          /* n: line count, 1 and up */
  int group_sentence;      /* g: this sentence of its group, 1 to group_total */
  int group_total;         /* g: the sentences of the group */
  long long group_id;      /* g: the group's number */
  char source[NMEA_TAG_TEXT_MAX + 1];      /* s: the station or talker, NUL-terminated */
  char destination[NMEA_TAG_TEXT_MAX + 1]; /* d: */
  char text[NMEA_TAG_TEXT_MAX + 1];        /* t: */
  int other_length;                        /* bytes of `other` */
  char other[NMEA_READ_MAX];               /* parameters of other keys (and repeated ones), as sent,
                                              comma-separated, NUL-terminated */
} nmea_tag;

/** The time of `c:` in milliseconds since 1970: seconds times 1000 for up to 12 digits, the
    value as sent for more. */
NMEA_API long long nmea_tag_unix_ms(const nmea_tag* tag);

/** Reads the TAG block of `length` bytes at `text` ("\" to "\"; or without them, what is
    between): NMEA_READ_OK with `tag` set, NMEA_READ_BAD_CHECKSUM (missing, unless `options`
    has NMEA_READ_LENIENT, or wrong), NMEA_READ_MALFORMED (a parameter without ":", a g:, n:,
    c: or r: that is no number of its form), NMEA_READ_TOO_LONG. */
NMEA_API int nmea_tag_read(const char* text, int length, nmea_tag* tag, int options);

/* What a writer of TAG blocks came to, where it is not the bytes written. */
#define NMEA_TAG_REFUSED (-1) /* a value that no block can carry, or one too long */
#define NMEA_TAG_NO_ROOM (-2) /* the area has no room for it */

/** Writes `tag` as a block, "\" to "\", its parameters in the order c, d, g, n, r, s, t, then
    the others, into the `capacity` bytes at `area`, with a NUL after it where there is room:
    the bytes written, or NMEA_TAG_REFUSED or NMEA_TAG_NO_ROOM, with nothing written at or
    past `capacity`. A block is at most NMEA_READ_MAX bytes. */
NMEA_API int nmea_tag_write(char* area, int capacity, const nmea_tag* tag);

/** Writes the lines of the `length` bytes at `text` (sentences ending in CR, LF or CR LF),
    each after a TAG block of `tag`, ending in CR LF, into the `capacity` bytes at `area`:
    whole lines only, and no NUL. Where `tag` has NMEA_TAG_HAS_LINE, its `line` goes up by one
    a line, and `tag` keeps the next. `*taken` (which may be null) gets the bytes of `text`
    written. Returns the bytes written, or NMEA_TAG_REFUSED for a tag no block can carry. */
NMEA_API int nmea_tag_lines(char* area, int capacity, nmea_tag* tag, const char* text, int length,
                            int* taken);

/** Groups whose sentences a reader gathers at once: a compile-time size, which a program
    must build with the library's value. */
#ifndef NMEA_TAG_GROUPS
#define NMEA_TAG_GROUPS 8
#endif

/** What a group's first block gave, for the later sentences of the group. */
typedef struct nmea_tag_group {
  unsigned present; /* NMEA_TAG_HAS_ bits of the values below; 0 for a free slot */
  int total;
  long long id;
  long long time, relative_time;
  char source[NMEA_TAG_TEXT_MAX + 1], destination[NMEA_TAG_TEXT_MAX + 1];
  char text[NMEA_TAG_TEXT_MAX + 1];
  unsigned age; /* when it was taken, for the slot that gives way */
} nmea_tag_group;

/** A reader's place for TAG blocks: the block of the line it hands over, and the groups it
    gathers. A block with g: gives each later sentence of its group (same id and total) the
    parameters that the sentence's own block leaves out (c:, d:, r:, s:, t:), marked in
    `gathered`; the last sentence of a group frees its slot, and with every slot taken the
    oldest group gives way. */
typedef struct nmea_tag_state {
  nmea_tag tag; /* the block of the line being read */
  nmea_tag_group groups[NMEA_TAG_GROUPS];
  unsigned clock;
  int groups_lost; /* groups that gave way before their last sentence */
} nmea_tag_state;

/** Makes `reader` read TAG blocks into `state`, which it resets: each block's checksum is
    checked and its parameters read, a bad block rejected and counted in `bad_tag_blocks` (the
    sentence after it is read all the same, without it). */
NMEA_API void nmea_reader_use_tags(nmea_reader* reader, nmea_tag_state* state);

/** The header of an IEC 61162-450 datagram, "UdPbC" and its NUL: 6 bytes. */
#define NMEA_DATAGRAM_HEADER "UdPbC"
#define NMEA_DATAGRAM_HEADER_SIZE 6
/** The largest datagram nmea_datagram_write is meant to fill: what one Ethernet frame carries
    over UDP and IPv4 without fragments (1,500 - 20 - 8). Reading takes any length. */
#define NMEA_DATAGRAM_MAX 1472

/** Writes an IEC 61162-450 datagram: its header, then the lines of `text` as nmea_tag_lines
    writes them (IEC 61162-450 asks for s: and n: in each block). Returns the bytes written
    (whole lines only, as many as fit in `capacity`), or NMEA_TAG_REFUSED; `*taken` gets the
    bytes of `text` written. */
NMEA_API int nmea_datagram_write(char* area, int capacity, nmea_tag* tag, const char* text,
                                 int length, int* taken);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_TAG_H */
