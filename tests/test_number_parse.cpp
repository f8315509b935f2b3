// The readers of sentence fields against strtod, where their fast paths end: the longest
// fields a sentence can hold, whose exact conversion has the least room for its digits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/read/number_parse.h"
#include "test_seed.h"

namespace {

using nmea::detail::parse_decimal_field;

void expect_strtod(const std::string& field) {
  double value = 0;
  ASSERT_TRUE(parse_decimal_field(field.data(), field.data() + field.size(), &value)) << field;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value),
            std::bit_cast<std::uint64_t>(std::strtod(field.c_str(), nullptr)))
      << field;
}

TEST(DecimalFields, LongestFieldsAreExact) {
  const std::string nines(127, '9');
  const std::string fields[] = {
      nines, nines.substr(0, 63) + "." + nines.substr(0, 63), "0." + std::string(125, '0') + "1",
      "." + std::string(126, '9'), "1" + std::string(126, '0'), "-" + nines.substr(1),
      "0." + std::string(60, '0') + nines.substr(0, 65),
      // Halfway between two doubles, and just off it.
      "9007199254740993", "9007199254740993.000000000000000000000000000001",
      "9007199254740992.999999999999999999999999999999",
      "0.500000000000000166533453693773481063544750213623046875"};
  for (const std::string& field : fields) expect_strtod(field);
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 random(seed);
  for (int i = 0; i < 20000; ++i) {
    const int length = 17 + static_cast<int>(random() % 110);
    std::string field(static_cast<std::size_t>(length), '0');
    for (char& c : field) c = static_cast<char>('0' + random() % 10);
    if (random() % 2 != 0) field[random() % field.size()] = '.';
    expect_strtod(field);
  }
}

}  // namespace
