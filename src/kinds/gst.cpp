// GST, pseudorange error statistics: RMS of the residuals, the error ellipse and the sigmas of
// latitude, longitude and altitude, in metres.
//   $GPGST,082356.00,1.8,,,,1.7,1.3,2.2*7E
#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {

// Carries pseudorange error statistics between sentence text, the nmea_gst record and the
// nmea_gnss state. Reading fills the record and its present bits, the merge offers each value with
// those bits to the state, and writing goes from the state back to text, asking the same NMEA_HAS_
// bits which fields to fill. The reader takes fields strictly in sequence, so its calls must stay
// in the order of the sentence.
int read_gst_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_gst& r = out->as.gst;
  r = {};
  FieldReader f(s);
  unsigned long long& p = r.present;
  mark_if(p, NMEA_HAS_TIME, f.clock(&r.time));
  mark_if(p, NMEA_HAS_RMS, f.real(&r.rms));
  mark_if(p, NMEA_HAS_MAJOR, f.real(&r.major));
  mark_if(p, NMEA_HAS_MINOR, f.real(&r.minor));
  mark_if(p, NMEA_HAS_ORIENTATION, f.real(&r.orientation));
  mark_if(p, NMEA_HAS_SIGMA_LATITUDE, f.real(&r.sigma_latitude));
  mark_if(p, NMEA_HAS_SIGMA_LONGITUDE, f.real(&r.sigma_longitude));
  mark_if(p, NMEA_HAS_SIGMA_ALTITUDE, f.real(&r.sigma_altitude));
  return f.result();
}

void merge_gst_gnss(const nmea_sentence& s, nmea_gnss* g) {
  const nmea_gst& r = s.as.gst;
  const unsigned long long p = r.present;
  // The record's time is not passed on here, even where p has its bit; only the seven statistics
  // are.
  take(g, p, NMEA_HAS_RMS, &g->rms, r.rms);
  take(g, p, NMEA_HAS_MAJOR, &g->major, r.major);
  take(g, p, NMEA_HAS_MINOR, &g->minor, r.minor);
  take(g, p, NMEA_HAS_ORIENTATION, &g->orientation, r.orientation);
  take(g, p, NMEA_HAS_SIGMA_LATITUDE, &g->sigma_latitude, r.sigma_latitude);
  take(g, p, NMEA_HAS_SIGMA_LONGITUDE, &g->sigma_longitude, r.sigma_longitude);
  take(g, p, NMEA_HAS_SIGMA_ALTITUDE, &g->sigma_altitude, r.sigma_altitude);
}

}  // namespace nmea::detail

// ---- Written from nmea_gnss (nmea/write.h) ----

namespace nmea::detail {

// $GNGST,hhmmss.ss,r.rrr,a.aaa,b.bbb,o.o,x.xxx,y.yyy,z.zzz (metres, the orientation in degrees)
int write_gst_gnss(char* area, int capacity, const WriteContext& o) {
  KindOutput out(o, NMEA_KIND_GST, area, capacity);
  const nmea_gnss* g = o.g;
  out.sentence([&](auto w) NMEA_ALWAYS_INLINE_LAMBDA {
    put_address(w, o.talker, "GST");
    put_time(w, o);
    // A value the state does not hold still gets its empty field, so that the later ones keep
    // their positions.
    put_real_or_empty<3>(w, holds(o, NMEA_HAS_RMS), g->rms);
    put_real_or_empty<3>(w, holds(o, NMEA_HAS_MAJOR), g->major);
    put_real_or_empty<3>(w, holds(o, NMEA_HAS_MINOR), g->minor);
    // The angle is prepared for the same single decimal that the field is written with, so the two
    // template arguments change together.
    put_real_or_empty<1>(w, holds(o, NMEA_HAS_ORIENTATION), written_angle<1>(g->orientation));
    put_real_or_empty<3>(w, holds(o, NMEA_HAS_SIGMA_LATITUDE), g->sigma_latitude);
    put_real_or_empty<3>(w, holds(o, NMEA_HAS_SIGMA_LONGITUDE), g->sigma_longitude);
    put_real_or_empty<3>(w, holds(o, NMEA_HAS_SIGMA_ALTITUDE), g->sigma_altitude);
    return w;
  });
  return out.finish();
}

}  // namespace nmea::detail

using namespace nmea::detail;

int nmea_write_gst(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
                   nmea_write_report* report) {
  return write_kind(area, capacity, g, options, report, write_gst_gnss);
}
