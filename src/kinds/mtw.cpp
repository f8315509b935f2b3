// MTW, water temperature in degrees Celsius; a temperature some senders write in Fahrenheit
// (F) is converted.
//   $INMTW,17.9,C*1B
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

int read_mtw_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_mtw& r = out->as.mtw;
  r = {};
  FieldReader f(s);
  double v = 0;
  const bool given = f.real(&v);
  // An empty unit field counts as Celsius. Another single letter, such as K, leaves the record
  // without a temperature but does not reject the sentence here.
  char unit = 'C';
  const Field u = f.next();
  if (u.length > 1) f.reject();
  if (u.length == 1) unit = u.text[0];
  if (given && (unit == 'C' || unit == 'F')) {
    // The sender's number and unit are kept beside the Celsius value: 64.2 F gives 32.2 * 5 / 9,
    // about 17.89.
    r.as_sent = v;
    r.unit = unit;
    r.temperature = unit == 'C' ? v : (v - 32) * 5 / 9;
    r.present |= NMEA_MTW_TEMPERATURE;
  }
  return f.result();
}

void merge_mtw_vessel(const nmea_sentence& s, nmea_vessel* v) {
  set_if(v->water_temperature, s.as.mtw.present, NMEA_MTW_TEMPERATURE, s.as.mtw.temperature, s);
}

// Writes Celsius even for a record read in Fahrenheit, so 64.2,F goes out as 17.9,C.
int write_mtw_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_mtw& r = s.as.mtw;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "YX"), "MTW");
    put_value_unit<1>(w, (r.present & NMEA_MTW_TEMPERATURE) != 0, r.temperature, 'C');
    return w;
  });
}

}  // namespace nmea::detail
