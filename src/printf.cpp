// Writing one sentence from a printf format: nmea_printf, and the checksum nmea_calc_crc.
#include <nmea/tok.h>

#include <cstdarg>

#include "engine/body_scan.h"
#include "engine/write/printf_format.h"
#include "engine/write/sentence_writer.h"

int nmea_calc_crc(const char* bytes, int length) {
  return static_cast<int>(nmea::detail::scan_body</*kCommas=*/false>(bytes, length).crc);
}

int nmea_printf(char* area, int capacity, const char* format, ...) {
  // With a null pointer or no room, nothing is written to area, not even a terminating NUL.
  if (area == nullptr || format == nullptr || capacity <= 0) return 0;
  nmea::detail::CheckedWriter writer(area, capacity);
  std::va_list args;
  va_start(args, format);
  // The writer that format_body returns replaces the one passed in, so finish below works from the
  // state after formatting.
  writer = nmea::detail::format_body(writer, format, &args);
  va_end(args);
  return writer.finish(area, capacity);
}
