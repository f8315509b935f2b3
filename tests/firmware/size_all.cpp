// Every public function of the library, the multi-constellation reader and nmea_write with the
// rest, for the measure of all its code (scripts/check-firmware).
#include <nmea/nmea.h>
#include <nmea/tok.hpp>

#include "board.h"

namespace {
// Volatile, so the compiler can't assume the contents and work out the calls at build time, which
// would drop code from the measure.
volatile char input[64];
// Each use is a fresh read of an unknown value, so a base, mask or option taken from it keeps the
// branches behind it in the program.
volatile int chosen;
nmea_info info;
nmea_reader reader;
char area[512];
nmea_gpgga gga;
nmea_gpgsa gsa;
nmea_gpgsv gsv;
nmea_gprmc rmc;
nmea_gpvtg vtg;
nmea_gnss state;
nmea_sentence sentence;
nmea_tag_state tags;
nmea_tag tag;
// The context must point to an int. The sentence pointer may be null, so it is tested and not
// read.
void handle(void* context, const nmea_sentence* s, int result) {
  *static_cast<int*>(context) += result + (s != nullptr);
}
void hear(void* context, const nmea_line* line) { *static_cast<int*>(context) += line->result; }
}  // namespace

int main() {
  char text[sizeof input];
  // Copied byte by byte, because the library takes plain char pointers and memcpy doesn't accept a
  // volatile source.
  for (unsigned i = 0; i < sizeof input; ++i) text[i] = input[i];
  const int n = sizeof text;
  // Gathers the results, and is used by the final write, so the calls can't be removed as having
  // no effect.
  int total = 0;
  nmea_zero_INFO(&info);
  nmea_time t;
  nmea_time_now(&t);
  total += nmea_calc_crc(text, n) + nmea_atoi(text, n, chosen);
  total += static_cast<int>(nmea_atof(text, n));
  int i = 0;
  double d = 0;
  char c = 0, s[8];
  total += nmea_scanf(text, n, "%d,%f,%c,%s", &i, &d, &c, s);
  total += nmea::scan(text, n, "%d,%f,%c,%s", &i, &d, &c, s);
  total += nmea_printf(area, sizeof area, "$%d,%f,%s,%C,%x,%e,%g", i, d, s, c, 5u, d, d);
  // The five structures are cleared, filled from info, written as text, parsed from the input and
  // merged back into info. This takes in each conversion in both directions.
  nmea_zero_GPGGA(&gga);
  nmea_zero_GPGSA(&gsa);
  nmea_zero_GPGSV(&gsv);
  nmea_zero_GPRMC(&rmc);
  nmea_zero_GPVTG(&vtg);
  nmea_info2GPGGA(&info, &gga);
  nmea_info2GPGSA(&info, &gsa);
  nmea_info2GPGSV(&info, &gsv, chosen);
  nmea_info2GPRMC(&info, &rmc);
  nmea_info2GPVTG(&info, &vtg);
  total += nmea_gsv_npack(chosen);
  total += nmea_gen_GPGGA(area, sizeof area, &gga) + nmea_gen_GPGSA(area, sizeof area, &gsa);
  total += nmea_gen_GPGSV(area, sizeof area, &gsv) + nmea_gen_GPRMC(area, sizeof area, &rmc);
  total += nmea_gen_GPVTG(area, sizeof area, &vtg);
  total += nmea_generate(area, sizeof area, &info, chosen);
  total += nmea_parse_GPGGA(text, n, &gga, 0) + nmea_parse_GPGSA(text, n, &gsa, 0);
  total += nmea_parse_GPGSV(text, n, &gsv, 0) + nmea_parse_GPRMC(text, n, &rmc, 0);
  total += nmea_parse_GPVTG(text, n, &vtg, 0);
  nmea_GPGGA2info(&gga, &info);
  nmea_GPGSA2info(&gsa, &info);
  nmea_GPGSV2info(&gsv, &info);
  nmea_GPRMC2info(&rmc, &info);
  nmea_GPVTG2info(&vtg, &info);
  total += nmea_parse(text, n, &info, 0) + nmea_parse_text(text, n, &info, 0);
  nmea_reader_init(&reader, chosen);
  total += nmea_reader_feed(&reader, text, n, &info);
  nmea_gnss_init(&state);
  total += nmea_read_sentence(text, n, &sentence, 0);
  nmea_gnss_merge(&sentence, &state);
  total += nmea_gnss_parse(text, n, &state, 0) + nmea_gnss_parse_text(text, n, &state, 0);
  total += nmea_reader_feed_gnss(&reader, text, n, &state);
  total += nmea_reader_feed_sentences(&reader, text, n, handle, &total);
  // Initialised by position, so this depends on the order and number of the members of
  // nmea_write_options.
  const nmea_write_options options = {chosen, chosen};
  nmea_write_report report;
  total += nmea_write(area, sizeof area, &state, chosen, &options, &report);
  using Writer =
      int (*)(char*, int, const nmea_gnss*, const nmea_write_options*, nmea_write_report*);
  // An index known only at run time makes the linker keep all eleven writers, though one call is
  // made. The 11 below must match the number of entries.
  const Writer writers[] = {nmea_write_gga, nmea_write_gns, nmea_write_gll, nmea_write_rmc,
                            nmea_write_vtg, nmea_write_gsa, nmea_write_gsv, nmea_write_zda,
                            nmea_write_gst, nmea_write_hdt, nmea_write_txt};
  total += writers[chosen % 11](area, sizeof area, &state, &options, &report);
  // Comes after nmea_reader_init, and before the two calls that deliver whole lines to hear.
  nmea_reader_use_tags(&reader, &tags);
  total += nmea_reader_feed_lines(&reader, text, n, hear, &total);
  total += nmea_reader_feed_datagram(&reader, text, n, hear, &total);
  total += nmea_write_sentence(area, sizeof area, &sentence);
  total += nmea_tag_read(text, n, &tag, 0) + nmea_tag_write(area, sizeof area, &tag);
  total += static_cast<int>(nmea_tag_unix_ms(&tag));
  int taken = 0;
  total += nmea_tag_lines(area, sizeof area, &tag, text, n, &taken);
  total += nmea_datagram_write(area, sizeof area, &tag, text, n, &taken);
  nmea_fields fields;
  total += nmea_fields_of(text, n, 0, &fields);
  const char* field = nullptr;
  nmea_clock clock;
  nmea_date date;
  total += nmea_field_text(&fields, chosen, &field) + nmea_field_number(&fields, 1, &d);
  total += nmea_field_integer(&fields, 2, &i) + nmea_field_char(&fields, 3, &c);
  total += nmea_field_degrees(&fields, 4, &d) + nmea_field_clock(&fields, 5, &clock);
  total += nmea_field_date(&fields, 6, &date);
  total += nmea_kind_of(s) + (nmea_kind_name(chosen) != nullptr);
  // The mask limits the length to 0 to 255, within the 512 bytes of area: a total of 300 writes 44
  // bytes.
  board_write(area, total & 0xff);
  return 0;
}
