/* Sentence generation: per kind a conversion from `nmea_info` and a formatter, and the
   driver that writes the selected kinds into one area. */
#ifndef NMEA_GENERATE_H
#define NMEA_GENERATE_H

#include <nmea/export.h>

#include <nmea/info.h>
#include <nmea/sentence.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sentence-kind bits of a mask; `nmea_generate` writes the kinds in this order. */
#define NMEA_MASK_GPGGA 0x01
#define NMEA_MASK_GPGSA 0x02
#define NMEA_MASK_GPGSV 0x04
#define NMEA_MASK_GPRMC 0x08
#define NMEA_MASK_GPVTG 0x10
/** The five kinds together (0x1f). */
#define NMEA_MASK_ALL \
  (NMEA_MASK_GPGGA | NMEA_MASK_GPGSA | NMEA_MASK_GPGSV | NMEA_MASK_GPRMC | NMEA_MASK_GPVTG)

/** Writes the kinds selected by `mask` into `area`, in the order GGA, GSA, GSV pages, RMC,
    VTG, each framed as by `nmea_printf`. Returns the total bytes written, 0 to `capacity`.
    Stops once the area is full; a sentence that does not fit blanks the rest of the area
    with spaces, so a result equal to `capacity` means no room was left. Bits other than
    the five kinds are ignored. Returns 0 for a null `area` or `info`. */
NMEA_API int nmea_generate(char* area, int capacity, const nmea_info* info, int mask);

/** Fills `r` from `info`: time, unsigned position with hemisphere letters ('N'/'E' only
    for values above 0), fix quality, satellites in use, HDOP and altitude. */
NMEA_API void nmea_info2GPGGA(const nmea_info* info, nmea_gpgga* r);
/** Fills `r` from `info`: fix dimension, DOPs, and per slot the PRN of a used satellite
    (0 for a slot not used in the fix; slots keep their positions). */
NMEA_API void nmea_info2GPGSA(const nmea_info* info, nmea_gpgsa* r);
/** Fills `r` with page `page` (from 0, taken modulo the page count when too large) of the
    satellites in view, at most 12. Slots outside the twelve of `info` read as zeros. */
NMEA_API void nmea_info2GPGSV(const nmea_info* info, nmea_gpgsv* r, int page);
/** Fills `r` from `info`: time and date, status and mode ('A' when `fix_quality` > 0,
    else 'V' and 'N'), position, speed in knots, course, variation with letter 'E'. */
NMEA_API void nmea_info2GPRMC(const nmea_info* info, nmea_gprmc* r);
/** Fills `r` from `info`: course, the magnetic variation as the magnetic course, speed in
    knots and km/h. */
NMEA_API void nmea_info2GPVTG(const nmea_info* info, nmea_gpvtg* r);

/** Number of GSV pages for `sat_count` satellites: ceil(sat_count / 4), and 1 instead of 0. */
NMEA_API int nmea_gsv_npack(int sat_count);

/* Formatters: each writes one sentence as `nmea_printf` does and returns its result. */

/** $GPGGA,hhmmss.ss,llll.llll,a,yyyyy.yyyy,a,q,nn,h.h,a.a,M,g.g,M,d.d,ssss */
NMEA_API int nmea_gen_GPGGA(char* area, int capacity, const nmea_gpgga* r);
/** $GPGSA,m,d,p1,...,p12,p.p,h.h,v.v */
NMEA_API int nmea_gen_GPGSA(char* area, int capacity, const nmea_gpgsa* r);
/** $GPGSV,count,index,in-view, then prn,elevation,azimuth,snr for four slots */
NMEA_API int nmea_gen_GPGSV(char* area, int capacity, const nmea_gpgsv* r);
/** $GPRMC,hhmmss.ss,s,llll.llll,a,yyyyy.yyyy,a,k.k,c.c,ddmmyy,v.v,a,m */
NMEA_API int nmea_gen_GPRMC(char* area, int capacity, const nmea_gprmc* r);
/** $GPVTG,t.t,T,m.m,M,n.n,N,k.k,K */
NMEA_API int nmea_gen_GPVTG(char* area, int capacity, const nmea_gpvtg* r);

#ifdef __cplusplus
}
#endif

#endif /* NMEA_GENERATE_H */
