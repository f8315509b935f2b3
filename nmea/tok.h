/* Sentence text: the framed, checksummed writer and the checksum. */
#ifndef NMEA_TOK_H
#define NMEA_TOK_H

#ifdef __cplusplus
extern "C" {
#endif

/** XOR of the first `length` bytes as unsigned 8-bit values; 0 when `length` <= 0. */
int nmea_calc_crc(const char* bytes, int length);

/** Writes one sentence into `area`: the body formatted from `format` (printf conversions;
    "%C" takes an int character code: 1 to 127 write that byte, 0 writes nothing), then
    "*", the checksum in two lower-case hex digits, CR LF, and a NUL after them.
    Returns the bytes written without the NUL. Returns 0 for `capacity` <= 0, a null
    `area` or `format` (nothing written), or an empty body (a NUL at `area[0]`).
    When the sentence and its NUL do not fit, or a conversion fails (a "%C" code outside
    0 to 127, "%n", positional or unknown conversions), fills all `capacity` bytes with
    spaces and returns `capacity`. Never touches a byte at or beyond area + capacity. */
int nmea_printf(char* area, int capacity, const char* format, ...);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_TOK_H */
