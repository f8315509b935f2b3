// Runs the built demonstration program and checks all that it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <ctime>
#include <string>

#include "test_support.h"

namespace {

using nmea_test::framed;

// One batch as the demonstration prints it, for a time "hhmmss", a date "ddmmyy" and the
// speeds of that batch.
std::string batch(const std::string& time, const std::string& date, const char* knots,
                  const char* kmh) {
  return framed("$GPGGA," + time + ".00,5000.0000,N,3600.0000,E,3,01,0.0,10.9,M,0.0,M,0.0,0000") +
         framed("$GPGSA,A,3,00,00,00,00,00,00,00,00,00,00,00,00,0.0,0.0,0.0") +
         framed("$GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00") +
         framed("$GPRMC," + time + ".00,A,5000.0000,N,3600.0000,E," + knots + ",0.0," + date +
                ",0.0,E,A") +
         framed(std::string("$GPVTG,0.0,T,0.0,M,") + knots + ",N," + kmh + ",K") + "\n";
}

constexpr const char* const kSpeeds[10][2] = {
    {"4.2", "7.7"}, {"4.2", "7.8"}, {"4.3", "7.9"}, {"4.3", "8.0"}, {"4.4", "8.1"},
    {"4.4", "8.2"}, {"4.5", "8.3"}, {"4.5", "8.4"}, {"4.6", "8.5"}, {"4.6", "8.6"},
};

// The template below, at the reference time, is what the library writes for the state.
TEST(Demo, BatchTemplateIsWhatTheLibraryWrites) {
  nmea_info info = nmea_test::demo_state();
  char area[2048];
  for (const auto& speed : {kSpeeds[0], kSpeeds[9]}) {
    const int n = nmea_generate(area, sizeof area, &info, NMEA_MASK_ALL);
    EXPECT_EQ(std::string(area, n) + "\n", batch("123456", "060513", speed[0], speed[1]));
    for (int step = 0; step < 9; ++step) info.speed_kmh += 0.1;
  }
}

std::time_t seconds_of(const std::string& time, const std::string& date) {
  std::tm tm = {};
  tm.tm_hour = std::stoi(time.substr(0, 2));
  tm.tm_min = std::stoi(time.substr(2, 2));
  tm.tm_sec = std::stoi(time.substr(4, 2));
  tm.tm_mday = std::stoi(date.substr(0, 2));
  tm.tm_mon = std::stoi(date.substr(2, 2)) - 1;
  tm.tm_year = std::stoi(date.substr(4, 2)) + 100;
  return timegm(&tm);
}

// Ten batches of five sentences, an empty line after each, all stamped with the start time,
// speeds rising as listed; arguments change nothing and the exit status is 0.
TEST(Demo, PrintsTenBatchesAndExitsWithZero) {
  const std::time_t started = std::time(nullptr);
  FILE* pipe = popen(NMEA_DEMO_PATH " --ignored 42 -x", "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  ASSERT_GT(output.size(), 80u);
  const std::string time = output.substr(7, 6);
  const std::size_t date_at = output.find(",0.0,", output.find("$GPRMC")) + 5;
  const std::string date = output.substr(date_at, 6);
  const std::time_t stamped = seconds_of(time, date);
  EXPECT_GE(stamped, started - 1);
  EXPECT_LE(stamped, started + 3) << "the time of the program's start";

  std::string expected;
  for (const auto& speed : kSpeeds) expected += batch(time, date, speed[0], speed[1]);
  EXPECT_EQ(output, expected);
}

}  // namespace
