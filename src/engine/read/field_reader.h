// The reader of a framed sentence's fields: each call takes the next field, checks it and
// stores it into a record, setting its bit in the record's `present` bits.
#ifndef NMEAKIT_ENGINE_READ_FIELD_READER_H
#define NMEAKIT_ENGINE_READ_FIELD_READER_H

#include <nmea/parse.h>
#include <nmea/sentences.h>
#include <nmea/time.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/characters.h"
#include "engine/read/frame.h"
#include "engine/read/number_parse.h"

namespace nmea::detail {

// The text of one field, which may be empty.
struct Field {
  const char* text;
  int length;
  bool empty() const { return length == 0; }
};

inline bool all_digits(const char* p, const char* end) {
  if (p >= end) return false;
  for (; p < end; ++p) {
    if (!is_digit(*p)) return false;
  }
  return true;
}

inline int two_digits(const char* p) { return 10 * (p[0] - '0') + (p[1] - '0'); }

// Sets `bit` in `present` where `given`: each field reader below returns whether its field
// gave a value.
template <typename Bits>
inline void mark_if(Bits& present, Bits bit, bool given) {
  if (given) present |= bit;
}

// Takes the fields of a sentence in order. Each reader takes the next field (or two) and
// returns whether it gave a value, which it then stores into its target:
// - an empty field gives none;
// - text that no value can be read from (a letter in a number, two letters for one) makes the
//   sentence malformed, and gives none;
// - a value outside its range or its set gives none and leaves the target as it was, and the
//   sentence's other fields still count.
// Fields past the last are empty, like the trailing fields older receivers leave out.
class FieldReader {
 public:
  explicit FieldReader(const Sentence& s)
      : body_(s.body),
        at_(s.fields),
        end_(s.length),
        low_commas_(s.low_commas),
        high_commas_(s.high_commas) {}
  // Makes the sentence malformed: for a field that frames it (a count, a page) that no
  // sentence can hold.
  void reject() { ok_ = false; }
  // The result of the sentence.
  int result() const { return ok_ ? NMEA_READ_OK : NMEA_READ_MALFORMED; }

  // The commas found by the frame mark where each field ends.
  Field next() {
    if (at_ >= end_) {  // the empty last field (after a final comma), or past the last
      at_ = end_ + 1;
      return {"", 0};
    }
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

  // A whole number, taken from `low` to `high`.
  bool integer(int* target, int low = INT_MIN, int high = INT_MAX) {
    int v = 0;
    if (!whole(next(), &v) || v < low || v > high) return false;
    *target = v;
    return true;
  }
  // The whole number of a field already taken: false for an empty one, and for text that is
  // none (which makes the sentence malformed).
  bool whole(const Field& f, int* target) {
    if (f.empty()) return false;
    if (!parse_integer_field(f.text, f.text + f.length, target)) return fail();
    return true;
  }
  bool real(double* target) {
    const Field f = next();
    if (f.empty()) return false;
    if (!parse_decimal_field(f.text, f.text + f.length, target)) return fail();
    return true;
  }
  // One upper-case letter: `a` or `b` where `a` is not 0 (`b` 0 for `a` alone), else any.
  bool letter(char* target, char a = 0, char b = 0) {
    const Field f = next();
    if (f.empty()) return false;
    const char c = f.text[0];
    if (f.length != 1 || c < 'A' || c > 'Z') return fail();
    if (a != 0 && c != a && c != (b != 0 ? b : a)) return false;
    *target = c;
    return true;
  }
  // One upper-case letter of `set`.
  bool letter_of(char* target, const char* set) {
    char c = 0;
    if (!letter(&c)) return false;
    for (; *set != '\0'; ++set) {
      if (*set == c) {
        *target = c;
        return true;
      }
    }
    return false;
  }
  // A value and the hemisphere letter after it, both or neither, as the sentence has them
  // (the value without sign).
  bool coordinate(double* value, char* hemisphere, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty() && letter.empty()) return false;
    double v = 0;
    if (!parse_decimal_field(number.text, number.text + number.length, &v) || letter.length != 1) {
      return fail();
    }
    const char h = letter.text[0];
    if (h != positive && h != negative) return false;
    *value = v;
    *hemisphere = h;
    return true;
  }
  // hhmmss with no fraction or any number of fractional digits, of which three are kept.
  bool clock(nmea_clock* t) {
    const Field f = next();
    if (f.empty()) return false;
    const char* end = f.text + f.length;
    const bool fraction = f.length > 6 && f.text[6] == '.';
    if (f.length < 6 || !all_digits(f.text, f.text + 6) ||
        (f.length > 6 && !(fraction && (f.length == 7 || all_digits(f.text + 7, end))))) {
      return fail();
    }
    const int hour = two_digits(f.text), minute = two_digits(f.text + 2);
    const int second = two_digits(f.text + 4);
    if (hour > 23 || minute > 59 || second > 60) return false;
    int millisecond = 0, digits = 0;
    for (const char* d = f.text + 7; d < end && digits < 3; ++d, ++digits) {
      millisecond = millisecond * 10 + (*d - '0');
    }
    for (int i = digits; i < 3; ++i) millisecond *= 10;
    *t = {hour, minute, second, millisecond, digits};
    return true;
  }
  // The clock's time with two fractional digits kept, into a broken-down time.
  bool time(nmea_time* t) {
    nmea_clock c;
    if (!clock(&c)) return false;
    t->hour = c.hour;
    t->minute = c.minute;
    t->second = c.second;
    t->hundredths = c.millisecond / 10;
    return true;
  }
  // ddmmyy; two-digit years are 2000 to 2099.
  bool date(nmea_time* t) {
    const Field f = next();
    if (f.empty()) return false;
    if (f.length != 6 || !all_digits(f.text, f.text + 6)) return fail();
    const int day = two_digits(f.text), month = two_digits(f.text + 2);
    const int year = two_digits(f.text + 4);
    if (day < 1 || day > 31 || month < 1 || month > 12) return false;
    t->day = day;
    t->month = month - 1;
    t->year = year + 100;
    return true;
  }
  // ddmmyy as a day of 2000 to 2099.
  bool day(nmea_date* d) {
    nmea_time t = {};
    if (!date(&t)) return false;
    *d = {2000 + t.year - 100, t.month + 1, t.day};
    return true;
  }
  // Two to `n` - 1 upper-case letters or digits, NUL-terminated into `target`, of `set` (a list
  // of codes of that length, NUL-separated, ending in an empty one).
  bool code(char* target, int n, const char* set) {
    const Field f = next();
    if (f.empty()) return false;
    if (f.length >= n) return fail();
    for (int i = 0; i < f.length; ++i) {
      if (!is_upper_or_digit(f.text[i])) return fail();
    }
    for (const char* c = set; *c != '\0'; c += std::strlen(c) + 1) {
      if (static_cast<int>(std::strlen(c)) == f.length &&
          std::memcmp(c, f.text, static_cast<std::size_t>(f.length)) == 0) {
        std::memcpy(target, f.text, static_cast<std::size_t>(f.length));
        target[f.length] = '\0';
        return true;
      }
    }
    return false;
  }
  // A number of at least `low`.
  bool real_from(double* target, double low) {
    double v = 0;
    if (!real(&v) || !(v >= low)) return false;
    *target = v;
    return true;
  }
  // ddmm.mmmm or dddmm.mmmm and its hemisphere letter as signed degrees, both or neither.
  // Minutes of 60 or more, degrees past 90 (latitude) or 180, and a letter of neither
  // hemisphere give none.
  bool degrees(double* value, char positive, char negative) {
    return degrees_taken(value, positive, negative) == Taken::yes;
  }
  // Latitude and longitude, each with its hemisphere, as signed degrees: all four fields, or
  // none (one without the other makes the sentence malformed).
  bool position(double* latitude, double* longitude) {
    double lat = 0, lon = 0;
    const Taken a = degrees_taken(&lat, 'N', 'S');
    const Taken b = degrees_taken(&lon, 'E', 'W');
    if ((a == Taken::empty) != (b == Taken::empty)) return fail();
    if (a != Taken::yes || b != Taken::yes) return false;
    *latitude = lat;
    *longitude = lon;
    return true;
  }
  // A value and its direction letter as one signed value (RMC's variation, west negative).
  bool signed_value(double* value, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty()) return false;  // a letter alone says nothing
    double v = 0;
    if (!parse_decimal_field(number.text, number.text + number.length, &v) || letter.length > 1) {
      return fail();
    }
    const char h = letter.length == 1 ? letter.text[0] : 0;
    if (h != 0 && h != positive && h != negative) return false;
    *value = h == negative ? -v : v;
    return true;
  }
  // One to `n` - 1 upper-case letters of `set`, NUL-terminated into `target` (GNS's modes).
  bool letters(char* target, int n, const char* set) {
    const Field f = next();
    if (f.empty()) return false;
    if (f.length >= n) return fail();
    bool known = true;
    for (int i = 0; i < f.length; ++i) {
      const char c = f.text[i];
      if (c < 'A' || c > 'Z') return fail();
      const char* in = set;
      while (*in != '\0' && *in != c) ++in;
      known = known && *in != '\0';
    }
    if (!known) return false;
    std::memcpy(target, f.text, static_cast<std::size_t>(f.length));
    target[f.length] = '\0';
    return true;
  }
  // One hex digit (a signal or system ID), taken from `low` to `high`.
  bool hex_digit(int* target, int low = 0, int high = 15) {
    const Field f = next();
    if (f.empty()) return false;
    const int v = f.length == 1 ? digit_value(f.text[0]) : 16;
    if (v >= 16) return fail();
    if (v < low || v > high) return false;
    *target = v;
    return true;
  }
  // Everything from the next field to the end of the body, commas included (TXT's text), at
  // most `n` bytes; the bytes at `*text`, their count at `*length`.
  bool rest(const char** text, int* length, int n) {
    if (at_ > end_) return false;
    const int available = end_ - at_;
    if (available > n) return fail();
    *text = body_ + at_;
    *length = available;
    at_ = end_ + 1;
    return true;
  }

 private:
  // Makes the sentence malformed; gives no value.
  bool fail() {
    ok_ = false;
    return false;
  }
  // What a field or pair of fields came to.
  enum class Taken { empty, no, yes };
  Taken degrees_taken(double* value, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty() && letter.empty()) return Taken::empty;
    double v = 0;
    if (!parse_decimal_field(number.text, number.text + number.length, &v) || letter.length != 1) {
      fail();
      return Taken::no;
    }
    const char h = letter.text[0];
    const double most = positive == 'N' ? 90 : 180;
    if (!(v >= 0) || !(v < most * 100 + 60) || (h != positive && h != negative)) {
      return Taken::no;
    }
    const double whole = static_cast<double>(static_cast<int>(v / 100));
    const double minutes = v - whole * 100;
    const double d = whole + minutes / 60;
    if (minutes >= 60 || d > most) return Taken::no;
    *value = h == negative ? -d : d;
    return Taken::yes;
  }

  const char* body_;
  int at_;
  int end_;
  std::uint64_t low_commas_;
  std::uint64_t high_commas_;
  bool ok_ = true;
};

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_READ_FIELD_READER_H
