// Shared fixtures of the tests: the states, the demonstration batch, guarded areas and an
// independent check of sentence framing.
#ifndef NMEA_TESTS_TEST_SUPPORT_H
#define NMEA_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <nmea/nmea.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "states.h"

namespace nmea_test {

// The first batch the demonstration prints at the reference time (without the newline
// that puts adds).
constexpr std::string_view kDemoBatch =
    "$GPGGA,123456.00,5000.0000,N,3600.0000,E,3,01,0.0,10.9,M,0.0,M,0.0,0000*7e\r\n"
    "$GPGSA,A,3,00,00,00,00,00,00,00,00,00,00,00,00,0.0,0.0,0.0*32\r\n"
    "$GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*78\r\n"
    "$GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,0.0,E,A*05\r\n"
    "$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48\r\n";

// `body` with its checksum tail, computed here independently of the library.
inline std::string framed(std::string_view body) {
  unsigned crc = 0;
  for (const char c : body.substr(1)) crc ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02x\r\n", crc);
  return std::string(body) + tail;
}

#ifdef NMEA_TEST_DATA_DIR
// A receiver log of tests/data/nmea-logs, whole.
inline std::string read_file(const std::string& name) {
  std::ifstream in(std::string(NMEA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
#endif

// An area of `capacity` bytes with marker bytes on both sides, so that a write outside it
// shows.
class GuardedArea {
 public:
  static constexpr char kMarker = '#';

  explicit GuardedArea(int capacity)
      : capacity_(capacity), bytes_(2 * kGuard + std::max(capacity, 0), kMarker) {}

  char* data() { return bytes_.data() + kGuard; }
  int capacity() const { return capacity_; }
  std::string text(int n) const { return std::string(bytes_.data() + kGuard, n); }
  char at(int i) const { return bytes_[kGuard + i]; }

  // Succeeds when no byte before the area or at and beyond its capacity changed.
  ::testing::AssertionResult guards_intact() const {
    for (int i = 0; i < static_cast<int>(bytes_.size()); ++i) {
      const bool inside = i >= kGuard && i < kGuard + capacity_;
      if (!inside && bytes_[i] != kMarker) {
        return ::testing::AssertionFailure()
               << "byte " << i - kGuard << " outside the area changed";
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Succeeds when no byte from `from` to the capacity changed.
  ::testing::AssertionResult untouched_from(int from) const {
    for (int i = std::max(from, 0); i < capacity_; ++i) {
      if (at(i) != kMarker) return ::testing::AssertionFailure() << "byte " << i << " changed";
    }
    return guards_intact();
  }

 private:
  static constexpr int kGuard = 16;
  int capacity_;
  std::vector<char> bytes_;
};

// Checks what a writer left in an area: whole sentences with valid lower-case checksums,
// then either a NUL after them (when there are any) or spaces up to the capacity. Returns
// the sentences.
inline std::vector<std::string> checked_sentences(const GuardedArea& area, int written) {
  std::vector<std::string> sentences;
  const std::string text = area.text(std::max(written, 0));
  std::size_t at = 0;
  while (at < text.size() && text[at] == '$') {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::string sentence = text.substr(at, end + 2 - at);
    const std::size_t star = sentence.rfind('*');
    EXPECT_NE(star, std::string::npos) << sentence;
    if (star == std::string::npos) break;
    EXPECT_EQ(sentence, framed(std::string_view(sentence).substr(0, star)));
    sentences.push_back(sentence);
    at = end + 2;
  }
  const std::string rest = text.substr(at);
  EXPECT_EQ(rest, std::string(rest.size(), ' ')) << "after the sentences";
  if (!rest.empty()) {
    EXPECT_EQ(written, area.capacity()) << "a blanked area is returned whole";
  } else if (written > 0 && written < area.capacity()) {
    EXPECT_EQ(area.at(written), '\0') << "a NUL follows the last sentence";
  }
  EXPECT_TRUE(area.guards_intact());
  return sentences;
}

// Switches the program to a locale with a comma as decimal separator for its lifetime, and
// back to "C" after. Where the machine has no such locale, available() is false: the test
// then skips, or fails when NMEAKIT_REQUIRE_LOCALES is set (as in CI).
class CommaLocale {
 public:
  CommaLocale() : available_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool available() const { return available_; }

 private:
  bool available_;
};

#define NMEA_TEST_NEED(locale)                                                               \
  do {                                                                                       \
    if (!(locale).available()) {                                                             \
      if (std::getenv("NMEAKIT_REQUIRE_LOCALES") != nullptr) FAIL() << "no de_DE.UTF-8";     \
      GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine (Debian's locales-all has it)"; \
    }                                                                                        \
  } while (false)

}  // namespace nmea_test

#endif  // NMEA_TESTS_TEST_SUPPORT_H
