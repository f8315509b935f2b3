// Whole records compared field by field: a failure names each field that differs, with both
// values; the records of the first interface, of <nmea/sentences.h>, and nmea_gnss. Fields are
// compared byte for byte (so -0.0 differs from 0.0, and NaN equals itself), and then the whole
// record, padding included.
#ifndef NMEAKIT_TESTS_RECORDS_H
#define NMEAKIT_TESTS_RECORDS_H

#include <gtest/gtest.h>
#include <nmea/nmea.h>

#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>

namespace nmea_test {

// The fields of one comparison that differ, one line each.
class Differences {
 public:
  // Both values have one deduced type, so sizeof covers exactly the bytes of either. Meant for
  // plain values: a record passed here would have no way to be printed, and goes through its own
  // compare() instead.
  template <typename Value>
  void field(const std::string& name, const Value& got, const Value& want) {
    if (std::memcmp(&got, &want, sizeof got) == 0) return;
    std::ostringstream line;
    line << name << " is " << shown(got) << ", expected " << shown(want) << '\n';
    text_ += line.str();
  }
  // Takes a difference already put into words. The text is appended as it is, so the line must
  // bring its own newline.
  void note(const std::string& line) { text_ += line; }
  // Empty text is what same_record and same_values take for "no difference", so anything noted
  // makes them fail.
  const std::string& text() const { return text_; }

 private:
  // A stream would print the one-byte integers as characters, so they are turned into numbers
  // first. A plain char is shown in quotes when printable, else by its code: 'A' as itself, a zero
  // byte as "code 0".
  template <typename Value>
  static std::string shown(const Value& v) {
    std::ostringstream out;
    if constexpr (std::is_same_v<Value, unsigned char> || std::is_same_v<Value, signed char>) {
      out << static_cast<int>(v);
    } else if constexpr (std::is_same_v<Value, char>) {
      if (v >= 0x20 && v < 0x7f) {
        out << '\'' << v << '\'';
      } else {
        out << "code " << static_cast<int>(static_cast<unsigned char>(v));
      }
    } else {
      // 17 significant digits tell any two doubles apart. With the default of 6, 50.123456 and
      // 50.1234561 would both print as 50.1235 and the message would show two equal values.
      out.precision(17);
      out << v;
    }
    return out.str();
  }
  std::string text_;
};

// Relies on the names d, at, got and want in the function that uses it. `at` is the path so far
// with its dot, so "utc." and year are reported as "utc.year". It is undefined again after the
// last comparison.
#define NMEA_TEST_FIELD(member) d.field(at + #member, got.member, want.member)

// The compare() functions are overloads chosen by the record's type. One that is called from an
// ordinary function, as this is for nmea_info, must be declared above its caller.
inline void compare(Differences& d, const std::string& at, const nmea_time& got,
                    const nmea_time& want) {
  NMEA_TEST_FIELD(year);
  NMEA_TEST_FIELD(month);
  NMEA_TEST_FIELD(day);
  NMEA_TEST_FIELD(hour);
  NMEA_TEST_FIELD(minute);
  NMEA_TEST_FIELD(second);
  NMEA_TEST_FIELD(hundredths);
}

// Reached through compare_each, so a name reads like "sats[2].prn".
inline void compare(Differences& d, const std::string& at, const nmea_satellite& got,
                    const nmea_satellite& want) {
  NMEA_TEST_FIELD(prn);
  NMEA_TEST_FIELD(used_in_fix);
  NMEA_TEST_FIELD(elevation);
  NMEA_TEST_FIELD(azimuth);
  NMEA_TEST_FIELD(snr);
}

// N is deduced from both arrays, so arrays of different lengths do not compile. All N elements are
// compared, whatever count the record holds, so slots past that count must match as well.
template <typename Element, int N>
void compare_each(Differences& d, const std::string& at, const Element (&got)[N],
                  const Element (&want)[N]) {
  for (int i = 0; i < N; ++i) {
    const std::string name = at + "[" + std::to_string(i) + "]";
    if constexpr (std::is_arithmetic_v<Element>) {
      d.field(name, got[i], want[i]);
    } else {
      // Finds the overload for the element's type when the template is instantiated. Overloads
      // declared further down, such as that of nmea_gsv_satellite, are found too, because
      // Differences brings this namespace into the lookup.
      compare(d, name + ".", got[i], want[i]);
    }
  }
}

// The mask is compared like any other field and does not select what is checked: a value left in a
// field whose mask bit is clear still counts as a difference.
inline void compare(Differences& d, const std::string& at, const nmea_info& got,
                    const nmea_info& want) {
  NMEA_TEST_FIELD(mask);
  compare(d, at + "utc.", got.utc, want.utc);
  NMEA_TEST_FIELD(fix_quality);
  NMEA_TEST_FIELD(fix_dimension);
  NMEA_TEST_FIELD(pdop);
  NMEA_TEST_FIELD(hdop);
  NMEA_TEST_FIELD(vdop);
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_FIELD(altitude);
  NMEA_TEST_FIELD(speed_kmh);
  NMEA_TEST_FIELD(course);
  NMEA_TEST_FIELD(magnetic_variation);
  NMEA_TEST_FIELD(sats_in_use);
  NMEA_TEST_FIELD(sats_in_view);
  compare_each(d, at + "sats", got.sats, want.sats);
}

// Compares the fields whether or not `present` marks them, so two records that agree on the known
// values can still differ in what an absent field holds. The other sentence records below are
// treated the same way.
inline void compare(Differences& d, const std::string& at, const nmea_gpgga& got,
                    const nmea_gpgga& want) {
  compare(d, at + "utc.", got.utc, want.utc);
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(lat_hemisphere);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_FIELD(lon_hemisphere);
  NMEA_TEST_FIELD(fix_quality);
  NMEA_TEST_FIELD(sats_in_use);
  NMEA_TEST_FIELD(hdop);
  NMEA_TEST_FIELD(altitude);
  NMEA_TEST_FIELD(altitude_unit);
  NMEA_TEST_FIELD(geoid_separation);
  NMEA_TEST_FIELD(geoid_separation_unit);
  NMEA_TEST_FIELD(differential_age);
  NMEA_TEST_FIELD(differential_station);
  NMEA_TEST_FIELD(present);
}

// The entries of prn are reported one by one, as "prn[0]" and on, so a shifted list shows as
// several lines.
inline void compare(Differences& d, const std::string& at, const nmea_gpgsa& got,
                    const nmea_gpgsa& want) {
  NMEA_TEST_FIELD(selection_mode);
  NMEA_TEST_FIELD(fix_dimension);
  compare_each(d, at + "prn", got.prn, want.prn);
  NMEA_TEST_FIELD(pdop);
  NMEA_TEST_FIELD(hdop);
  NMEA_TEST_FIELD(vdop);
  NMEA_TEST_FIELD(system_id);
  NMEA_TEST_FIELD(present);
}

// The satellites array is compared in full, so slots that the sentence did not fill must hold the
// same bytes on both sides.
inline void compare(Differences& d, const std::string& at, const nmea_gpgsv& got,
                    const nmea_gpgsv& want) {
  NMEA_TEST_FIELD(sentence_count);
  NMEA_TEST_FIELD(sentence_index);
  NMEA_TEST_FIELD(sats_in_view);
  compare_each(d, at + "sats", got.sats, want.sats);
  NMEA_TEST_FIELD(present);
}

// The hemisphere letters are separate fields here, so a wrong sign shows up in them and not in the
// latitude or longitude.
inline void compare(Differences& d, const std::string& at, const nmea_gprmc& got,
                    const nmea_gprmc& want) {
  compare(d, at + "utc.", got.utc, want.utc);
  NMEA_TEST_FIELD(status);
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(lat_hemisphere);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_FIELD(lon_hemisphere);
  NMEA_TEST_FIELD(speed_knots);
  NMEA_TEST_FIELD(course);
  NMEA_TEST_FIELD(magnetic_variation);
  NMEA_TEST_FIELD(variation_hemisphere);
  NMEA_TEST_FIELD(mode_indicator);
  NMEA_TEST_FIELD(present);
}

// The letters that go with the numbers are compared too, so a right speed beside a wrong tag
// fails.
inline void compare(Differences& d, const std::string& at, const nmea_gpvtg& got,
                    const nmea_gpvtg& want) {
  NMEA_TEST_FIELD(course_true);
  NMEA_TEST_FIELD(course_true_tag);
  NMEA_TEST_FIELD(course_magnetic);
  NMEA_TEST_FIELD(course_magnetic_tag);
  NMEA_TEST_FIELD(speed_knots);
  NMEA_TEST_FIELD(speed_knots_tag);
  NMEA_TEST_FIELD(speed_kmh);
  NMEA_TEST_FIELD(speed_kmh_tag);
  NMEA_TEST_FIELD(mode_indicator);
  NMEA_TEST_FIELD(present);
}

// ---- The records of <nmea/sentences.h> and nmea_gnss ----

inline void compare(Differences& d, const std::string& at, const nmea_clock& got,
                    const nmea_clock& want) {
  NMEA_TEST_FIELD(hour);
  NMEA_TEST_FIELD(minute);
  NMEA_TEST_FIELD(second);
  NMEA_TEST_FIELD(millisecond);
  // Two clocks at the same instant differ if they were given with different precision: 250
  // milliseconds with 2 digits is not equal to 250 with 3.
  NMEA_TEST_FIELD(digits);
}

// Shared by the records that hold a date; the caller passes the prefix "date." so that the message
// says where the date sits.
inline void compare(Differences& d, const std::string& at, const nmea_date& got,
                    const nmea_date& want) {
  NMEA_TEST_FIELD(year);
  NMEA_TEST_FIELD(month);
  NMEA_TEST_FIELD(day);
}

// A text field, NUL-terminated, as text.
template <int N>
void compare_text(Differences& d, const std::string& name, const char (&got)[N],
                  const char (&want)[N]) {
  // strnlen stops at the array's end, so a field without a terminator is still read within bounds.
  // Bytes after the first NUL are ignored here; only the whole-record check in same_record sees
  // them.
  const std::string a(got, strnlen(got, N)), b(want, strnlen(want, N));
  if (a != b) d.note(name + " is \"" + a + "\", expected \"" + b + "\"\n");
}

// Stands for a single expression, which lets it follow an `if` without braces, as the comparison
// of nmea_gnss uses it.
#define NMEA_TEST_CLOCK compare(d, at + "time.", got.time, want.time)
#define NMEA_TEST_TEXT(member) compare_text(d, at + #member, got.member, want.member)

// This record has no hemisphere fields, unlike nmea_gpgga, so south or west can show only in the
// coordinates themselves.
inline void compare(Differences& d, const std::string& at, const nmea_gga& got,
                    const nmea_gga& want) {
  NMEA_TEST_CLOCK;
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_FIELD(quality);
  NMEA_TEST_FIELD(sats_used);
  NMEA_TEST_FIELD(hdop);
  NMEA_TEST_FIELD(altitude);
  NMEA_TEST_FIELD(geoid_separation);
  NMEA_TEST_FIELD(differential_age);
  NMEA_TEST_FIELD(differential_station);
  NMEA_TEST_FIELD(present);
}

inline void compare(Differences& d, const std::string& at, const nmea_gsa& got,
                    const nmea_gsa& want) {
  NMEA_TEST_FIELD(selection);
  NMEA_TEST_FIELD(fix_mode);
  compare_each(d, at + "ids", got.ids, want.ids);
  NMEA_TEST_FIELD(pdop);
  NMEA_TEST_FIELD(hdop);
  NMEA_TEST_FIELD(vdop);
  NMEA_TEST_FIELD(system_id);
  NMEA_TEST_FIELD(present);
}

// `given` is compared beside the values, so a value of zero and a value that was left out are told
// apart if the record marks them differently.
inline void compare(Differences& d, const std::string& at, const nmea_gsv_satellite& got,
                    const nmea_gsv_satellite& want) {
  NMEA_TEST_FIELD(id);
  NMEA_TEST_FIELD(elevation);
  NMEA_TEST_FIELD(azimuth);
  NMEA_TEST_FIELD(snr);
  NMEA_TEST_FIELD(given);
}

// As count does not limit the comparison, a reader that leaves old satellites in the slots past it
// is reported.
inline void compare(Differences& d, const std::string& at, const nmea_gsv& got,
                    const nmea_gsv& want) {
  NMEA_TEST_FIELD(pages);
  NMEA_TEST_FIELD(page);
  NMEA_TEST_FIELD(in_view);
  NMEA_TEST_FIELD(count);
  compare_each(d, at + "satellites", got.satellites, want.satellites);
  NMEA_TEST_FIELD(signal);
  NMEA_TEST_FIELD(present);
}

// The clock and the date are separate records, reported under "time." and "date.".
inline void compare(Differences& d, const std::string& at, const nmea_rmc& got,
                    const nmea_rmc& want) {
  NMEA_TEST_CLOCK;
  NMEA_TEST_FIELD(status);
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_FIELD(speed_knots);
  NMEA_TEST_FIELD(course);
  compare(d, at + "date.", got.date, want.date);
  NMEA_TEST_FIELD(magnetic_variation);
  NMEA_TEST_FIELD(mode);
  NMEA_TEST_FIELD(nav_status);
  NMEA_TEST_FIELD(present);
}

inline void compare(Differences& d, const std::string& at, const nmea_vtg& got,
                    const nmea_vtg& want) {
  NMEA_TEST_FIELD(course);
  NMEA_TEST_FIELD(course_magnetic);
  NMEA_TEST_FIELD(speed_knots);
  NMEA_TEST_FIELD(speed_kmh);
  NMEA_TEST_FIELD(mode);
  NMEA_TEST_FIELD(present);
}

// The modes are text, compared as one string, so a single wrong letter reports the whole of both
// strings.
inline void compare(Differences& d, const std::string& at, const nmea_gns& got,
                    const nmea_gns& want) {
  NMEA_TEST_CLOCK;
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_TEXT(modes);
  NMEA_TEST_FIELD(sats_used);
  NMEA_TEST_FIELD(hdop);
  NMEA_TEST_FIELD(altitude);
  NMEA_TEST_FIELD(geoid_separation);
  NMEA_TEST_FIELD(differential_age);
  NMEA_TEST_FIELD(differential_station);
  NMEA_TEST_FIELD(nav_status);
  NMEA_TEST_FIELD(present);
}

inline void compare(Differences& d, const std::string& at, const nmea_gll& got,
                    const nmea_gll& want) {
  NMEA_TEST_FIELD(latitude);
  NMEA_TEST_FIELD(longitude);
  NMEA_TEST_CLOCK;
  NMEA_TEST_FIELD(status);
  NMEA_TEST_FIELD(mode);
  NMEA_TEST_FIELD(present);
}

// The hours and minutes of the zone are compared as separate numbers, so a wrong sign on either is
// named by itself.
inline void compare(Differences& d, const std::string& at, const nmea_zda& got,
                    const nmea_zda& want) {
  NMEA_TEST_CLOCK;
  compare(d, at + "date.", got.date, want.date);
  NMEA_TEST_FIELD(zone_hours);
  NMEA_TEST_FIELD(zone_minutes);
  NMEA_TEST_FIELD(present);
}

inline void compare(Differences& d, const std::string& at, const nmea_gst& got,
                    const nmea_gst& want) {
  NMEA_TEST_CLOCK;
  NMEA_TEST_FIELD(rms);
  NMEA_TEST_FIELD(major);
  NMEA_TEST_FIELD(minor);
  NMEA_TEST_FIELD(orientation);
  NMEA_TEST_FIELD(sigma_latitude);
  NMEA_TEST_FIELD(sigma_longitude);
  NMEA_TEST_FIELD(sigma_altitude);
  NMEA_TEST_FIELD(present);
}

inline void compare(Differences& d, const std::string& at, const nmea_hdt& got,
                    const nmea_hdt& want) {
  NMEA_TEST_FIELD(heading);
  NMEA_TEST_FIELD(present);
}

// The length is checked apart from the text because the text is compared only up to its first NUL:
// with equal strings, a wrong length would otherwise go unnamed.
inline void compare(Differences& d, const std::string& at, const nmea_txt& got,
                    const nmea_txt& want) {
  NMEA_TEST_FIELD(total);
  NMEA_TEST_FIELD(number);
  NMEA_TEST_FIELD(identifier);
  NMEA_TEST_FIELD(length);
  NMEA_TEST_TEXT(text);
  NMEA_TEST_FIELD(present);
}

// The three names are compared as text and the offsets byte for byte, so an offset must match to
// the last bit.
inline void compare(Differences& d, const std::string& at, const nmea_dtm& got,
                    const nmea_dtm& want) {
  NMEA_TEST_TEXT(datum);
  NMEA_TEST_TEXT(subdivision);
  NMEA_TEST_FIELD(latitude_offset);
  NMEA_TEST_FIELD(longitude_offset);
  NMEA_TEST_FIELD(altitude_offset);
  NMEA_TEST_TEXT(reference);
  NMEA_TEST_FIELD(present);
}

// A sentence: its kind, talker and system, and the record of its kind.
inline void compare(Differences& d, const std::string& at, const nmea_sentence& got,
                    const nmea_sentence& want) {
  NMEA_TEST_FIELD(kind);
  NMEA_TEST_TEXT(talker);
  NMEA_TEST_FIELD(system);
  // With different kinds the members of `as` have nothing in common to compare. The difference in
  // kind has been recorded above, so the result is a failure all the same.
  if (got.kind != want.kind) return;
  switch (got.kind) {
    case NMEA_KIND_GGA: return compare(d, at + "as.gga.", got.as.gga, want.as.gga);
    case NMEA_KIND_GSA: return compare(d, at + "as.gsa.", got.as.gsa, want.as.gsa);
    case NMEA_KIND_GSV: return compare(d, at + "as.gsv.", got.as.gsv, want.as.gsv);
    case NMEA_KIND_RMC: return compare(d, at + "as.rmc.", got.as.rmc, want.as.rmc);
    case NMEA_KIND_VTG: return compare(d, at + "as.vtg.", got.as.vtg, want.as.vtg);
    case NMEA_KIND_GNS: return compare(d, at + "as.gns.", got.as.gns, want.as.gns);
    case NMEA_KIND_GLL: return compare(d, at + "as.gll.", got.as.gll, want.as.gll);
    case NMEA_KIND_ZDA: return compare(d, at + "as.zda.", got.as.zda, want.as.zda);
    case NMEA_KIND_GST: return compare(d, at + "as.gst.", got.as.gst, want.as.gst);
    case NMEA_KIND_HDT: return compare(d, at + "as.hdt.", got.as.hdt, want.as.hdt);
    case NMEA_KIND_TXT: return compare(d, at + "as.txt.", got.as.txt, want.as.txt);
    case NMEA_KIND_DTM: return compare(d, at + "as.dtm.", got.as.dtm, want.as.dtm);
    // A kind without a case is recorded as a difference even when both sentences are equal, so a
    // test fails until a case is added here instead of passing with the record unchecked.
    default: d.note(at + "kind " + std::to_string(got.kind) + " has no comparison\n");
  }
}

// `source` and `epoch` count as well as the visible values, so entries that print alike can still
// be reported as different.
inline void compare(Differences& d, const std::string& at, const nmea_gnss_satellite& got,
                    const nmea_gnss_satellite& want) {
  NMEA_TEST_FIELD(system);
  NMEA_TEST_FIELD(signal);
  NMEA_TEST_FIELD(flags);
  NMEA_TEST_FIELD(snr);
  NMEA_TEST_FIELD(id);
  NMEA_TEST_FIELD(elevation);
  NMEA_TEST_FIELD(azimuth);
  NMEA_TEST_FIELD(source);
  NMEA_TEST_FIELD(epoch);
}

// The values of a state that a program reads (all but `reading`), each where `present` says
// it is known, and the satellites.
inline void compare(Differences& d, const std::string& at, const nmea_gnss& got,
                    const nmea_gnss& want) {
  NMEA_TEST_FIELD(present);
  // Only the bits of `want` decide what is compared. That hides nothing, as `present` itself is
  // compared in full just above: a bit that only `got` has is already a difference.
  const auto known = [&](unsigned long long bit) { return (want.present & bit) != 0; };
  if (known(NMEA_HAS_DATE)) compare(d, at + "date.", got.date, want.date);
  if (known(NMEA_HAS_TIME)) NMEA_TEST_CLOCK;
  if (known(NMEA_HAS_ZONE)) {
    NMEA_TEST_FIELD(zone_hours);
    NMEA_TEST_FIELD(zone_minutes);
  }
  // One bit covers both coordinates, so they are compared or skipped together. The zone, mode,
  // datum offsets and text below are grouped in the same way.
  if (known(NMEA_HAS_POSITION)) {
    NMEA_TEST_FIELD(latitude);
    NMEA_TEST_FIELD(longitude);
  }
  if (known(NMEA_HAS_ALTITUDE)) NMEA_TEST_FIELD(altitude);
  if (known(NMEA_HAS_GEOID)) NMEA_TEST_FIELD(geoid_separation);
  if (known(NMEA_HAS_QUALITY)) NMEA_TEST_FIELD(quality);
  if (known(NMEA_HAS_SATS_USED)) NMEA_TEST_FIELD(sats_used);
  if (known(NMEA_HAS_STATUS)) NMEA_TEST_FIELD(status);
  if (known(NMEA_HAS_NAV_STATUS)) NMEA_TEST_FIELD(nav_status);
  if (known(NMEA_HAS_MODE)) {
    NMEA_TEST_FIELD(mode);
    NMEA_TEST_TEXT(modes);
  }
  // No bit guards the fix modes, so all entries of the array must match in every state.
  compare_each(d, at + "fix_mode", got.fix_mode, want.fix_mode);
  if (known(NMEA_HAS_PDOP)) NMEA_TEST_FIELD(pdop);
  if (known(NMEA_HAS_HDOP)) NMEA_TEST_FIELD(hdop);
  if (known(NMEA_HAS_VDOP)) NMEA_TEST_FIELD(vdop);
  if (known(NMEA_HAS_SPEED)) NMEA_TEST_FIELD(speed);
  if (known(NMEA_HAS_COURSE)) NMEA_TEST_FIELD(course);
  if (known(NMEA_HAS_COURSE_MAGNETIC)) NMEA_TEST_FIELD(course_magnetic);
  if (known(NMEA_HAS_VARIATION)) NMEA_TEST_FIELD(magnetic_variation);
  if (known(NMEA_HAS_HEADING)) NMEA_TEST_FIELD(heading);
  if (known(NMEA_HAS_RMS)) NMEA_TEST_FIELD(rms);
  if (known(NMEA_HAS_MAJOR)) NMEA_TEST_FIELD(major);
  if (known(NMEA_HAS_MINOR)) NMEA_TEST_FIELD(minor);
  if (known(NMEA_HAS_ORIENTATION)) NMEA_TEST_FIELD(orientation);
  if (known(NMEA_HAS_SIGMA_LATITUDE)) NMEA_TEST_FIELD(sigma_latitude);
  if (known(NMEA_HAS_SIGMA_LONGITUDE)) NMEA_TEST_FIELD(sigma_longitude);
  if (known(NMEA_HAS_SIGMA_ALTITUDE)) NMEA_TEST_FIELD(sigma_altitude);
  if (known(NMEA_HAS_DATUM)) NMEA_TEST_TEXT(datum);
  if (known(NMEA_HAS_REFERENCE_DATUM)) NMEA_TEST_TEXT(reference_datum);
  if (known(NMEA_HAS_DATUM_OFFSETS)) {
    NMEA_TEST_FIELD(datum_latitude_offset);
    NMEA_TEST_FIELD(datum_longitude_offset);
    NMEA_TEST_FIELD(datum_altitude_offset);
  }
  // When the text is unknown, its identifier, length and old characters may differ freely.
  if (known(NMEA_HAS_TEXT)) {
    NMEA_TEST_FIELD(text_identifier);
    NMEA_TEST_FIELD(text_length);
    NMEA_TEST_TEXT(text);
  }
  NMEA_TEST_FIELD(satellite_count);
  NMEA_TEST_FIELD(distinct_satellites);
  // Entries are matched by position, so the same satellites in another order are different. The
  // second condition keeps the loop within the array if the count is too large; a count that
  // differs from that of `got` has been recorded above.
  for (int i = 0; i < want.satellite_count && i < NMEA_GNSS_MAX_SATELLITES; ++i) {
    compare(d, at + "satellites[" + std::to_string(i) + "].", got.satellites[i],
            want.satellites[i]);
  }
}

#undef NMEA_TEST_CLOCK
#undef NMEA_TEST_TEXT

#undef NMEA_TEST_FIELD

// A state's satellite entry as text, "system.id.signal:elevation/azimuth/snr" with "-" for a
// value not known and "*" after a used one; its signal 0 where `signals` is false.
inline std::string satellite_text(const nmea_gnss_satellite& s, bool signals = true) {
  // For satellite 6 on signal 1 at elevation 20, azimuth 60 and SNR 32, used in the fix, the text
  // after the system number is ".6.1:20/60/32*". With the SNR flag clear it ends in "60/-*".
  // Passing false for `signals` makes the signal 0, so texts can be compared where the signal does
  // not matter.
  const auto known = [&](int flag, int v) { return (s.flags & flag) ? std::to_string(v) : "-"; };
  return std::to_string(s.system) + "." + std::to_string(s.id) + "." +
         std::to_string(signals ? s.signal : 0) + ":" + known(NMEA_SAT_ELEVATION, s.elevation) +
         "/" + known(NMEA_SAT_AZIMUTH, s.azimuth) + "/" + known(NMEA_SAT_SNR, s.snr) +
         ((s.flags & NMEA_SAT_USED) ? "*" : "");
}

// Succeeds when the records are equal field by field and byte for byte; else names what
// differs.
template <typename Record>
::testing::AssertionResult same_record(const Record& got, const Record& want) {
  // The fields are compared first, so that a failure can name them; the starting path is empty and
  // names begin at the record's own members.
  Differences d;
  compare(d, "", got, want);
  if (!d.text().empty()) return ::testing::AssertionFailure() << '\n' << d.text();
  // Catches what the comparison above leaves out. Besides padding, that includes bytes after a
  // string's terminator, bytes of `as` outside the compared kind and, for a state, `reading` and
  // values not known, although the message speaks of padding alone. Records built for this check
  // should therefore start from the same bytes throughout.
  if (std::memcmp(&got, &want, sizeof got) != 0) {
    return ::testing::AssertionFailure() << "every field is equal, but the padding differs";
  }
  return ::testing::AssertionSuccess();
}

// Succeeds when the records are equal field by field (the fields a comparison names: for a
// state, the values it knows); else names what differs.
template <typename Record>
::testing::AssertionResult same_values(const Record& got, const Record& want) {
  // Leaves out the check of the whole record, so it suits states that were reached in different
  // ways: values that `want` does not mark as known, and `reading`, may differ.
  Differences d;
  compare(d, "", got, want);
  if (!d.text().empty()) return ::testing::AssertionFailure() << '\n' << d.text();
  return ::testing::AssertionSuccess();
}

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_RECORDS_H
