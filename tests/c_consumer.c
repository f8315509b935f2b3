/* Compiled as C11: every public header must be usable from C. */
#include <nmea/export.h>
#include <nmea/generate.h>
#include <nmea/gnss.h>
#include <nmea/info.h>
#include <nmea/nmea.h>
#include <nmea/parse.h>
#include <nmea/sentence.h>
#include <nmea/sentences.h>
#include <nmea/time.h>
#include <nmea/tok.h>

#include <stdio.h>
#include <string.h>

/* Generates a VTG sentence from a zeroed state, parses it back, then merges a GLL sentence into an
   nmea_gnss. The first mismatch exits with 1. */
int main(void) {
  static const char expected[] = "$GPVTG,0.0,T,0.0,M,0.0,N,0.0,K*4e\r\n";
  nmea_info info;
  char area[128];
  int n;
  nmea_zero_INFO(&info);
  n = nmea_generate(area, (int)sizeof area, &info, NMEA_MASK_GPVTG);
  /* Comparing sizeof expected bytes takes in the closing NUL, which n does not count. */
  if (n != (int)strlen(expected) || memcmp(area, expected, sizeof expected) != 0) {
    fprintf(stderr, "unexpected output (%d bytes): %.*s\n", n, n, area);
    return 1;
  }
  /* Cleared so that the mask tested next can only come from the parse. */
  info.mask = 0;
  if (nmea_parse(area, n, &info, 0) != NMEA_READ_OK || info.mask != NMEA_MASK_GPVTG) return 1;
  {
    static nmea_gnss state; /* 2.5 KB: not on the stack */
    static const char gll[] = "$GPGLL,4916.45,N,12311.12,W,225444.5,A,D*42\r\n";
    nmea_sentence s;
    nmea_gnss_init(&state);
    if (nmea_read_sentence(gll, (int)strlen(gll), &s, 0) != NMEA_READ_OK) return 1;
    if (s.kind != NMEA_KIND_GLL || (s.as.gll.present & NMEA_HAS_POSITION) == 0) return 1;
    nmea_gnss_merge(&s, &state);
    /* 12311.12 W is 123 + 11.12/60 degrees, so about -123.1853. */
    return state.longitude < -123.18 && state.longitude > -123.19 ? 0 : 1;
  }
}
