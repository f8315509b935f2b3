/*
 * Checks the checksum and the printf-like sentence formatter at the limits of their input. The
 * formatter tests hand it a GuardedArea of chosen capacity and compare the returned count, the
 * bytes left in the area and the markers around it. They pin down three outcomes: a whole sentence
 * with its checksum tail and a NUL, an area blanked with spaces whose full capacity is returned,
 * or a count of 0. Expected sentences are literals or come from framed, which computes the
 * checksum without the library.
 */
#include <nmea/tok.h>

#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "test_support.h"

namespace {

using nmea_test::framed;
using nmea_test::GuardedArea;

// The two cases with bytes above 0x7f catch sign extension: where char is signed, 0x80 would widen
// to 0xffffff80, and XOR with 0x01 would give 0xffffff81 instead of 0x81.
TEST(Checksum, XorOfUnsignedBytes) {
  struct Case {
    std::string bytes;
    // Kept apart from bytes.size() so that it can disagree with the data: "ABC" with length 0 or
    // -1 must give 0.
    int length;
    int expected;
  } cases[] = {
      {"", 0, 0},        {"ABC", 0, 0},
      {"ABC", -1, 0},    {"\x80\x01", 2, 0x81},
      {"\xff", 1, 0xff}, {"GPVTG,0.0,T,0.0,M,0.0,N,0.0,K", 29, 0x4e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + " / " + std::to_string(c.length));
    EXPECT_EQ(nmea_calc_crc(c.bytes.data(), c.length), c.expected);
  }
}

// Every capacity around one sentence: the sentence and its NUL, or spaces, never a byte
// outside the area.
TEST(Printf, EveryCapacityAroundOneSentence) {
  const std::string body = "$GPVTG,0.0,T,0.0,M,0.0,N,0.0,K";
  // The body is 30 bytes and the tail 5, so the sentence takes 35 bytes and needs a capacity of 36
  // with its NUL.
  const std::string sentence = body + "*4e\r\n";
  for (int capacity = -1; capacity <= 40; ++capacity) {
    SCOPED_TRACE(capacity);
    GuardedArea area(capacity);
    const int n = nmea_printf(area.data(), capacity, "%s", body.c_str());
    if (capacity <= 0) {
      EXPECT_EQ(n, 0);
      // For capacity -1 the area clamps its size to 0, so this looks at the guard bytes alone; a
      // NUL written at the start would show there.
      EXPECT_TRUE(area.untouched_from(0));
    } else if (capacity <= 35) {
      // At 35 the sentence itself would fit but its NUL would not, so that capacity still belongs
      // to the blanked range. The return value is the capacity, not 0, because the spaces count as
      // output.
      EXPECT_EQ(n, capacity);
      EXPECT_EQ(area.text(n), std::string(capacity, ' '));
    } else {
      EXPECT_EQ(n, 35);
      EXPECT_EQ(area.text(n), sentence);
      EXPECT_EQ(area.at(35), '\0');
      // Byte 35 holds the NUL; from 36 on the markers must survive, so the writer may neither pad
      // the area nor use its free end as scratch space.
      EXPECT_TRUE(area.untouched_from(36));
    }
    EXPECT_TRUE(area.guards_intact());
  }
}

TEST(Printf, ShortestAndEmptyBodies) {
  GuardedArea dollar(7);
  EXPECT_EQ(nmea_printf(dollar.data(), 7, "$"), 6);
  // The length 7 is given explicitly so that the string keeps its NUL and the comparison covers
  // it. With nothing after the dollar sign the XOR stays 0, hence the 00.
  EXPECT_EQ(dollar.text(7), std::string("$*00\r\n\0", 7));

  // Six bytes hold the sentence but not its NUL, so it is blanked. The return value is 6 here as
  // well, and only the text tells the two outcomes apart.
  GuardedArea tight(6);
  EXPECT_EQ(nmea_printf(tight.data(), 6, "$"), 6);
  EXPECT_EQ(tight.text(6), "      ");

  // An empty body is no sentence: nothing but a NUL, whatever the capacity.
  for (int capacity : {1, 5, 40}) {
    SCOPED_TRACE(capacity);
    GuardedArea area(capacity);
    EXPECT_EQ(nmea_printf(area.data(), capacity, ""), 0);
    EXPECT_EQ(area.at(0), '\0');
    // Here the format is not empty but both conversions produce nothing, so emptiness has to be
    // judged on the formatted body.
    EXPECT_EQ(nmea_printf(area.data(), capacity, "%s%C", "", 0), 0);
    EXPECT_TRUE(area.untouched_from(1));
  }

  // The body "$GPGGA,1,2" is exactly 10 bytes: it fills the area and leaves no room for the
  // checksum tail.
  GuardedArea ten(10);
  EXPECT_EQ(nmea_printf(ten.data(), 10, "$GPGGA,%d,%d", 1, 2), 10);
  EXPECT_EQ(ten.text(10), std::string(10, ' '));
  EXPECT_TRUE(ten.guards_intact());
}

// A conversion of the C library that just fits with its NUL, and one byte less.
TEST(Printf, CLibraryConversionAtAnExactFit) {
  const std::string sentence = framed("$ff,1.5e+00");
  // The sentence has 11 bytes of body and 5 of tail. Capacity 16 lacks room for the NUL and must
  // be blanked; 17 is the first that fits.
  for (const int capacity :
       {static_cast<int>(sentence.size()), static_cast<int>(sentence.size()) + 1}) {
    SCOPED_TRACE(capacity);
    GuardedArea area(capacity);
    const int n = nmea_printf(area.data(), capacity, "$%x,%.1e", 255u, 1.5);
    const bool fits = capacity > static_cast<int>(sentence.size());
    EXPECT_EQ(area.text(n), fits ? sentence : std::string(capacity, ' '));
    EXPECT_TRUE(area.guards_intact());
  }
}

// The loop over a body near INT_MAX bytes long: zero pages mapped but not stored, one byte set
// at the end. Before, i + 16 <= n overflowed there.
TEST(Checksum, LengthNearIntMax) {
  constexpr std::size_t kLength = 0x7fffffff;
  // Untouched anonymous pages read as zero and add nothing to the XOR, so the result depends only
  // on the two bytes set below.
  void* pages = mmap(nullptr, kLength, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages == MAP_FAILED) GTEST_SKIP() << "no 2 GiB of address space";
  char* bytes = static_cast<char*>(pages);
  bytes[kLength - 1] = 0x5a;
  // With blocks of 16 bytes counted from the start, this byte lies in the last full block, while
  // the final byte lies in the 15 left over. Losing either part changes the expected 0x7b.
  bytes[kLength - 17] = 0x21;
  // EXPECT rather than ASSERT, so that a failure still reaches munmap.
  EXPECT_EQ(nmea_calc_crc(bytes, static_cast<int>(kLength)), 0x5a ^ 0x21);
  EXPECT_EQ(nmea_calc_crc(bytes, INT_MIN), 0);
  munmap(pages, kLength);
}

TEST(Printf, NullAreaOrFormatWritesNothing) {
  GuardedArea area(40);
  EXPECT_EQ(nmea_printf(nullptr, 40, "$GPVTG"), 0);
  EXPECT_EQ(nmea_printf(area.data(), 40, nullptr), 0);
  // Not even a NUL may be written when the format is null, unlike for an empty format.
  EXPECT_TRUE(area.untouched_from(0));
}

// A formatter call and the sentence it must write in a roomy area; an empty expectation
// means a formatting failure, which blanks the area.
struct Conversion {
  const char* name;
  // Each case wraps its own call because the variadic arguments differ in number and type from
  // case to case.
  std::function<int(char*, int)> write;
  std::string body;
};

TEST(Printf, Conversions) {
  const Conversion cases[] = {
      {"C letter", [](char* a, int n) { return nmea_printf(a, n, "$A,%C,B", 'N'); }, "$A,N,B"},
      {"C code 1", [](char* a, int n) { return nmea_printf(a, n, "$A,%C", 1); }, "$A,\x01"},
      {"C code 127", [](char* a, int n) { return nmea_printf(a, n, "$A,%C", 127); }, "$A,\x7f"},
      {"C code 0 is empty", [](char* a, int n) { return nmea_printf(a, n, "$A,%C,B", 0); },
       "$A,,B"},
      {"C width", [](char* a, int n) { return nmea_printf(a, n, "$%3C|%-3C|", 'x', 'y'); },
       "$  x|y  |"},
      {"C code 128", [](char* a, int n) { return nmea_printf(a, n, "$A,%C", 128); }, ""},
      {"C code 255", [](char* a, int n) { return nmea_printf(a, n, "$A,%C", 255); }, ""},
      {"C code -1", [](char* a, int n) { return nmea_printf(a, n, "$A,%C", -1); }, ""},
      {"C signed char",
       [](char* a, int n) { return nmea_printf(a, n, "$A,%C", static_cast<char>(0xe9)); }, ""},
      {"d widths",
       [](char* a, int n) { return nmea_printf(a, n, "$%1d,%02d,%03d,%04d", 7, 5, -5, 42); },
       "$7,05,-05,0042"},
      {"d limits", [](char* a, int n) { return nmea_printf(a, n, "$%d,%d", INT_MIN, INT_MAX); },
       "$-2147483648,2147483647"},
      {"f forms",
       [](char* a, int n) { return nmea_printf(a, n, "$%07.4f,%03.1f,%.1f", 0.0, 10.86, -0.0); },
       "$00.0000,10.9,-0.0"},
      {"percent", [](char* a, int n) { return nmea_printf(a, n, "$50%%"); }, "$50%"},
      {"star width", [](char* a, int n) { return nmea_printf(a, n, "$%*d|%-*d|", 4, 7, 3, 8); },
       "$   7|8  |"},
      {"star precision", [](char* a, int n) { return nmea_printf(a, n, "$%.*f", 2, 1.005); },
       "$1.00"},
      {"other conversions",
       [](char* a, int n) {
         // 300 does not fit a signed char, so %hhd prints 300 - 256 = 44.
         return nmea_printf(a, n, "$%s,%x,%X,%o,%u,%c,%lld,%hhd,%zu,%e,%g", "ab", 255u, 255u, 8u,
                            4000000000u, 'z', INT64_MIN, 300, std::size_t{9}, 1.5, 0.25);
       },
       "$ab,ff,FF,10,4000000000,z,-9223372036854775808,44,9,1.500000e+00,0.25"},
      {"flags and length modifiers handed to the C library",
       [](char* a, int n) {
         // 1234.5 and 2.25 lie exactly between two results and round to the even digit, giving
         // 1.234e+03 and 2.2E+00. The h and hh modifiers cut their arguments: 0x12345 prints as
         // 2345 and 300 as 44.
         return nmea_printf(a, n,
                            "$%-8x|%#o|%+.3e|%08.3g|% X|%#x|%lx|%hx|%jd|%5.1E|%-#10.4G|%lu|%hhu",
                            255u, 8u, 1234.5, 0.00125, 171u, 0u, 0x123456789abUL, 0x12345u,
                            static_cast<intmax_t>(-7), 2.25, 1.0, 18446744073709551615UL, 300u);
       },
       "$ff      |010|+1.234e+03|00.00125|AB|0|123456789ab|2345|-7|2.2E+00|1.000     "
       "|18446744073709551615|44"},
      {"n refused",
       [](char* a, int n) {
         // Gives %n a valid target, so the case fails through the expected blanking and not
         // through a bad pointer.
         int count = 0;
         return nmea_printf(a, n, "$A%n", &count);
       },
       ""},
      {"positional refused", [](char* a, int n) { return nmea_printf(a, n, "$%1$d", 5); }, ""},
      {"unknown refused", [](char* a, int n) { return nmea_printf(a, n, "$%k", 5); }, ""},
      {"trailing percent", [](char* a, int n) { return nmea_printf(a, n, "$A,%"); }, ""},
      {"width beyond the area", [](char* a, int n) { return nmea_printf(a, n, "$%99999999d", 1); },
       ""},
      {"precision beyond the area",
       [](char* a, int n) { return nmea_printf(a, n, "$%.99999999f", 1.0); }, ""},
      {"width beyond any area", [](char* a, int n) { return nmea_printf(a, n, "$%999999999d", 1); },
       ""},
      {"negative star width is left-justified",
       [](char* a, int n) { return nmea_printf(a, n, "$%*d|%*s|%*s|", -4, 7, -3, "a", -1, ""); },
       "$7   |a  | |"},
      {"negative star precision is none",
       [](char* a, int n) { return nmea_printf(a, n, "$%.*f,%.*d", -1, 0.5, -2, 7); },
       "$0.500000,7"},
      {"plus wins over space",
       [](char* a, int n) { return nmea_printf(a, n, "$% +d,%+ d,% d", 5, 5, 5); }, "$+5,+5, 5"},
      {"hhd wraps to a signed char",
       [](char* a, int n) { return nmea_printf(a, n, "$%hhd,%hhd,%hd", 200, 128, 40000); },
       "$-56,-128,-25536"},
      {"null string within its precision",
       [](char* a, int n) {
         // The text "(null)" appears only where the precision leaves room for its six characters;
         // a precision of 5 prints nothing.
         return nmea_printf(a, n, "$%.5s,%.6s,%s", static_cast<const char*>(nullptr),
                            static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
       },
       "$,(null),(null)"},
      {"a string cut by its precision",
       [](char* a, int n) { return nmea_printf(a, n, "$%.2s,%-4.1s|", "abc", "xyz"); },
       "$ab,x   |"},
      {"g of a huge precision keeps its few digits",
       [](char* a, int n) { return nmea_printf(a, n, "$%.99999999g,%.99999999Lg", 0.5, 0.25L); },
       "$0.5,0.25"},
      {"g of a huge precision that cannot fit, quickly",
       [](char* a, int n) { return nmea_printf(a, n, "GPX,%.99999999Lg", 1e-4000L); }, ""},
      {"alternate g keeps the zeros of its precision",
       [](char* a, int n) { return nmea_printf(a, n, "$%#.300g", 0.5); }, ""},
  };
  // Roomy for the sentences expected to succeed, yet too small for the 300 digits that "%#.300g"
  // asks for, which makes that case a failure.
  constexpr int kCapacity = 200;
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedArea area(kCapacity);
    const int n = c.write(area.data(), kCapacity);
    if (c.body.empty()) {
      EXPECT_EQ(n, kCapacity);
      EXPECT_EQ(area.text(kCapacity), std::string(kCapacity, ' '));
    } else {
      const std::string sentence = framed(c.body);
      // Comparing the first n bytes with the framed body checks the returned length as well as the
      // text.
      EXPECT_EQ(area.text(n), sentence);
      EXPECT_EQ(area.at(n), '\0');
    }
    EXPECT_TRUE(area.guards_intact());
  }
}

}  // namespace
