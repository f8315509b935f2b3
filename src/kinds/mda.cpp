// MDA, the meteorological composite: pressure in inches of mercury and bars, air and water
// temperature, relative and absolute humidity, dew point, the wind's direction true and
// magnetic and its speed in knots and m/s. Pressure is kept in pascals.
//   $WIMDA,29.9213,I,1.0132,B,18.5,C,16.2,C,65.0,,11.8,C,252.0,T,250.6,M,10.4,N,5.4,M*05
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

namespace {
// The reader multiplies by these factors and the writer divides by them, so a changed value stays
// consistent both ways.
constexpr double kPascalsPerBar = 100000;
constexpr double kPascalsPerInch = 3386.389;  // of mercury, at 0 degrees Celsius
}  // namespace

// Takes the fields in sentence order, each call consuming its own, so moving a line would shift
// what the later ones read. A value out of range loses its present bit but may still stand in the
// record, so users must go by the bits.
int read_mda_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_mda& r = out->as.mda;
  r = {};
  FieldReader f(s);
  // A pressure must be above zero: a sent 0.0 counts as no pressure.
  mark(r.present, NMEA_MDA_INCHES, value_in(f, &r.inches, 'I') && r.inches > 0);
  mark(r.present, NMEA_MDA_BARS, value_in(f, &r.bars, 'B') && r.bars > 0);
  if ((r.present & NMEA_MDA_BARS) != 0) {
    r.pressure = r.bars * kPascalsPerBar;
  } else if ((r.present & NMEA_MDA_INCHES) != 0) {
    r.pressure = r.inches * kPascalsPerInch;
  }
  mark(r.present, NMEA_MDA_PRESSURE, (r.present & (NMEA_MDA_INCHES | NMEA_MDA_BARS)) != 0);
  mark(r.present, NMEA_MDA_AIR, value_in(f, &r.air_temperature, 'C'));
  mark(r.present, NMEA_MDA_WATER, value_in(f, &r.water_temperature, 'C'));
  mark(r.present, NMEA_MDA_HUMIDITY, f.real(&r.humidity) && r.humidity >= 0 && r.humidity <= 100);
  mark(r.present, NMEA_MDA_ABSOLUTE_HUMIDITY,
       f.real(&r.absolute_humidity) && r.absolute_humidity >= 0);
  mark(r.present, NMEA_MDA_DEW_POINT, value_in(f, &r.dew_point, 'C'));
  // angle_of needs somewhere to put each letter; neither is looked at afterwards.
  char t = 0, m = 0;
  mark(r.present, NMEA_MDA_WIND_TRUE, angle_of(f, &r.wind_true, &t, 'T', 0));
  mark(r.present, NMEA_MDA_WIND_MAGNETIC, angle_of(f, &r.wind_magnetic, &m, 'M', 0));
  mark(r.present, NMEA_MDA_KNOTS, value_in(f, &r.knots, 'N') && r.knots >= 0);
  mark(r.present, NMEA_MDA_MPS, value_in(f, &r.mps, 'M') && r.mps >= 0);
  // Speed in m/s is taken as sent, and knots are converted only without it: 10.4 N alone gives
  // about 5.35 m/s.
  if ((r.present & NMEA_MDA_MPS) != 0) {
    r.wind_speed = r.mps;
  } else if ((r.present & NMEA_MDA_KNOTS) != 0) {
    r.wind_speed = r.knots * NMEA_MPS_PER_KNOT;
  }
  mark(r.present, NMEA_MDA_WIND_SPEED, (r.present & (NMEA_MDA_MPS | NMEA_MDA_KNOTS)) != 0);
  return f.result();
}

// Hands on the derived pascals and m/s, not the units as sent; absolute humidity stays in the
// record. MWD sets the same wind values, and MTW the same water temperature.
void merge_mda_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_mda& r = s.as.mda;
  set_if(v->air_pressure, r.present, NMEA_MDA_PRESSURE, r.pressure, s);
  set_if(v->air_temperature, r.present, NMEA_MDA_AIR, r.air_temperature, s);
  set_if(v->water_temperature, r.present, NMEA_MDA_WATER, r.water_temperature, s);
  set_if(v->humidity, r.present, NMEA_MDA_HUMIDITY, r.humidity, s);
  set_if(v->dew_point, r.present, NMEA_MDA_DEW_POINT, r.dew_point, s);
  set_if(v->wind_direction_true, r.present, NMEA_MDA_WIND_TRUE, r.wind_true, s);
  set_if(v->wind_direction_magnetic, r.present, NMEA_MDA_WIND_MAGNETIC, r.wind_magnetic, s);
  set_if(v->wind_speed, r.present, NMEA_MDA_WIND_SPEED, r.wind_speed, s);
}

// The pressures and speeds in the units as read (all from the pascals or the speed for a
// record made, not read).
int write_mda_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_mda& r = s.as.mda;
  // A pressure bit with neither unit bit marks a made record, for which both units are computed:
  // 101320 Pa is written 29.9198 and 1.0132. A record read with one unit leaves the other's number
  // empty instead. The speed below follows the same rule.
  const bool pressure_made =
      (r.present & NMEA_MDA_PRESSURE) != 0 && (r.present & (NMEA_MDA_INCHES | NMEA_MDA_BARS)) == 0;
  const bool speed_made =
      (r.present & NMEA_MDA_WIND_SPEED) != 0 && (r.present & (NMEA_MDA_KNOTS | NMEA_MDA_MPS)) == 0;
  const double inches = pressure_made ? r.pressure / kPascalsPerInch : r.inches;
  const double bars = pressure_made ? r.pressure / kPascalsPerBar : r.bars;
  const double knots = speed_made ? r.wind_speed / NMEA_MPS_PER_KNOT : r.knots;
  const double mps = speed_made ? r.wind_speed : r.mps;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "WI"), "MDA");
    put_short_real(w, pressure_made || (r.present & NMEA_MDA_INCHES) != 0, inches);
    // The letter follows even an empty number, so the later fields keep their places whether or
    // not the pressure is known.
    put_char_field(w, 'I');
    put_short_real(w, pressure_made || (r.present & NMEA_MDA_BARS) != 0, bars);
    put_char_field(w, 'B');
    put_value_unit<1>(w, (r.present & NMEA_MDA_AIR) != 0, r.air_temperature, 'C');
    put_value_unit<1>(w, (r.present & NMEA_MDA_WATER) != 0, r.water_temperature, 'C');
    put_real_or_empty<1>(w, (r.present & NMEA_MDA_HUMIDITY) != 0, r.humidity);
    put_real_or_empty<1>(w, (r.present & NMEA_MDA_ABSOLUTE_HUMIDITY) != 0, r.absolute_humidity);
    put_value_unit<1>(w, (r.present & NMEA_MDA_DEW_POINT) != 0, r.dew_point, 'C');
    put_angle(w, (r.present & NMEA_MDA_WIND_TRUE) != 0, r.wind_true);
    put_char_field(w, 'T');
    put_angle(w, (r.present & NMEA_MDA_WIND_MAGNETIC) != 0, r.wind_magnetic);
    put_char_field(w, 'M');
    put_value_unit<1>(w, speed_made || (r.present & NMEA_MDA_KNOTS) != 0, knots, 'N');
    put_value_unit<1>(w, speed_made || (r.present & NMEA_MDA_MPS) != 0, mps, 'M');
    return w;
  });
}

}  // namespace nmea::detail
