// PUBX,00, u-blox's position: time, position, altitude above the ellipsoid, navigation status,
// accuracy estimates, speed (km/h), course, vertical speed, age of corrections, dilutions,
// satellites used and dead reckoning.
//   $PUBX,00,081350.00,4717.113210,N,00833.915187,E,546.589,G3,2.1,2.0,0.007,77.52,0.007,,
//   0.92,1.19,0.77,9,0,0*5F  (one line)
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {
namespace {

// The navigation statuses, NUL-separated.
constexpr char kFixStatuses[] = "NF\0DR\0G2\0G3\0D2\0D3\0RK\0TT\0";

}  // namespace

// Takes the fields strictly in sentence order, one call for each except position, which covers
// both coordinates and their hemispheres. A value that its call refuses leaves the present bit
// unset, and the reading goes on with the next field.
int read_pubx_position_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_pubx_position& r = out->as.pubx_position;
  r = {};
  FieldReader f(s);
  f.skip(1);  // "00"
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  mark_if(p, NMEA_HAS_POSITION, f.position(&r.latitude, &r.longitude));
  mark_if(p, NMEA_HAS_ALTITUDE, f.real(&r.altitude));
  mark_if(p, NMEA_HAS_FIX_STATUS, f.code(r.fix_status, sizeof r.fix_status, kFixStatuses));
  mark_if(p, NMEA_HAS_HORIZONTAL_ERROR, f.real_from(&r.horizontal_accuracy, 0));
  mark_if(p, NMEA_HAS_VERTICAL_ERROR, f.real_from(&r.vertical_accuracy, 0));
  mark_if(p, NMEA_HAS_SPEED, f.real_from(&r.speed_kmh, 0));
  // The course goes through a local, so that one out of range does not reach the record. 360 is
  // kept as 0, which leaves a stored course at 0 or more and below 360.
  double course = 0;
  if (f.real(&course) && course >= 0 && course <= 360) {
    r.course = course == 360 ? 0 : course;
    p |= NMEA_HAS_COURSE;
  }
  mark_if(p, NMEA_HAS_VERTICAL_SPEED, f.real(&r.vertical_speed));
  mark_if(p, NMEA_HAS_DIFFERENTIAL_AGE, f.real_from(&r.differential_age, 0));
  mark_if(p, NMEA_HAS_HDOP, f.real_from(&r.hdop, 0));
  mark_if(p, NMEA_HAS_VDOP, f.real_from(&r.vdop, 0));
  mark_if(p, NMEA_HAS_TDOP, f.real_from(&r.tdop, 0));
  mark_if(p, NMEA_HAS_SATS_USED, f.integer(&r.sats_used, 0, 255));
  f.skip(1);  // reserved
  mark_if(p, NMEA_HAS_DEAD_RECKONING, f.integer(&r.dead_reckoning, 0, 255));
  return f.result();
}

// As u-blox writes it: six decimals of the minutes, three of the altitude and speeds.
int write_pubx_position_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_pubx_position& r = s.as.pubx_position;
  const unsigned long long p = r.present;
  const auto has = [p](unsigned long long bit) { return (p & bit) != 0; };
  // The same range of 0 to 255 that the reader takes; a count outside it refuses the whole
  // sentence before the writing starts.
  if (has(NMEA_HAS_SATS_USED) && (r.sats_used < 0 || r.sats_used > 255)) return kTooLong;
  if (has(NMEA_HAS_DEAD_RECKONING) && (r.dead_reckoning < 0 || r.dead_reckoning > 255)) {
    return kTooLong;
  }
  // The example above has 109 characters before its CR LF, more than the 82 bytes that the
  // instrument kinds allow, so this kind needs the larger limit.
  return write_bounded_sentence(area, capacity, NMEA_READ_MAX + 2, [&](auto w) {
    put_start(w, '$', "", "PUBX");
    put_text_field(w, "00");
    put_clock(w, has(NMEA_HAS_TIME), r.time);
    const bool position = has(NMEA_HAS_POSITION);
    // Latitude has two digits of degrees and longitude three, followed by the minutes: 47.28522
    // becomes 4717.113200,N and 8.5 becomes 00830.000000,E.
    put_coordinate(w, position, r.latitude, 2, 6, 'N', 'S');
    put_coordinate(w, position, r.longitude, 3, 6, 'E', 'W');
    put_real_or_empty<3>(w, has(NMEA_HAS_ALTITUDE), r.altitude);
    if (has(NMEA_HAS_FIX_STATUS)) {
      // A status has exactly two characters, as has each entry of kFixStatuses. Calling fail does
      // not leave the lambda: the later fields are still put, and the returned writer carries the
      // failure.
      if (r.fix_status[0] == '\0' || r.fix_status[1] == '\0' || r.fix_status[2] != '\0') {
        w.fail();
      }
      put_text_field(w, r.fix_status);
    } else {
      put_empty(w);
    }
    // Accuracies and the age of corrections get one decimal, so 2.14 goes out as 2.1; the course
    // and the dilutions get two.
    put_real_or_empty<1>(w, has(NMEA_HAS_HORIZONTAL_ERROR), r.horizontal_accuracy);
    put_real_or_empty<1>(w, has(NMEA_HAS_VERTICAL_ERROR), r.vertical_accuracy);
    put_real_or_empty<3>(w, has(NMEA_HAS_SPEED), r.speed_kmh);
    put_real_or_empty<2>(w, has(NMEA_HAS_COURSE), written_angle<2>(r.course));
    put_real_or_empty<3>(w, has(NMEA_HAS_VERTICAL_SPEED), r.vertical_speed);
    put_real_or_empty<1>(w, has(NMEA_HAS_DIFFERENTIAL_AGE), r.differential_age);
    put_real_or_empty<2>(w, has(NMEA_HAS_HDOP), r.hdop);
    put_real_or_empty<2>(w, has(NMEA_HAS_VDOP), r.vdop);
    put_real_or_empty<2>(w, has(NMEA_HAS_TDOP), r.tdop);
    put_int_or_empty<1>(w, has(NMEA_HAS_SATS_USED), r.sats_used);
    put_int_field<1>(w, 0);  // reserved
    put_int_or_empty<1>(w, has(NMEA_HAS_DEAD_RECKONING), r.dead_reckoning);
    return w;
  });
}

}  // namespace nmea::detail
