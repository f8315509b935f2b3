/* NMEA_API marks the library's public functions: the shared library exports these and hides
   everything else. */
#ifndef NMEA_EXPORT_H
#define NMEA_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define NMEA_API __attribute__((visibility("default")))
#else
#define NMEA_API
#endif

#endif /* NMEA_EXPORT_H */
