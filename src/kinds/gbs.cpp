// GBS, GNSS satellite fault detection (RAIM): the expected 1-sigma errors of latitude,
// longitude and altitude, the satellite most likely failed, the probability of its missed
// detection, the estimated bias on its range and that bias's standard deviation; from NMEA
// 4.10 the system and signal IDs. Metres throughout.
//   $GPGBS,015509.00,-0.031,-0.186,0.219,19,0.000,-0.354,6.972*4D
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

namespace {
// Indexed directly by an ID of 0 to 15, so write_gbs_record must have checked the range first:
// signal ID 11 is written as B.
constexpr char kHex[] = "0123456789ABCDEF";
}  // namespace

// The calls on the reader take the fields in sentence order, so they can't be rearranged. The IDs
// come last: a sentence from before 4.10 ends without them and their flags stay clear.
int read_gbs_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gbs& r = out->as.gbs;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_GBS_TIME, f.clock(&r.time));
  // The three errors are read into separate variables first. With the calls joined by &&, an empty
  // latitude error would skip the next two reads, and every later value would come from the wrong
  // field.
  const bool latitude = f.real(&r.error_latitude);
  const bool longitude = f.real(&r.error_longitude);
  const bool altitude = f.real(&r.error_altitude);
  // One flag stands for all three errors: a sentence that gives only two of them sets none.
  mark(r.present, NMEA_GBS_ERRORS, latitude && longitude && altitude);
  mark(r.present, NMEA_GBS_FAILED, f.integer(&r.failed, 1, 999));
  mark(r.present, NMEA_GBS_PROBABILITY, f.real(&r.probability));
  mark(r.present, NMEA_GBS_BIAS, f.real(&r.bias));
  mark(r.present, NMEA_GBS_BIAS_SIGMA, f.real(&r.bias_sigma));
  mark(r.present, NMEA_GBS_SYSTEM_ID, f.hex_digit(&r.system_id, 1, 15));
  mark(r.present, NMEA_GBS_SIGNAL_ID, f.hex_digit(&r.signal_id, 0, 15));
  return f.result();
}

int write_gbs_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_gbs& r = s.as.gbs;
  const bool errors = (r.present & NMEA_GBS_ERRORS) != 0;
  // Either ID brings both fields, so that a signal ID given alone keeps its place behind an empty
  // system ID. With neither, the sentence ends after the bias's standard deviation.
  const bool ids = (r.present & (NMEA_GBS_SYSTEM_ID | NMEA_GBS_SIGNAL_ID)) != 0;
  // Numbers are checked only where their flag is set, since the others are written as empty
  // fields. A bad one returns kTooLong before anything is written.
  if ((r.present & NMEA_GBS_FAILED) != 0 && (r.failed < 1 || r.failed > 999)) return kTooLong;
  if ((r.present & NMEA_GBS_SYSTEM_ID) != 0 && (r.system_id < 1 || r.system_id > 15))
    return kTooLong;
  if ((r.present & NMEA_GBS_SIGNAL_ID) != 0 && (r.signal_id < 0 || r.signal_id > 15))
    return kTooLong;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "GN"), "GBS");
    put_clock(w, (r.present & NMEA_GBS_TIME) != 0, r.time);
    put_real_or_empty<3>(w, errors, r.error_latitude);
    put_real_or_empty<3>(w, errors, r.error_longitude);
    put_real_or_empty<3>(w, errors, r.error_altitude);
    put_int_or_empty<2>(w, (r.present & NMEA_GBS_FAILED) != 0, r.failed);
    put_real_or_empty<3>(w, (r.present & NMEA_GBS_PROBABILITY) != 0, r.probability);
    put_real_or_empty<3>(w, (r.present & NMEA_GBS_BIAS) != 0, r.bias);
    put_real_or_empty<3>(w, (r.present & NMEA_GBS_BIAS_SIGMA) != 0, r.bias_sigma);
    if (ids) {  // hex digits
      if ((r.present & NMEA_GBS_SYSTEM_ID) != 0) {
        put_char_field(w, kHex[r.system_id]);
      } else {
        put_empty(w);
      }
      if ((r.present & NMEA_GBS_SIGNAL_ID) != 0) {
        put_char_field(w, kHex[r.signal_id]);
      } else {
        put_empty(w);
      }
    }
    return w;
  });
}

}  // namespace nmea::detail
