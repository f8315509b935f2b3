// nmea_printf's format walker: a printf format walked over its arguments into a sentence body.
#ifndef NMEAKIT_ENGINE_WRITE_PRINTF_FORMAT_H
#define NMEAKIT_ENGINE_WRITE_PRINTF_FORMAT_H

#include <cstdarg>

#include "engine/write/sentence_writer.h"

namespace nmea::detail {

// Writes `format` with its arguments into the body. "%d", "%i", "%f", "%F", "%s", "%c",
// "%C" and "%%" are written by the library's own conversions; the other conversions of
// printf by the C library. "%n", positional arguments and unknown conversions fail.
CheckedWriter format_body(CheckedWriter w, const char* format, std::va_list* args);

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_WRITE_PRINTF_FORMAT_H
