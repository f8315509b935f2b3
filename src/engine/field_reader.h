// The reader of a framed sentence's fields: each call takes the next field, checks it and
// stores it into a record, setting its bit in the record's `present` bits.
#ifndef NMEAKIT_ENGINE_FIELD_READER_H
#define NMEAKIT_ENGINE_FIELD_READER_H

#include <nmea/parse.h>
#include <nmea/sentences.h>
#include <nmea/time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/characters.h"
#include "engine/frame.h"
#include "engine/number_parse.h"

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
  // Makes the sentence malformed: for a value that its field holds but no sentence can mean.
  void reject() { ok_ = false; }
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
    if (!parse_integer_field(f.text, f.text + f.length, target)) return reject();
    present_ |= bit;
  }
  void real(int bit, double* target) {
    const Field f = next();
    if (f.empty()) return;
    if (!parse_decimal_field(f.text, f.text + f.length, target)) return reject();
    present_ |= bit;
  }
  // One of two letters `a` and `b`; any letter where `a` is 0.
  void letter(int bit, char* target, char a = 0, char b = 0) {
    const Field f = next();
    if (f.empty()) return;
    const char c = f.text[0];
    const bool known = a != 0 ? (c == a || c == (b != 0 ? b : a)) : (c >= 'A' && c <= 'Z');
    if (f.length != 1 || !known) return reject();
    *target = f.text[0];
    present_ |= bit;
  }
  // A value and the hemisphere letter after it; both or neither.
  void coordinate(int bit, double* value, char* hemisphere, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty() && letter.empty()) return;
    const char h = letter.length == 1 ? letter.text[0] : 0;
    if (!parse_decimal_field(number.text, number.text + number.length, value) ||
        (h != positive && h != negative)) {
      return reject();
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
      return reject();
    }
    const int hour = two_digits(f.text), minute = two_digits(f.text + 2);
    const int second = two_digits(f.text + 4);
    if (hour > 23 || minute > 59 || second > 60) return reject();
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
    if (f.length != 6 || !all_digits(f.text, f.text + 6)) return reject();
    const int day = two_digits(f.text), month = two_digits(f.text + 2);
    const int year = two_digits(f.text + 4);
    if (day < 1 || day > 31 || month < 1 || month > 12) return reject();
    t->day = day;
    t->month = month - 1;
    t->year = year + 100;
    present_ |= bit;
  }

  // ---- The fields of the per-sentence records (nmea/sentences.h) ----

  // hhmmss with no fraction or any number of fractional digits, of which three are kept.
  void clock(std::uint64_t bit, nmea_clock* t) {
    const Field f = next();
    if (f.empty()) return;
    const char* end = f.text + f.length;
    const bool fraction = f.length > 6 && f.text[6] == '.';
    if (f.length < 6 || !all_digits(f.text, f.text + 6) ||
        (f.length > 6 && !(fraction && (f.length == 7 || all_digits(f.text + 7, end))))) {
      return reject();
    }
    const int hour = two_digits(f.text), minute = two_digits(f.text + 2);
    const int second = two_digits(f.text + 4);
    if (hour > 23 || minute > 59 || second > 60) return reject();
    int millisecond = 0, digits = 0;
    for (const char* d = f.text + 7; d < end && digits < 3; ++d, ++digits) {
      millisecond = millisecond * 10 + (*d - '0');
    }
    for (int i = digits; i < 3; ++i) millisecond *= 10;
    *t = {hour, minute, second, millisecond, digits};
    present64_ |= bit;
  }
  // ddmm.mmmm or dddmm.mmmm and its hemisphere letter as signed degrees; both or neither.
  // Minutes of 60 or more, and degrees past 90 (latitude) or 180, make the sentence malformed.
  void degrees(std::uint64_t bit, double* value, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty() && letter.empty()) return;
    const char h = letter.length == 1 ? letter.text[0] : 0;
    const double most = positive == 'N' ? 90 : 180;
    double v = 0;
    if (!parse_decimal_field(number.text, number.text + number.length, &v) || !(v >= 0) ||
        !(v < most * 100 + 60) || (h != positive && h != negative)) {
      return reject();
    }
    const double whole = static_cast<double>(static_cast<int>(v / 100));
    const double minutes = v - whole * 100;
    const double d = whole + minutes / 60;
    if (minutes >= 60 || d > most) return reject();
    *value = h == negative ? -d : d;
    present64_ |= bit;
  }
  // Latitude and longitude, each with its hemisphere, as signed degrees: all four fields or
  // none.
  void position(std::uint64_t bit, double* latitude, double* longitude) {
    constexpr std::uint64_t kLatitude = 1ULL << 62, kLongitude = 1ULL << 63;
    degrees(kLatitude, latitude, 'N', 'S');
    degrees(kLongitude, longitude, 'E', 'W');
    const bool both = (present64_ & kLatitude) != 0 && (present64_ & kLongitude) != 0;
    const bool either = (present64_ & (kLatitude | kLongitude)) != 0;
    present64_ &= ~(kLatitude | kLongitude);
    if (either && !both) return reject();
    if (both) present64_ |= bit;
  }
  // A value and its direction letter as one signed value (RMC's variation, west negative).
  void signed_value(std::uint64_t bit, double* value, char positive, char negative) {
    const Field number = next();
    const Field letter = next();
    if (number.empty()) return;  // a letter alone says nothing
    const char h = letter.length == 1 ? letter.text[0] : 0;
    double v = 0;
    if (!parse_decimal_field(number.text, number.text + number.length, &v) ||
        (!letter.empty() && h != positive && h != negative)) {
      return reject();
    }
    *value = h == negative ? -v : v;
    present64_ |= bit;
  }
  void integer64(std::uint64_t bit, int* target) {
    const Field f = next();
    if (f.empty()) return;
    if (!parse_integer_field(f.text, f.text + f.length, target)) return reject();
    present64_ |= bit;
  }
  void real64(std::uint64_t bit, double* target) {
    const Field f = next();
    if (f.empty()) return;
    if (!parse_decimal_field(f.text, f.text + f.length, target)) return reject();
    present64_ |= bit;
  }
  // One letter, upper case; any where `a` is 0, else `a` or `b`.
  void letter64(std::uint64_t bit, char* target, char a = 0, char b = 0) {
    const Field f = next();
    if (f.empty()) return;
    const char c = f.text[0];
    const bool known = a != 0 ? (c == a || c == (b != 0 ? b : a)) : (c >= 'A' && c <= 'Z');
    if (f.length != 1 || !known) return reject();
    *target = c;
    present64_ |= bit;
  }
  // One to `n` - 1 upper-case letters, NUL-terminated into `target` (GNS's modes).
  void letters(std::uint64_t bit, char* target, int n) {
    const Field f = next();
    if (f.empty()) return;
    if (f.length >= n) return reject();
    for (int i = 0; i < f.length; ++i) {
      if (f.text[i] < 'A' || f.text[i] > 'Z') return reject();
      target[i] = f.text[i];
    }
    target[f.length] = '\0';
    present64_ |= bit;
  }
  // One hex digit (a signal or system ID).
  void hex_digit(std::uint64_t bit, int* target) {
    const Field f = next();
    if (f.empty()) return;
    const int v = f.length == 1 ? digit_value(f.text[0]) : 16;
    if (v >= 16) return reject();
    *target = v;
    present64_ |= bit;
  }
  // Everything from the next field to the end of the body, commas included (TXT's text), cut
  // to `n` - 1 characters and NUL-terminated.
  void rest(std::uint64_t bit, char* target, int n, int* length) {
    if (at_ > end_) return;
    const int available = end_ - at_;
    if (available > n - 1) return reject();
    std::memcpy(target, body_ + at_, static_cast<std::size_t>(available));
    target[available] = '\0';
    *length = available;
    at_ = end_ + 1;
    present64_ |= bit;
  }
  std::uint64_t present64() const { return present64_; }
  // Takes `bits` out of the fields read (bits the caller used for itself).
  void forget(std::uint64_t bits) { present64_ &= ~bits; }
  int finish64(unsigned long long* present) const {
    *present = present64_;
    return ok_ ? NMEA_READ_OK : NMEA_READ_MALFORMED;
  }

 private:
  const char* body_;
  int at_;
  int end_;
  std::uint64_t low_commas_;
  std::uint64_t high_commas_;
  int present_ = 0;
  std::uint64_t present64_ = 0;
  bool ok_ = true;
};

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_FIELD_READER_H
