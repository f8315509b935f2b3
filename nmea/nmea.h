/* nmeakit: every public header of the library. */
#ifndef NMEA_NMEA_H
#define NMEA_NMEA_H

#include <nmea/export.h>
#include <nmea/generate.h>
#include <nmea/info.h>
#include <nmea/parse.h>
#include <nmea/sentence.h>
#include <nmea/time.h>
#include <nmea/tok.h>

#endif /* NMEA_NMEA_H */
