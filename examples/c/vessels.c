/* The vessels around, from an AIS feed on standard input: ./vessels < sample.aivdm */
#include <nmea/ais.h>
#include <nmea/lines.h>
#include <stdio.h>

/* Input passes through the line reader to hear, which merges each AIS message into the vessel
   table; main prints that table once input ends. */
static nmea_ais_reader ais;
static nmea_ais_vessels vessels;

static void hear(void* context, const nmea_line* line) {
  /* Every message gets time 0, since nothing here expires vessels by age. */
  if (line->ais != NULL) nmea_ais_vessels_take(&vessels, line->ais, 0);
  (void)context;
}

int main(void) {
  nmea_reader reader;
  char bytes[4096];
  size_t n;
  nmea_reader_init(&reader, 0);
  nmea_reader_use_ais(&reader, &ais);
  nmea_ais_vessels_init(&vessels);
  /* The reader holds an unfinished line between calls, so a read may end mid-line. */
  while ((n = fread(bytes, 1, sizeof bytes, stdin)) > 0)
    nmea_reader_feed_lines(&reader, bytes, (int)n, hear, NULL);
  for (int i = 0; i < vessels.count; ++i) {
    const nmea_ais_vessel* v = &vessels.vessels[i];
    if (!(v->present & NMEA_AIS_HAS_POSITION)) continue;
    printf("%09u %-20s %9.5f %10.5f", v->mmsi, v->shipname,
           nmea_ais_degrees(v->lat, NMEA_AIS_TEN_THOUSANDTHS),
           nmea_ais_degrees(v->lon, NMEA_AIS_TEN_THOUSANDTHS));
    /* Speed is in tenths of a knot: 123 prints as 12.3. */
    if (v->kind != NMEA_AIS_CLASS_SAR && (v->present & NMEA_AIS_HAS_SPEED))
      printf(" %5.1f kn", v->speed / 10.0);
    printf("\n");
  }
  return 0;
}
