/* A C program on the installed nmeakit: one RMC sentence for a ship off Cape Town, and its
   fields read back. Exit status 0 when they round-trip. */
#include <nmea/nmea.h>

#include <stdio.h>
#include <string.h>

int main(void) {
  nmea_info info;
  char sentence[128];
  char time[16];
  char status = 0;
  double latitude = 0.0;
  int n;
  nmea_zero_INFO(&info);
  info.fix_quality = 1;
  info.latitude = -3355.0521;
  info.longitude = 1825.6402;
  info.speed_kmh = 22.224; /* 12 knots */
  n = nmea_generate(sentence, (int)sizeof sentence, &info, NMEA_MASK_GPRMC);
  fwrite(sentence, 1, (size_t)n, stdout);
  if (nmea_scanf(sentence, n, "$GPRMC,%s,%c,%f", time, &status, &latitude) != 3) return 1;
  return status == 'A' && latitude == 3355.0521 && strstr(sentence, ",S,") != NULL ? 0 : 1;
}
