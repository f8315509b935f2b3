// What the writers from nmea_gnss (nmea_write) share: the versions' tables, the context of one
// write (talker, fix, precision, bound), the sentences of one kind, and the fields the kinds
// have in common.
#ifndef NMEAKIT_OUTPUT_WRITE_CONTEXT_H
#define NMEAKIT_OUTPUT_WRITE_CONTEXT_H

#include <nmea/gnss.h>
#include <nmea/write.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/portability.h"
#include "engine/write/sentence_fields.h"
#include "engine/write/sentence_writer.h"
#include "state/numbering.h"

namespace nmea::detail {

// ---- The versions ----

// How a version writes one constellation's satellites; their numbers come from the table of
// numbers (state/numbering.h).
struct VersionSystem {
  char talker[3];           // of its GSV sets, and of fix sentences when it alone is used
  unsigned char system_id;  // its GSA's system ID; 0 for none
  unsigned char group;      // the NMEA_SYSTEM_ whose GSV sets and GSA it goes in; UNKNOWN for
                            // a constellation the version has no words for
};

struct Version {
  int version;
  unsigned written;                     // its Written bit (state/numbering.h)
  bool ids;                             // system and signal IDs, and the navigational status
  int mode_letters;                     // GNS's, one per constellation from GPS on; 0: no GNS
  VersionSystem systems[NMEA_SYSTEMS];  // by NMEA_SYSTEM_
};

// SBAS goes with GPS in every version. 2.3 names GPS and GLONASS alone: the others' satellites
// count in the fix (under GN) but are not listed.
inline constexpr Version kVersions[] = {
    {NMEA_VERSION_4_11,
     kIn411,
     true,
     6,
     {{"", 0, NMEA_SYSTEM_UNKNOWN},
      {"GP", 1, NMEA_SYSTEM_GPS},
      {"GL", 2, NMEA_SYSTEM_GLONASS},
      {"GA", 3, NMEA_SYSTEM_GALILEO},
      {"GB", 4, NMEA_SYSTEM_BEIDOU},
      {"GQ", 5, NMEA_SYSTEM_QZSS},
      {"GI", 6, NMEA_SYSTEM_NAVIC},
      {"GP", 1, NMEA_SYSTEM_GPS}}},
    {NMEA_VERSION_4_10,
     kIn410,
     true,
     4,
     {{"", 0, NMEA_SYSTEM_UNKNOWN},
      {"GP", 1, NMEA_SYSTEM_GPS},
      {"GL", 2, NMEA_SYSTEM_GLONASS},
      {"GA", 3, NMEA_SYSTEM_GALILEO},
      {"GB", 4, NMEA_SYSTEM_BEIDOU},  // as u-blox's 4.10 firmware, which gpsd reads
      {"GP", 1, NMEA_SYSTEM_GPS},     // QZSS among GPS's numbers, 193 on
      {"GI", 6, NMEA_SYSTEM_NAVIC},
      {"GP", 1, NMEA_SYSTEM_GPS}}},
    {NMEA_VERSION_2_3,
     kIn23,
     false,
     0,
     {{"", 0, NMEA_SYSTEM_UNKNOWN},
      {"GP", 0, NMEA_SYSTEM_GPS},
      {"GL", 0, NMEA_SYSTEM_GLONASS},
      {"GN", 0, NMEA_SYSTEM_UNKNOWN},
      {"GN", 0, NMEA_SYSTEM_UNKNOWN},
      {"GN", 0, NMEA_SYSTEM_UNKNOWN},
      {"GN", 0, NMEA_SYSTEM_UNKNOWN},
      {"GP", 0, NMEA_SYSTEM_GPS}}},
};

// ---- One write ----

// How one entry of the state is written: its group (UNKNOWN where it is not written) and its
// number in GSV and GSA.
struct WrittenEntry {
  unsigned char group;
  short number;
};

// The text of fields that several sentences of one write repeat (the time in six kinds, the
// position in four, the dilutions in each GSA), written once and copied: 10% of nmea_write's
// instructions for the four-constellation state (18,123 before, 16,356 after, callgrind).
struct RepeatedText {
  char bytes[48];
  int length;  // -1 where the value cannot be written: the sentences that need it are refused
  std::uint32_t xor_bytes;
};

// What every sentence of one write needs, worked out once.
struct WriteContext {
  const nmea_gnss* g;
  const Version* version;
  int decimals;      // of the minutes of coordinates, 4 to 7
  bool precise;      // more than 4: altitudes with 3 decimals
  int longest;       // bytes of a sentence with its CR LF
  int quality;       // of the fix, 0 to 8; 0 none
  char mode;         // its mode letter: N, A, D, P, R, F, E, M or S
  char talker[3];    // of GGA, GNS, GLL, RMC, VTG, ZDA, GST, HDT and TXT
  unsigned used;     // bits (1 << NMEA_SYSTEM_) of the groups with satellites used
  unsigned in_view;  // bits of the groups with satellites
  nmea_write_report* report;
  int count;                                       // entries of the state
  WrittenEntry entries[NMEA_GNSS_MAX_SATELLITES];  // worked out once: GSA and GSV look often
  // The first entry of each entry's satellite (the same system and number, on any signal):
  // where GSA, GSV and the count of satellites used compared each entry with those before it,
  // nmea_write took 1,300 instructions more for the four-constellation state.
  unsigned char first_of[NMEA_GNSS_MAX_SATELLITES];
  RepeatedText time;      // ",hhmmss.ss" where the state holds a time
  RepeatedText position;  // ",ddmm.mmmm,N,dddmm.mmmm,E" where positioned()
  RepeatedText dops;      // ",p.pp,h.hh,v.vv", each empty where unknown
};

// The context of writing `g` with `options` (null for the defaults), reporting to `report`
// (which may be null).
WriteContext context_of(const nmea_gnss* g, const nmea_write_options* options,
                        nmea_write_report* report);

// The entries of the state, within its array.
inline int entry_count(const nmea_gnss* g) {
  const int n = g->satellite_count;
  return n < 0 ? 0 : n > NMEA_GNSS_MAX_SATELLITES ? NMEA_GNSS_MAX_SATELLITES : n;
}

// How version `v` writes entry `s`: all zero where it has no number for it.
WrittenEntry written_entry(const Version& v, const nmea_gnss_satellite& s);

// The satellites used, as GGA or GNS gave them, else those the entries mark used (each
// once, whatever its signals); -1 where the state holds neither. In 2.3, at most 12.
int satellites_used(const WriteContext& o);
int satellites_used_of(const WriteContext& o);  // without the bound

// An angle in degrees as written at `Precision` decimals: in [0, 360), and 0 where it would
// round to 360 (359.996 is written 0.00). An angle of a turn either side, -360 to 720, is
// brought into the turn; one past that is no angle (NaN: the sentence is refused).
template <int Precision>
inline double written_angle(double degrees) {
  if (degrees < 0 && degrees > -360) degrees += 360;
  if (degrees >= 360 && degrees < 720) degrees -= 360;
  if (!(degrees >= 0 && degrees < 360)) return std::numeric_limits<double>::quiet_NaN();
  constexpr double kRoundsToATurn = 360 - 0.5 / static_cast<double>(pow10(Precision));
  return degrees >= kRoundsToATurn ? 0.0 : degrees;
}

// RMC's and GNS's navigational status (4.10 on): the state's, else V (none given).
inline char nav_status_of(const WriteContext& o) {
  const char c = o.g->nav_status;
  return (o.g->present & NMEA_HAS_NAV_STATUS) && c >= 'A' && c <= 'Z' ? c : 'V';
}

// Whether the state holds all of `bits`.
inline bool holds(const WriteContext& o, unsigned long long bits) {
  return (o.g->present & bits) == bits;
}

// The sentences of one kind: each is written whole or left out, and the report says which.
class KindOutput {
 public:
  KindOutput(const WriteContext& o, int kind, char* area, int capacity)
      : o_(o),
        bit_(NMEA_WRITE_KIND(kind)),
        area_(area),
        capacity_(area != nullptr ? capacity : 0) {}

  // Writes one sentence by `layout` (a callable over a BodyWriter, as write_sentence takes),
  // after the sentences before it; nothing once one did not fit.
  template <typename Layout>
  void sentence(const Layout& layout) {
    if (full_) return;
    note(write_bounded_sentence(area_ + count_, capacity_ - count_, o_.longest, layout));
  }
  // Takes what writing a sentence came to.
  void note(int result) {
    if (result >= 0) {
      count_ += result;
      ++sentences_;
    } else if (result == kTooLong) {
      refused_ = true;
    } else {
      full_ = true;
    }
  }
  bool full() const { return full_; }
  // Leaves out a sentence that no field can hold.
  void refuse() { refused_ = true; }

  // The bytes written, after reporting.
  int finish() const {
    if (nmea_write_report* r = o_.report) {
      r->sentences += sentences_;
      if (refused_) r->refused |= bit_;
      if (full_) r->no_room |= bit_;
      if (!refused_ && !full_) r->written |= bit_;
    }
    return count_;
  }

 private:
  const WriteContext& o_;
  int bit_;
  char* area_;
  int capacity_;
  int count_ = 0;
  int sentences_ = 0;
  bool refused_ = false;
  bool full_ = false;
};

// A public writer of one kind: `write` with the context of `options` and `report`.
int write_kind(char* area, int capacity, const nmea_gnss* g, const nmea_write_options* options,
               nmea_write_report* report, int (*write)(char*, int, const WriteContext&));

// ---- Fields ----

// "$", a talker and a kind.
template <BodyWriter Writer>
NMEA_FIELD void put_address(Writer& w, const char* talker, const char (&kind)[4]) {
  if (char* at = w.reserve(6)) {
    at[0] = '$';
    at[1] = talker[0];
    at[2] = talker[1];
    std::memcpy(at + 3, kind, 3);
    w.add_to_checksum(static_cast<unsigned char>(talker[0]) ^
                      static_cast<unsigned char>(talker[1]) ^ xor_of(kind) ^ '$');
  }
}

// A sentence's start ("$" or "!") and its address: a talker and a kind, or a maker's address
// after an empty talker.
template <BodyWriter Writer>
NMEA_FIELD void put_start(Writer& w, char start, const char* talker, const char* kind) {
  w.put(start);
  for (; *talker != '\0'; ++talker) w.put(*talker);
  for (; *kind != '\0'; ++kind) w.put(*kind);
}

// A field of text: the bytes of `text` up to its NUL.
template <BodyWriter Writer>
NMEA_FIELD void put_text_field(Writer& w, const char* text) {
  w.put(',');
  for (; *text != '\0'; ++text) w.put(*text);
}

// An empty field.
template <BodyWriter Writer>
NMEA_FIELD void put_empty(Writer& w) {
  w.put(',');
}

// `width` digits of `value` (below 10^width), two at a time, after `lead` where it is not 0.
template <BodyWriter Writer>
NMEA_FIELD void put_digits(Writer& w, std::uint64_t value, int width, char lead = 0) {
  if (lead != 0) w.put(lead);
  char* at = w.reserve(width);
  if (at == nullptr) return;
  w.add_to_checksum(write_digits64_ending_at(at + width, value, width));
}

// A field of a value with `Precision` decimals where `known`, else empty; a value that is not
// finite refuses the sentence.
template <int Precision, BodyWriter Writer>
NMEA_FIELD void put_real_or_empty(Writer& w, bool known, double value) {
  if (!known) return put_empty(w);
  if (!std::isfinite(value)) return w.fail();
  put_real_field<1, Precision>(w, value);
}

// A field of a whole number of at least `Width` digits where `known`, else empty.
template <int Width, BodyWriter Writer>
NMEA_FIELD void put_int_or_empty(Writer& w, bool known, int value) {
  if (!known) return put_empty(w);
  put_int_field<Width>(w, value);
}

// A field of one letter where `c` is one, else empty.
template <BodyWriter Writer>
NMEA_FIELD void put_letter_or_empty(Writer& w, char c) {
  if (c == 0) return put_empty(w);
  if (c < 'A' || c > 'Z') return w.fail();
  put_char_field(w, c);
}

// ",hhmmss" and as many decimals of the second as the clock holds, where `known`.
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE void put_clock(Writer& w, bool known, const nmea_clock& t) {
  if (!known) return put_empty(w);
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60 ||
      t.millisecond < 0 || t.millisecond > 999 || t.digits < 0 || t.digits > 3) {
    return w.fail();
  }
  put_int_field<2>(w, t.hour);
  put_int_field<2, 0>(w, t.minute);
  put_int_field<2, 0>(w, t.second);
  switch (t.digits) {
    case 1: return put_int_field<1, '.'>(w, t.millisecond / 100);
    case 2: return put_int_field<2, '.'>(w, t.millisecond / 10);
    case 3: return put_int_field<3, '.'>(w, t.millisecond);
    default: return;
  }
}

// 10^Digits, as a type, so that its divisions are by constants.
template <int Digits>
struct Scale {
  static constexpr int digits = Digits;
  static constexpr std::uint64_t value = pow10(Digits);
};
struct RuntimeScale {
  int digits;
  std::uint64_t value;
};

// A latitude (`degree_digits` 2) or longitude (3) as ddmm.mmmm or dddmm.mmmm with `decimals`
// of the minutes, and its hemisphere letter, where `known`; two empty fields otherwise.
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE void put_coordinate(Writer& w, bool known, double degrees, int degree_digits,
                                       int decimals, char positive, char negative) {
  if (!known) {
    put_empty(w);
    return put_empty(w);
  }
  const double most = degree_digits == 2 ? 90 : 180;
  const double magnitude = std::fabs(degrees);
  if (!(magnitude <= most)) return w.fail();  // NaN too
  // The minutes' last decimal rounded once, from the degrees (half away from zero): carries
  // go into the degrees. Constant divisors for each count of decimals.
  const auto put = [&](auto scale) {
    const double scaled = magnitude * 60 * static_cast<double>(scale.value);
    auto total = static_cast<std::uint64_t>(scaled);
    total += scaled - static_cast<double>(total) >= 0.5;
    const auto per_degree = static_cast<std::uint32_t>(60 * scale.value);  // below 2^31
    const Divided degrees_and_minutes = divide64(total, per_degree);
    const std::uint32_t minutes = degrees_and_minutes.remainder;
    const auto unit = static_cast<std::uint32_t>(scale.value);
    put_digits(w, degrees_and_minutes.quotient * 100 + minutes / unit, degree_digits + 2, ',');
    put_digits(w, minutes % unit, scale.digits, '.');
  };
  if constexpr (NMEAKIT_SIZE_FIRST) {
    put(RuntimeScale{decimals, pow10(decimals)});  // one copy of the code
  } else {
    switch (decimals) {
      case 5: put(Scale<5>{}); break;
      case 6: put(Scale<6>{}); break;
      case 7: put(Scale<7>{}); break;
      default: put(Scale<4>{}); break;
    }
  }
  put_char_field(w, degrees < 0 ? negative : positive);
}

// Latitude and longitude, with the write's decimals.
template <BodyWriter Writer>
NMEA_ALWAYS_INLINE void put_coordinates(Writer& w, const WriteContext& o) {
  put_coordinate(w, true, o.g->latitude, 2, o.decimals, 'N', 'S');
  put_coordinate(w, true, o.g->longitude, 3, o.decimals, 'E', 'W');
}

// A copy of text written once.
template <BodyWriter Writer>
NMEA_FIELD void put_repeated(Writer& w, const RepeatedText& t) {
  if (t.length < 0) return w.fail();
  w.put(FieldText{t.bytes, t.length, t.xor_bytes});
}

// The time, where the state holds one.
template <BodyWriter Writer>
NMEA_FIELD void put_time(Writer& w, const WriteContext& o) {
  if (!holds(o, NMEA_HAS_TIME)) return put_empty(w);
  put_repeated(w, o.time);
}

// The position where `known`, else its four fields empty.
template <BodyWriter Writer>
NMEA_FIELD void put_position(Writer& w, const WriteContext& o, bool known) {
  if (known) return put_repeated(w, o.position);
  put_coordinate(w, false, 0, 2, 4, 'N', 'S');
  put_coordinate(w, false, 0, 3, 4, 'E', 'W');
}

// An altitude in metres (1 decimal, or 3 with more coordinate decimals), where `known`.
template <BodyWriter Writer>
NMEA_FIELD void put_metres(Writer& w, const WriteContext& o, bool known, double value) {
  if (o.precise) return put_real_or_empty<3>(w, known, value);
  put_real_or_empty<1>(w, known, value);
}

// The fix and its position are known: where there is no fix, the position fields are empty.
inline bool positioned(const WriteContext& o) {
  return o.quality > 0 && holds(o, NMEA_HAS_POSITION);
}

}  // namespace nmea::detail

#endif  // NMEAKIT_OUTPUT_WRITE_CONTEXT_H
