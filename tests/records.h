// Whole records compared field by field: a failure names each field that differs, with both
// values. Fields are compared byte for byte (so -0.0 differs from 0.0, and NaN equals itself),
// and then the whole record, padding included.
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
  template <typename Value>
  void field(const std::string& name, const Value& got, const Value& want) {
    if (std::memcmp(&got, &want, sizeof got) == 0) return;
    std::ostringstream line;
    line << name << " is " << shown(got) << ", expected " << shown(want) << '\n';
    text_ += line.str();
  }
  const std::string& text() const { return text_; }

 private:
  template <typename Value>
  static std::string shown(const Value& v) {
    std::ostringstream out;
    if constexpr (std::is_same_v<Value, char>) {
      if (v >= 0x20 && v < 0x7f) {
        out << '\'' << v << '\'';
      } else {
        out << "code " << static_cast<int>(static_cast<unsigned char>(v));
      }
    } else {
      out.precision(17);
      out << v;
    }
    return out.str();
  }
  std::string text_;
};

#define NMEA_TEST_FIELD(member) d.field(at + #member, got.member, want.member)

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

inline void compare(Differences& d, const std::string& at, const nmea_satellite& got,
                    const nmea_satellite& want) {
  NMEA_TEST_FIELD(prn);
  NMEA_TEST_FIELD(used_in_fix);
  NMEA_TEST_FIELD(elevation);
  NMEA_TEST_FIELD(azimuth);
  NMEA_TEST_FIELD(snr);
}

template <typename Element, int N>
void compare_each(Differences& d, const std::string& at, const Element (&got)[N],
                  const Element (&want)[N]) {
  for (int i = 0; i < N; ++i) {
    const std::string name = at + "[" + std::to_string(i) + "]";
    if constexpr (std::is_arithmetic_v<Element>) {
      d.field(name, got[i], want[i]);
    } else {
      compare(d, name + ".", got[i], want[i]);
    }
  }
}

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

inline void compare(Differences& d, const std::string& at, const nmea_gpgsv& got,
                    const nmea_gpgsv& want) {
  NMEA_TEST_FIELD(sentence_count);
  NMEA_TEST_FIELD(sentence_index);
  NMEA_TEST_FIELD(sats_in_view);
  compare_each(d, at + "sats", got.sats, want.sats);
  NMEA_TEST_FIELD(present);
}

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

#undef NMEA_TEST_FIELD

// Succeeds when the records are equal field by field and byte for byte; else names what
// differs.
template <typename Record>
::testing::AssertionResult same_record(const Record& got, const Record& want) {
  Differences d;
  compare(d, "", got, want);
  if (!d.text().empty()) return ::testing::AssertionFailure() << '\n' << d.text();
  if (std::memcmp(&got, &want, sizeof got) != 0) {
    return ::testing::AssertionFailure() << "every field is equal, but the padding differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_RECORDS_H
