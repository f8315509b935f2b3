// Where nmea-decode writes: a descriptor behind a buffer of its own. Every write is checked; a
// failed one throws OutputError with the system's message, and a reader that went away
// (EPIPE) throws ReaderGone, so that the run ends at once.
#ifndef NMEA_DECODE_OUTPUT_H
#define NMEA_DECODE_OUTPUT_H

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nmea_decode {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ReaderGone : public std::exception {};

class Output {
 public:
  // `name` is what messages call the destination ("standard output").
  Output(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() = default;  // the owner flushes: a destructor cannot report a failed write

  void put(std::string_view text) {
    if (text.size() > kSize - used_) {
      flush();
      if (text.size() > kSize) return write_all(text.data(), text.size());
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put(char c) {
    if (used_ == kSize) flush();
    buffer_[used_++] = c;
  }
  // Room for `n` bytes at the end of the buffer, which `commit` then takes.
  char* reserve(std::size_t n) {
    if (n > kSize - used_) flush();
    return buffer_ + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_); }

  // A whole number.
  void integer(long long value) {
    char* at = reserve(24);
    commit(std::to_chars(at, at + 24, value).ptr);
  }
  // `value` with `decimals` (0 to 9) digits after the point, rounded as std::to_chars rounds
  // (C locale, always). The fast path scales to a whole number and writes its digits, 8 times
  // faster than to_chars' exact path; it takes only values whose scaled fraction is clearly
  // not a half, where both round alike, and leaves the rest, and the large, to to_chars.
  void fixed(double value, int decimals) { commit(fixed_into(reserve(360), value, decimals)); }
  // The same into the 360 bytes at `at`: the end of what it wrote.
  static char* fixed_into(char* at, double value, int decimals) {
    static constexpr double kScales[10] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scaled = value * kScales[decimals];
    // Below 5e11 the product's rounding error is under 6e-5, well inside the margin.
    if (scaled > -5e11 && scaled < 5e11) {
      const double whole = std::nearbyint(scaled);
      const double off = std::fabs(scaled - whole);
      if (off < 0.4999 && !(whole == 0 && std::signbit(value))) {  // to_chars writes "-0.0"
        return scaled_digits(at, static_cast<long long>(whole), decimals);
      }
    }
    return std::to_chars(at, at + 360, value, std::chars_format::fixed, decimals).ptr;
  }

  // The digits of `whole` / 10^`decimals`, with its point.
  static char* scaled_digits(char* at, long long whole, int decimals) {
    if (whole < 0) *at++ = '-';
    unsigned long long u = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole)
                                     : static_cast<unsigned long long>(whole);
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0 || n <= decimals);
    while (n > decimals) *at++ = digits[--n];
    if (decimals > 0) {
      *at++ = '.';
      while (n > 0) *at++ = digits[--n];
    }
    return at;
  }

  // Writes what the buffer holds.
  void flush() {
    if (used_ == 0) return;
    const std::size_t n = used_;
    used_ = 0;
    write_all(buffer_, n);
  }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

 private:
  void write_all(const char* data, std::size_t size);

  static constexpr std::size_t kSize = 1 << 16;
  int fd_;
  std::string name_;
  std::size_t used_ = 0;
  char buffer_[kSize];
};

}  // namespace nmea_decode

#endif  // NMEA_DECODE_OUTPUT_H
