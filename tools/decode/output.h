// Where nmea-decode writes: a descriptor behind a buffer of its own. Every write is checked; a
// failed one throws OutputError with the system's message, and a reader that went away
// (EPIPE) throws ReaderGone, so that the run ends at once.
#ifndef NMEA_DECODE_OUTPUT_H
#define NMEA_DECODE_OUTPUT_H

#include <charconv>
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
  // `value` with `decimals` digits after the point (C locale, always).
  void fixed(double value, int decimals) {
    char* at = reserve(360);
    commit(std::to_chars(at, at + 360, value, std::chars_format::fixed, decimals).ptr);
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
