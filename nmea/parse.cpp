#include <nmea/body_scan.h>
#include <nmea/generate.h>
#include <nmea/number_parse.h>
#include <nmea/parse.h>
#include <nmea/sentence_reset.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

struct Field {
  const char* text;
  int length;
  bool empty() const { return length == 0; }
};

// A sentence that passed its frame and checksum: the body between "$" and "*", the kind,
// where the fields after the address start, and where the commas are.
struct Sentence {
  const char* body;
  int length;                 // of the body
  int fields;                 // offset of the first field after the address; past the end if none
  std::uint64_t low_commas;   // bit i: body[i] is a comma (the address's own not included)
  std::uint64_t high_commas;  // bit i: body[64 + i] is a comma

  const char* kind() const { return body + 2; }  // the three letters after the talker
  int count() const {                            // fields after the address
    return fields <= length ? 1 + std::popcount(low_commas) + std::popcount(high_commas) : 0;
  }
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(c | 0x20);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool is_upper_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Where the next comma is, clearing it from the masks; -1 when there is none.
int take_comma(std::uint64_t& low, std::uint64_t& high) {
  if (low != 0) {
    const int k = std::countr_zero(low);
    low &= low - 1;
    return k;
  }
  if (high != 0) {
    const int k = std::countr_zero(high);
    high &= high - 1;
    return 64 + k;
  }
  return -1;
}

// "$", the address, the fields and "*hh" (either case), with any CR and LF after it.
int frame(const char* text, int length, int options, Sentence* s) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  if (length > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
  if (length < 2 || text[0] != '$') return NMEA_READ_MALFORMED;
  const bool starred = length >= 4 && text[length - 3] == '*';
  if (!starred && (options & NMEA_READ_LENIENT) == 0) return NMEA_READ_BAD_CHECKSUM;  // none
  const char* body = text + 1;
  const int n = (starred ? length - 3 : length) - 1;
  nmea::detail::BodyScan scan = nmea::detail::scan_body(body, n);
  if (starred) {
    const int high = hex_value(text[length - 2]);
    const int low = hex_value(text[length - 1]);
    if (high < 0 || low < 0 || scan.crc != static_cast<unsigned>(high * 16 + low)) {
      return NMEA_READ_BAD_CHECKSUM;
    }
  }
  if (scan.dollar) return NMEA_READ_MALFORMED;  // cut short by the next sentence
  const int first_comma = take_comma(scan.low_commas, scan.high_commas);
  const int address_length = first_comma >= 0 ? first_comma : n;
  for (int i = 0; i < address_length; ++i) {
    if (!is_upper_or_digit(body[i])) return NMEA_READ_MALFORMED;
  }
  if (address_length != 5 || body[0] == 'P') return NMEA_READ_UNKNOWN_KIND;  // "P": proprietary
  *s = {body, n, address_length + 1, scan.low_commas, scan.high_commas};
  return NMEA_READ_OK;
}

// The three letters of a kind as one number, to switch on.
constexpr unsigned kind_code(const char* kind) {
  const auto letter = [kind](int i) { return static_cast<unsigned char>(kind[i]); };
  return letter(0) << 16 | letter(1) << 8 | letter(2);
}

bool is_kind(const Sentence& s, const char* kind) { return kind_code(s.kind()) == kind_code(kind); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(const char* p, const char* end) {
  return p < end && std::all_of(p, end, [](char c) { return is_digit(c); });
}

int two_digits(const char* p) { return 10 * (p[0] - '0') + (p[1] - '0'); }

// Takes the fields of a sentence in order and stores the non-empty ones into a record,
// setting their bits in `present`; a field that cannot be read makes the sentence
// malformed. Fields past the last are empty, like the trailing fields older receivers leave
// out.
class FieldReader {
 public:
  explicit FieldReader(const Sentence& s)
      : body_(s.body),
        at_(s.fields),
        end_(s.length),
        low_commas_(s.low_commas),
        high_commas_(s.high_commas) {}
  int present() const { return present_; }
  void mark(int bit) { present_ |= bit; }
  // Stores the bits of the fields read; the result of the sentence.
  int finish(int* present) const {
    *present = present_;
    return ok_ ? NMEA_READ_OK : NMEA_READ_MALFORMED;
  }

  // The commas found by the frame mark where each field ends.
  Field next() {
    if (at_ >= end_) return {"", 0};
    const int comma = take_comma(low_commas_, high_commas_);
    const int stop = comma >= 0 ? comma : end_;
    const Field f = {body_ + at_, stop - at_};
    at_ = stop + 1;
    return f;
  }
  // Whether a field follows those read, if only an empty one.
  bool more() const { return at_ <= end_; }
  void skip(int fields) {
    for (int i = 0; i < fields; ++i) next();
  }

  void integer(int bit, int* target) {
    const Field f = next();
    if (f.empty()) return;
    if (!nmea::detail::parse_integer_field(f.text, f.text + f.length, target)) return fail();
    present_ |= bit;
  }
  void real(int bit, double* target) {
    const Field f = next();
    if (f.empty()) return;
    if (!nmea::detail::parse_decimal_field(f.text, f.text + f.length, target)) return fail();
    present_ |= bit;
  }
  // One of two letters `a` and `b`; any letter where `a` is 0.
  void letter(int bit, char* target, char a = 0, char b = 0) {
    const Field f = next();
    if (f.empty()) return;
    const char c = f.text[0];
    const bool known = a != 0 ? (c == a || c == (b != 0 ? b : a)) : (c >= 'A' && c <= 'Z');
    if (f.length != 1 || !known) return fail();
    *target = f.text[0];
    present_ |= bit;
  }
  // A value and the hemisphere letter after it; both or neither.
  void coordinate(int bit, double* value, char* hemisphere, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty() && letter.empty()) return;
    const char h = letter.length == 1 ? letter.text[0] : 0;
    if (!nmea::detail::parse_decimal_field(number.text, number.text + number.length, value) ||
        (h != positive && h != negative)) {
      return fail();
    }
    *hemisphere = h;
    present_ |= bit;
  }
  // hhmmss with no fraction or any number of fractional digits, of which two are kept.
  void time(int bit, nmea_time* t) {
    const Field f = next();
    if (f.empty()) return;
    const char* end = f.text + f.length;
    const bool fraction = f.length > 6 && f.text[6] == '.';
    if (f.length < 6 || !all_digits(f.text, f.text + 6) ||
        (f.length > 6 && !(fraction && (f.length == 7 || all_digits(f.text + 7, end))))) {
      return fail();
    }
    const int hour = two_digits(f.text), minute = two_digits(f.text + 2);
    const int second = two_digits(f.text + 4);
    if (hour > 23 || minute > 59 || second > 60) return fail();
    const int tenths = f.length > 7 ? f.text[7] - '0' : 0;
    const int hundredths = f.length > 8 ? f.text[8] - '0' : 0;
    t->hour = hour;
    t->minute = minute;
    t->second = second;
    t->hundredths = 10 * tenths + hundredths;
    present_ |= bit;
  }
  // ddmmyy; two-digit years are 2000 to 2099.
  void date(int bit, nmea_time* t) {
    const Field f = next();
    if (f.empty()) return;
    if (f.length != 6 || !all_digits(f.text, f.text + 6)) return fail();
    const int day = two_digits(f.text), month = two_digits(f.text + 2);
    const int year = two_digits(f.text + 4);
    if (day < 1 || day > 31 || month < 1 || month > 12) return fail();
    t->day = day;
    t->month = month - 1;
    t->year = year + 100;
    present_ |= bit;
  }

 private:
  void fail() { ok_ = false; }
  const char* body_;
  int at_;
  int end_;
  std::uint64_t low_commas_;
  std::uint64_t high_commas_;
  int present_ = 0;
  bool ok_ = true;
};

int read_gga(const Sentence& s, nmea_gpgga* r) {
  nmea::detail::reset_GPGGA(r);
  FieldReader f(s);
  f.time(NMEA_GGA_TIME, &r->utc);
  f.coordinate(NMEA_GGA_LATITUDE, &r->latitude, &r->lat_hemisphere, 'N', 'S');
  f.coordinate(NMEA_GGA_LONGITUDE, &r->longitude, &r->lon_hemisphere, 'E', 'W');
  f.integer(NMEA_GGA_FIX_QUALITY, &r->fix_quality);
  f.integer(NMEA_GGA_SATS_IN_USE, &r->sats_in_use);
  f.real(NMEA_GGA_HDOP, &r->hdop);
  f.real(NMEA_GGA_ALTITUDE, &r->altitude);
  f.letter(0, &r->altitude_unit);
  f.real(NMEA_GGA_GEOID_SEPARATION, &r->geoid_separation);
  f.letter(0, &r->geoid_separation_unit);
  f.real(NMEA_GGA_DIFFERENTIAL_AGE, &r->differential_age);
  f.integer(NMEA_GGA_DIFFERENTIAL_STATION, &r->differential_station);
  return f.finish(&r->present);
}

// $GPGSA,A,3,05,,17,,,,,,,,,,1.9,1.1,1.5 and NMEA 4.1's system ID after the DOPs.
int read_gsa(const Sentence& s, nmea_gpgsa* r) {
  nmea::detail::reset_GPGSA(r);
  FieldReader f(s);
  f.letter(NMEA_GSA_SELECTION_MODE, &r->selection_mode, 'A', 'M');
  f.integer(NMEA_GSA_FIX_DIMENSION, &r->fix_dimension);
  if (f.more()) f.mark(NMEA_GSA_PRN);
  for (int i = 0; i < NMEA_MAX_SATELLITES; ++i) f.integer(0, &r->prn[i]);
  f.real(NMEA_GSA_PDOP, &r->pdop);
  f.real(NMEA_GSA_HDOP, &r->hdop);
  f.real(NMEA_GSA_VDOP, &r->vdop);
  f.integer(NMEA_GSA_SYSTEM_ID, &r->system_id);
  return f.finish(&r->present);
}

// $GPGSV,3,1,11, then prn,elevation,azimuth,snr up to four times, and NMEA 4.1's signal ID.
int read_gsv(const Sentence& s, nmea_gpgsv* r) {
  nmea::detail::reset_GPGSV(r);
  FieldReader f(s);
  f.integer(NMEA_GSV_SENTENCE_COUNT, &r->sentence_count);
  int index = 0;
  f.integer(NMEA_GSV_SENTENCE_INDEX, &index);
  r->sentence_index = index - 1;
  f.integer(NMEA_GSV_SATS_IN_VIEW, &r->sats_in_view);
  const int after_header = s.count() - 3;
  const int satellite_fields = after_header - (after_header % 4 == 1);  // less a signal ID
  for (int j = 0; j < NMEA_SATS_PER_GSV && 4 * j < satellite_fields; ++j) {
    nmea_satellite& sat = r->sats[j];
    f.integer(NMEA_GSV_SATELLITE(j), &sat.prn);
    if ((f.present() & NMEA_GSV_SATELLITE(j)) == 0) {
      f.skip(3);  // no satellite in this place
      continue;
    }
    f.integer(0, &sat.elevation);
    f.integer(0, &sat.azimuth);
    f.integer(0, &sat.snr);  // empty: not tracked
  }
  return f.finish(&r->present);
}

// $GPRMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,k.k,c.c,ddmmyy,v.v,a and, from NMEA 2.3, the mode,
// from 4.1 the navigational status.
int read_rmc(const Sentence& s, nmea_gprmc* r) {
  nmea::detail::reset_GPRMC(r);
  FieldReader f(s);
  f.time(NMEA_RMC_TIME, &r->utc);
  f.letter(NMEA_RMC_STATUS, &r->status, 'A', 'V');
  f.coordinate(NMEA_RMC_LATITUDE, &r->latitude, &r->lat_hemisphere, 'N', 'S');
  f.coordinate(NMEA_RMC_LONGITUDE, &r->longitude, &r->lon_hemisphere, 'E', 'W');
  f.real(NMEA_RMC_SPEED, &r->speed_knots);
  f.real(NMEA_RMC_COURSE, &r->course);
  f.date(NMEA_RMC_DATE, &r->utc);
  f.coordinate(NMEA_RMC_VARIATION, &r->magnetic_variation, &r->variation_hemisphere, 'E', 'W');
  f.letter(NMEA_RMC_MODE, &r->mode_indicator);
  return f.finish(&r->present);
}

// $GPVTG,t.t,T,m.m,M,n.n,N,k.k,K and the mode of NMEA 2.3; or NMEA 2.0's $GPVTG,t.t,m.m,n.n,k.k.
int read_vtg(const Sentence& s, nmea_gpvtg* r) {
  nmea::detail::reset_GPVTG(r);
  FieldReader f(s);
  if (s.count() == 4) {
    f.real(NMEA_VTG_COURSE_TRUE, &r->course_true);
    f.real(NMEA_VTG_COURSE_MAGNETIC, &r->course_magnetic);
    f.real(NMEA_VTG_SPEED_KNOTS, &r->speed_knots);
    f.real(NMEA_VTG_SPEED_KMH, &r->speed_kmh);
  } else {
    f.real(NMEA_VTG_COURSE_TRUE, &r->course_true);
    f.letter(0, &r->course_true_tag, 'T');
    f.real(NMEA_VTG_COURSE_MAGNETIC, &r->course_magnetic);
    f.letter(0, &r->course_magnetic_tag, 'M');
    f.real(NMEA_VTG_SPEED_KNOTS, &r->speed_knots);
    f.letter(0, &r->speed_knots_tag, 'N');
    f.real(NMEA_VTG_SPEED_KMH, &r->speed_kmh);
    f.letter(0, &r->speed_kmh_tag, 'K');
    f.letter(0, &r->mode_indicator);
  }
  return f.finish(&r->present);
}

// Reads one kind: frame, check the kind, read the fields.
template <typename Record>
int read_kind(const char* text, int length, int options, const char* kind,
              int (*read)(const Sentence&, Record*), Record* r) {
  Sentence s;
  const int framed = frame(text, length, options, &s);
  if (framed != NMEA_READ_OK) return framed;
  return is_kind(s, kind) ? read(s, r) : NMEA_READ_UNKNOWN_KIND;
}

double signed_by(double value, char hemisphere, char negative) {
  return hemisphere == negative ? -value : value;
}

// ---- Satellites ----

// Families of PRN numbers that receivers give the constellations (NMEA 4.0 and earlier):
// GPS, SBAS, GLONASS, QZSS, BeiDou, Galileo, anything else.
int prn_family(int prn) {
  if (prn <= 32) return 0;
  if (prn <= 64) return 1;
  if (prn <= 96) return 2;
  if (prn >= 193 && prn <= 200) return 3;
  if (prn >= 201 && prn <= 264) return 4;
  if (prn >= 301 && prn <= 336) return 5;
  return 6;
}

bool lists(const nmea_gpgsa* r, int prn) {
  return std::find(r->prn, r->prn + NMEA_MAX_SATELLITES, prn) != r->prn + NMEA_MAX_SATELLITES;
}

int filled_slots(const nmea_info* info) {
  return std::clamp(info->sats_in_view, 0, NMEA_MAX_SATELLITES);
}

int slot_of(const nmea_info* info, int prn, int from, int to) {
  for (int k = from; k < to; ++k) {
    if (info->sats[k].prn == prn) return k;
  }
  return -1;
}

// A slot past the satellites in view for a used satellite that no GSV has listed yet: an
// empty one, else one of an earlier round that this GSA does not list.
int waiting_slot(const nmea_info* info, const nmea_gpgsa* r) {
  for (int k = NMEA_MAX_SATELLITES - 1; k >= filled_slots(info); --k) {
    if (info->sats[k].prn == 0) return k;
  }
  for (int k = NMEA_MAX_SATELLITES - 1; k >= filled_slots(info); --k) {
    if (!lists(r, info->sats[k].prn)) return k;
  }
  return -1;
}

// Puts a satellite of a GSV page into `slot`. An entry of the same PRN further on (left from
// the round before, or added by GSA) moves here first, so that its used_in_fix stays; a used
// entry that `slot` held moves back, for a later page that may list it.
void place(nmea_info* info, int slot, const nmea_satellite& sat) {
  nmea_satellite* sats = info->sats;
  const int earlier = slot_of(info, sat.prn, slot, NMEA_MAX_SATELLITES);
  if (earlier < 0 && sats[slot].used_in_fix != 0) {
    for (int k = NMEA_MAX_SATELLITES - 1; k > slot; --k) {
      if (sats[k].used_in_fix == 0) {
        std::swap(sats[slot], sats[k]);
        break;
      }
    }
  }
  const int used = earlier >= 0 ? sats[earlier].used_in_fix : 0;
  if (earlier > slot) std::swap(sats[slot], sats[earlier]);
  sats[slot] = {sat.prn, used, sat.elevation, sat.azimuth, sat.snr};
}

}  // namespace

int nmea_parse_GPGGA(const char* text, int length, nmea_gpgga* r, int options) {
  return read_kind(text, length, options, "GGA", read_gga, r);
}
int nmea_parse_GPGSA(const char* text, int length, nmea_gpgsa* r, int options) {
  return read_kind(text, length, options, "GSA", read_gsa, r);
}
int nmea_parse_GPGSV(const char* text, int length, nmea_gpgsv* r, int options) {
  return read_kind(text, length, options, "GSV", read_gsv, r);
}
int nmea_parse_GPRMC(const char* text, int length, nmea_gprmc* r, int options) {
  return read_kind(text, length, options, "RMC", read_rmc, r);
}
int nmea_parse_GPVTG(const char* text, int length, nmea_gpvtg* r, int options) {
  return read_kind(text, length, options, "VTG", read_vtg, r);
}

void nmea_GPGGA2info(const nmea_gpgga* r, nmea_info* info) {
  const int p = r->present;
  if (p & NMEA_GGA_TIME) {
    info->utc.hour = r->utc.hour;
    info->utc.minute = r->utc.minute;
    info->utc.second = r->utc.second;
    info->utc.hundredths = r->utc.hundredths;
  }
  if (p & NMEA_GGA_FIX_QUALITY) info->fix_quality = r->fix_quality;
  const bool placeholders = (p & NMEA_GGA_FIX_QUALITY) && r->fix_quality == 0;
  if (!placeholders) {
    if (p & NMEA_GGA_LATITUDE) info->latitude = signed_by(r->latitude, r->lat_hemisphere, 'S');
    if (p & NMEA_GGA_LONGITUDE) info->longitude = signed_by(r->longitude, r->lon_hemisphere, 'W');
    if (p & NMEA_GGA_ALTITUDE) info->altitude = r->altitude;
  }
  if (p & NMEA_GGA_SATS_IN_USE) info->sats_in_use = r->sats_in_use;
  if (p & NMEA_GGA_HDOP) info->hdop = r->hdop;
  info->mask |= NMEA_MASK_GPGGA;
}

void nmea_GPGSA2info(const nmea_gpgsa* r, nmea_info* info) {
  const int p = r->present;
  if (p & NMEA_GSA_FIX_DIMENSION) info->fix_dimension = r->fix_dimension;
  if (p & NMEA_GSA_PDOP) info->pdop = r->pdop;
  if (p & NMEA_GSA_HDOP) info->hdop = r->hdop;
  if (p & NMEA_GSA_VDOP) info->vdop = r->vdop;
  if (p & NMEA_GSA_PRN) {
    // A receiver may send one GSA per constellation: each speaks for the families of
    // the PRNs it lists, or for all satellites when there is no fix.
    unsigned families = 0;
    int listed = 0;
    bool ambiguous = false;  // Galileo or BeiDou in the PRN ranges of GPS and GLONASS
    for (const int prn : r->prn) {
      if (prn == 0) continue;
      families |= 1u << prn_family(prn);
      ambiguous = ambiguous || ((p & NMEA_GSA_SYSTEM_ID) && r->system_id >= 3 && prn <= 96);
      ++listed;
    }
    if (ambiguous) {
      info->mask |= NMEA_MASK_GPGSA;
      return;
    }
    const bool no_fix = (p & NMEA_GSA_FIX_DIMENSION) && r->fix_dimension <= 1;
    if (listed > 0 || no_fix) {  // else it speaks for no constellation
      for (nmea_satellite& s : info->sats) {
        if (s.prn != 0 && (no_fix || (families & (1u << prn_family(s.prn))) != 0)) {
          s.used_in_fix = lists(r, s.prn);
        }
      }
      // Used satellites not yet in view wait past the satellites in view for the GSV that
      // lists them.
      for (const int prn : r->prn) {
        if (prn == 0 || slot_of(info, prn, 0, NMEA_MAX_SATELLITES) >= 0) continue;
        const int slot = waiting_slot(info, r);
        if (slot >= 0) info->sats[slot] = {prn, 1, 0, 0, 0};
      }
    }
    if ((info->mask & NMEA_MASK_GPGGA) == 0) info->sats_in_use = listed;
  }
  info->mask |= NMEA_MASK_GPGSA;
}

void nmea_GPGSV2info(const nmea_gpgsv* r, nmea_info* info) {
  const int p = r->present;
  const int needed = NMEA_GSV_SENTENCE_INDEX | NMEA_GSV_SATS_IN_VIEW;
  if ((p & needed) == needed && r->sentence_index >= 0) {
    const int in_set = std::max(r->sats_in_view, 0);
    if (r->sentence_index == 0) {
      // A first page restarts the list when its first satellite is in it already (the
      // next round), and continues it with another constellation of the same round.
      const int first = (p & NMEA_GSV_SATELLITE(0)) ? r->sats[0].prn : 0;
      const bool next_round =
          (info->mask & NMEA_MASK_GPGSV) == 0 || slot_of(info, first, 0, filled_slots(info)) >= 0;
      if (next_round) info->sats_in_view = 0;
      info->sats_in_view += in_set;
    }
    const long long base = static_cast<long long>(info->sats_in_view) - in_set;
    for (int j = 0; j < NMEA_SATS_PER_GSV; ++j) {
      const long long slot = base + 4LL * r->sentence_index + j;
      if ((p & NMEA_GSV_SATELLITE(j)) && slot >= 0 && slot < NMEA_MAX_SATELLITES) {
        place(info, static_cast<int>(slot), r->sats[j]);
      }
    }
  }
  info->mask |= NMEA_MASK_GPGSV;
}

void nmea_GPRMC2info(const nmea_gprmc* r, nmea_info* info) {
  const int p = r->present;
  if (p & NMEA_RMC_TIME) {
    info->utc.hour = r->utc.hour;
    info->utc.minute = r->utc.minute;
    info->utc.second = r->utc.second;
    info->utc.hundredths = r->utc.hundredths;
  }
  if (p & NMEA_RMC_DATE) {
    info->utc.day = r->utc.day;
    info->utc.month = r->utc.month;
    info->utc.year = r->utc.year;
  }
  if ((p & NMEA_RMC_STATUS) && r->status == 'V') info->fix_quality = 0;
  if ((p & NMEA_RMC_STATUS) && r->status == 'A') {
    if (info->fix_quality <= 0) info->fix_quality = 1;
    if (p & NMEA_RMC_LATITUDE) info->latitude = signed_by(r->latitude, r->lat_hemisphere, 'S');
    if (p & NMEA_RMC_LONGITUDE) info->longitude = signed_by(r->longitude, r->lon_hemisphere, 'W');
    if (p & NMEA_RMC_SPEED) info->speed_kmh = r->speed_knots * NMEA_KMH_PER_KNOT;
    if (p & NMEA_RMC_COURSE) info->course = r->course;
    if (p & NMEA_RMC_VARIATION) {
      info->magnetic_variation = signed_by(r->magnetic_variation, r->variation_hemisphere, 'W');
    }
  }
  info->mask |= NMEA_MASK_GPRMC;
}

void nmea_GPVTG2info(const nmea_gpvtg* r, nmea_info* info) {
  const int p = r->present;
  if (r->mode_indicator != 'N') {
    if (p & NMEA_VTG_COURSE_TRUE) info->course = r->course_true;
    if (p & NMEA_VTG_SPEED_KMH) {
      info->speed_kmh = r->speed_kmh;
    } else if (p & NMEA_VTG_SPEED_KNOTS) {
      info->speed_kmh = r->speed_knots * NMEA_KMH_PER_KNOT;
    }
  }
  info->mask |= NMEA_MASK_GPVTG;
}

namespace {

template <typename Record>
int read_and_merge(const Sentence& s, nmea_info* info, int (*read)(const Sentence&, Record*),
                   void (*merge)(const Record*, nmea_info*)) {
  Record r;
  const int result = read(s, &r);
  if (result == NMEA_READ_OK) merge(&r, info);
  return result;
}

}  // namespace

int nmea_parse(const char* text, int length, nmea_info* info, int options) {
  Sentence s;
  const int framed = frame(text, length, options, &s);
  if (framed != NMEA_READ_OK) return framed;
  switch (kind_code(s.kind())) {
    case kind_code("GGA"): return read_and_merge(s, info, read_gga, nmea_GPGGA2info);
    case kind_code("GSA"): return read_and_merge(s, info, read_gsa, nmea_GPGSA2info);
    case kind_code("GSV"): return read_and_merge(s, info, read_gsv, nmea_GPGSV2info);
    case kind_code("RMC"): return read_and_merge(s, info, read_rmc, nmea_GPRMC2info);
    case kind_code("VTG"): return read_and_merge(s, info, read_vtg, nmea_GPVTG2info);
    default: return NMEA_READ_UNKNOWN_KIND;
  }
}

int nmea_parse_text(const char* text, int length, nmea_info* info, int options) {
  int merged = 0;
  const char* const end = text + std::max(length, 0);
  const auto find = [end](const char* from, char c) {
    const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return at != nullptr ? static_cast<const char*>(at) : end;
  };
  for (const char* p = find(text, '$'); p < end;) {
    // A sentence runs to its line's end, or to a "$" that cuts it short; the frame refuses
    // a "$" inside, so the search for one waits for a line that fails.
    const char* stop = find(p + 1, '\n');
    int result = nmea_parse(p, static_cast<int>(stop - p), info, options);
    if (result != NMEA_READ_OK) {
      if (const void* next = std::memchr(p + 1, '$', static_cast<std::size_t>(stop - p - 1))) {
        stop = static_cast<const char*>(next);
        result = nmea_parse(p, static_cast<int>(stop - p), info, options);
      }
    }
    merged += result == NMEA_READ_OK;
    if (stop == end) break;
    // The next line usually starts with its "$": no search for it.
    const char* after = *stop == '$' ? stop : stop + 1;
    p = after < end && *after == '$' ? after : find(after, '$');
  }
  return merged;
}

void nmea_reader_init(nmea_reader* reader, int options) {
  std::memset(reader, 0, sizeof *reader);
  reader->options = options;
  reader->length = -1;
}

namespace {

constexpr int kDropping = NMEA_READ_MAX + 1;  // `length` of a sentence that overflowed

void count(nmea_reader* reader, int result) {
  switch (result) {
    case NMEA_READ_OK: ++reader->accepted; break;
    case NMEA_READ_BAD_CHECKSUM: ++reader->bad_checksum; break;
    case NMEA_READ_UNKNOWN_KIND: ++reader->unknown_kind; break;
    case NMEA_READ_TOO_LONG: ++reader->too_long; break;
    default: ++reader->malformed; break;
  }
}

// The sentence framed so far ends: cut short by a "$", or complete at LF.
void end_sentence(nmea_reader* reader, nmea_info* info, bool complete) {
  if (reader->length == kDropping) {
    ++reader->too_long;
  } else if (!complete) {
    ++reader->malformed;
  } else {
    count(reader, nmea_parse(reader->buffer, reader->length, info, reader->options));
  }
  reader->length = -1;
}

}  // namespace

int nmea_reader_feed(nmea_reader* reader, const char* bytes, int length, nmea_info* info) {
  const int before = reader->accepted;
  for (int i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (c == '$') {
      if (reader->length >= 0) end_sentence(reader, info, false);
      reader->buffer[0] = '$';
      reader->length = 1;
    } else if (reader->length < 0 || c == '\r') {
      // Noise between sentences; CR of line ends (some receivers send two).
    } else if (c == '\n') {
      end_sentence(reader, info, true);
    } else if (reader->length < NMEA_READ_MAX) {
      reader->buffer[reader->length++] = c;
    } else {
      reader->length = kDropping;
    }
  }
  return reader->accepted - before;
}
