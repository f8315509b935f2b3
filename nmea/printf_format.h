// The body of nmea_printf: a printf format walked over its arguments into a sentence.
// Internal to the library: not installed.
#ifndef NMEA_PRINTF_FORMAT_H
#define NMEA_PRINTF_FORMAT_H

#include <nmea/sentence_writer.h>

#include <cstdarg>

namespace nmea::detail {

// Writes `format` with its arguments into the body. "%d", "%i", "%f", "%F", "%s", "%c",
// "%C" and "%%" are written by the library's own field writers; the other conversions of
// printf by the C library. "%n", positional arguments and unknown conversions fail.
SentenceWriter format_body(SentenceWriter w, const char* format, std::va_list* args);

}  // namespace nmea::detail

#endif  // NMEA_PRINTF_FORMAT_H
