/* The units that sentences carry and the library converts, in one place: the readers convert
   by these factors, and programs can convert back by them. */
#ifndef NMEA_UNITS_H
#define NMEA_UNITS_H

/** Metres per second in one knot (1852 m an hour). */
#define NMEA_MPS_PER_KNOT (1852.0 / 3600.0)
/** Kilometres per hour in one metre per second. */
#define NMEA_KMH_PER_MPS 3.6
/** Metres in one nautical mile. */
#define NMEA_METRES_PER_NAUTICAL_MILE 1852.0
/** Metres in one international foot. */
#define NMEA_METRES_PER_FOOT 0.3048

#endif /* NMEA_UNITS_H */
