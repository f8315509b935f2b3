/* Sentence text: the framed, checksummed writer, the checksum, and the field scanner and
   number parsers that read sentence text back. */
#ifndef NMEA_TOK_H
#define NMEA_TOK_H

#include <nmea/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** XOR of the first `length` bytes as unsigned 8-bit values; 0 when `length` <= 0. */
NMEA_API int nmea_calc_crc(const char* bytes, int length);

/** Writes one sentence into `area`: the body formatted from `format`, then "*", the
    checksum in two lower-case hex digits, CR LF, and a NUL after them.
    "%d", "%i", "%f", "%F", "%s" and "%c" are written as printf writes them in the "C"
    locale, whatever locale and rounding mode the program has set; "%C" takes an int
    character code: 1 to 127 write that byte, 0 writes nothing. Other printf conversions
    are handed to the C library's snprintf, and follow its locale.
    Returns the bytes written without the NUL. Returns 0 for `capacity` <= 0, a null
    `area` or `format` (nothing written), or an empty body (a NUL at `area[0]`).
    When the sentence and its NUL do not fit, or a conversion fails (a "%C" code outside
    0 to 127, "%n", positional or unknown conversions), fills all `capacity` bytes with
    spaces and returns `capacity`. Never touches a byte at or beyond area + capacity.
    Text passed to "%s" or "%c" is written verbatim, "$", "*", CR and LF included, so it must
    not come from an untrusted source. */
NMEA_API int nmea_printf(char* area, int capacity, const char* format, ...);

/** Longest text, in bytes, that `nmea_atoi` and `nmea_atof` accept. */
#define NMEA_NUMBER_TEXT_MAX 255

/** strtol of the `length` bytes at `text` (no NUL needed) in `radix` (0 or 2 to 36),
    saturated to INT_MIN or INT_MAX. Returns 0 for text without a number, another radix, or
    a `length` outside 0 to NMEA_NUMBER_TEXT_MAX (the text is then not read). */
NMEA_API int nmea_atoi(const char* text, int length, int radix);

/** strtod of the `length` bytes at `text` (no NUL needed), with "." as decimal separator
    whatever locale the program set. Returns 0.0 for text without a number or a `length`
    outside 0 to NMEA_NUMBER_TEXT_MAX (the text is then not read). */
NMEA_API double nmea_atof(const char* text, int length);

/** Reads fields of the `length` bytes at `text` (no NUL needed) into one pointer target per
    conversion of `format`, and returns the number of conversions processed.
    A conversion is "%", an optional width and a character; without a width a field ends
    where the text next holds the format character that follows the conversion.
    Targets: "c", "C": char*, the first character; "s", "S": char*, the field and a NUL, so
    it must hold field length + 1 bytes; "d", "i": int*; "u", "x", "X", "o": unsigned*
    (base 10, 16, 16, 8); "e", "E", "f", "g", "G": double*. A null target is skipped.
    An empty field leaves its target untouched. The scan stops at a literal that does not
    match, a width that runs past the text, or, after counting it, another conversion
    character ("%%" included) with a non-null target and a non-empty field. */
NMEA_API int nmea_scanf(const char* text, int length, const char* format, ...);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_TOK_H */
