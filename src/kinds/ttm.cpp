// TTM, a target that a radar (ARPA) tracks: number, distance and bearing, speed and course,
// the closest point of approach and the time to it, the unit letter of distances and speeds (K,
// N or S), name, status, reference, and from NMEA 3.0 the time and the way it was acquired.
// Distances are kept in metres and speeds in m/s.
//   $RATTM,01,1.5,45.0,T,12.0,180.0,T,0.8,-5.2,N,TGT01,T,,120000.00,A*6E
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"

namespace nmea::detail {

namespace {
// Metres and metres a second in one unit of distance or speed, by its letter.
double metres_per(char unit) {
  return unit == 'K' ? 1000 : unit == 'S' ? 1609.344 : NMEA_METRES_PER_NAUTICAL_MILE;
}
}  // namespace

int read_ttm_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_ttm& r = out->as.ttm;
  r = {};
  FieldReader f(s);
  mark(r.present, NMEA_TTM_NUMBER, f.integer(&r.number, 0, 99));
  double distance = 0, speed = 0, cpa = 0;
  const bool has_distance = f.real_from(&distance, 0);
  mark(r.present, NMEA_TTM_BEARING, angle_of(f, &r.bearing, &r.bearing_reference, 'T', 'R'));
  const bool has_speed = f.real_from(&speed, 0);
  mark(r.present, NMEA_TTM_COURSE, angle_of(f, &r.course, &r.course_reference, 'T', 'R'));
  const bool has_cpa = f.real_from(&cpa, 0);
  mark(r.present, NMEA_TTM_TCPA, f.real(&r.tcpa));
  char unit = 0;
  const bool has_unit = f.letter_of(&unit, "KNS");
  if (has_unit) {
    r.unit = unit;
    const double m = metres_per(unit);
    if (has_distance) r.distance = distance * m, r.present |= NMEA_TTM_DISTANCE;
    if (has_speed) r.speed = speed * m / 3600, r.present |= NMEA_TTM_SPEED;
    if (has_cpa) r.cpa = cpa * m, r.present |= NMEA_TTM_CPA;
  }
  const Field name = f.next();
  if (!name.empty() && name.length <= NMEA_TTM_NAME_MAX) {
    std::memcpy(r.name, name.text, static_cast<std::size_t>(name.length));
    r.present |= NMEA_TTM_NAME;
  }
  mark(r.present, NMEA_TTM_STATUS, f.letter_of(&r.status, "LQT"));
  mark(r.present, NMEA_TTM_REFERENCE, f.letter(&r.reference, 'R'));
  mark(r.present, NMEA_TTM_TIME, f.clock(&r.time));
  mark(r.present, NMEA_TTM_ACQUISITION, f.letter_of(&r.acquisition, "AMR"));
  return f.result();
}

int write_ttm_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_ttm& r = s.as.ttm;
  const char unit = r.unit != 0 ? r.unit : 'N';
  if (unit != 'K' && unit != 'N' && unit != 'S') return kTooLong;
  if ((r.present & NMEA_TTM_NAME) != 0 &&
      (std::memchr(r.name, '\0', sizeof r.name) == nullptr || !field_text(r.name))) {
    return kTooLong;
  }
  if ((r.present & NMEA_TTM_NUMBER) != 0 && (r.number < 0 || r.number > 99)) return kTooLong;
  const double m = metres_per(unit);
  const bool v3 = (r.present & (NMEA_TTM_TIME | NMEA_TTM_ACQUISITION)) != 0;
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "RA"), "TTM");
    put_int_or_empty<2>(w, (r.present & NMEA_TTM_NUMBER) != 0, r.number);
    put_real_or_empty<2>(w, (r.present & NMEA_TTM_DISTANCE) != 0, r.distance / m);
    put_angle(w, (r.present & NMEA_TTM_BEARING) != 0, r.bearing);
    put_letter_or_empty(w, (r.present & NMEA_TTM_BEARING) != 0 ? r.bearing_reference : 0);
    put_real_or_empty<1>(w, (r.present & NMEA_TTM_SPEED) != 0, r.speed * 3600 / m);
    put_angle(w, (r.present & NMEA_TTM_COURSE) != 0, r.course);
    put_letter_or_empty(w, (r.present & NMEA_TTM_COURSE) != 0 ? r.course_reference : 0);
    put_real_or_empty<2>(w, (r.present & NMEA_TTM_CPA) != 0, r.cpa / m);
    put_real_or_empty<1>(w, (r.present & NMEA_TTM_TCPA) != 0, r.tcpa);
    put_char_field(w, unit);
    put_waypoint(w, (r.present & NMEA_TTM_NAME) != 0, r.name);
    put_letter_or_empty(w, (r.present & NMEA_TTM_STATUS) != 0 ? r.status : 0);
    put_letter_or_empty(w, (r.present & NMEA_TTM_REFERENCE) != 0 ? r.reference : 0);
    if (v3) {
      put_clock(w, (r.present & NMEA_TTM_TIME) != 0, r.time);
      put_letter_or_empty(w, (r.present & NMEA_TTM_ACQUISITION) != 0 ? r.acquisition : 0);
    }
    return w;
  });
}

}  // namespace nmea::detail
