/* nmeakit: NMEA 0183 sentences for C and C++, without the heap. This header includes every
   public header; each can also be included alone.

   Headers
     <nmea/info.h>      nmea_info, the navigation state that sentences are written from and
                        read into, and its reset
     <nmea/time.h>      nmea_time, UTC as sentences carry it, and the clock
     <nmea/sentence.h>  one record per sentence kind (GGA, GSA, GSV, RMC, VTG), and resets
     <nmea/generate.h>  writing: nmea_generate, and per kind a conversion from nmea_info and
                        a formatter
     <nmea/reader.h>    what reading a sentence comes to, the options, and the stream
                        reader of bytes as they arrive
     <nmea/parse.h>     reading into nmea_info: per kind a reader and a merge, whole texts,
                        and the stream reader
     <nmea/sentences.h> one record per kind read from any receiver (GGA, GSA, GSV, RMC, VTG,
                        GNS, GLL, ZDA, GST, HDT, TXT, DTM), the kinds' names, and
                        nmea_read_sentence
     <nmea/gnss.h>      nmea_gnss, a multi-constellation receiver's state in SI units and
                        signed decimal degrees, and the readers into it
     <nmea/write.h>     nmea_write: conformant NMEA 0183 4.11, 4.10 or 2.3 from nmea_gnss
     <nmea/tok.h>       sentence text: nmea_printf, the checksum, the field scanner and the
                        number parsers
     <nmea/tok.hpp>     C++: nmea::scan, the field scanner with typed targets
     <nmea/units.h>     the factors between the units that sentences carry
     <nmea/export.h>    NMEA_API, the mark of exported functions

   Units
     latitude, longitude   ddmm.mmmm and dddmm.mmmm (degrees * 100 + minutes); in nmea_info
                           signed, north and east positive; signed decimal degrees in
                           nmea_gnss and the records of <nmea/sentences.h>
     speed                 km/h in nmea_info, knots and km/h in the records, m/s in nmea_gnss
     course, angles        degrees (true course; elevation and azimuth of satellites)
     altitude              metres
     SNR                   dB

   Buffers
     The caller owns every record and every area. An output area is a pointer and a
     capacity in bytes: writers never touch a byte at or past area + capacity and return
     the bytes written. Input text is a pointer and a length: it needs no NUL, and no byte
     past it is read.

   Errors
     No function allocates, throws or logs. Writers return a byte count: for nmea_generate
     and the formatters, a sentence that does not fit turns the rest of the area into spaces
     and the full capacity is returned; nmea_write writes whole sentences only and reports
     the ones it left out.
     Readers return NMEA_READ_OK or the reason a sentence was rejected; the scanner returns
     how many fields it processed; the number parsers return 0 for text without a number.

   Threads
     Every function is re-entrant: the library has no mutable static state, and works only
     on what its caller passes. Distinct records and areas may be used from any thread. */
#ifndef NMEA_NMEA_H
#define NMEA_NMEA_H

#include <nmea/ais.h>
#include <nmea/export.h>
#include <nmea/fields.h>
#include <nmea/generate.h>
#include <nmea/gnss.h>
#include <nmea/info.h>
#include <nmea/lines.h>
#include <nmea/parse.h>
#include <nmea/reader.h>
#include <nmea/sentence.h>
#include <nmea/sentences.h>
#include <nmea/tag.h>
#include <nmea/time.h>
#include <nmea/tok.h>
#include <nmea/units.h>
#include <nmea/write.h>

#endif /* NMEA_NMEA_H */
