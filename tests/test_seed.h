// The seed of a random test: NMEAKIT_SEED when it is set, else a new one, which the test
// prints when it fails (SCOPED_TRACE(seed_note(seed))) so that the run can be replayed.
#ifndef NMEAKIT_TESTS_TEST_SEED_H
#define NMEAKIT_TESTS_TEST_SEED_H

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace nmea_test {

inline std::uint64_t seed() {
  if (const char* text = std::getenv("NMEAKIT_SEED")) return std::strtoull(text, nullptr, 10);
  return (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
}

inline std::string seed_note(std::uint64_t seed) {
  return "seed " + std::to_string(seed) + " (replay with NMEAKIT_SEED=" + std::to_string(seed) +
         ")";
}

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_TEST_SEED_H
