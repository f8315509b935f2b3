// The field scanner and the number parsers (the reading half of the tok module).
#include <gtest/gtest.h>
#include <nmea/tok.h>
#include <nmea/tok.hpp>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "test_support.h"

namespace {

// Runs the readers over tables whose rows give a text, a format or radix, and the exact result
// expected. Each scan row runs twice, through nmea_scanf and through nmea::scan, into a fresh
// Targets, and the row's expect function edits a second fresh Targets into the wanted state, so a
// stray store shows up as well as a missing one. Table texts pass through Unterminated, so the
// length argument alone tells the parser where to stop. The number tests compare ints directly and
// most doubles by bit pattern, and the last test repeats a few reads under a comma-decimal locale.
constexpr int kInt = -777;
constexpr unsigned kUnsigned = 777;
constexpr double kReal = -7.77;

// Sentinel-filled targets: whatever a scan leaves untouched keeps its sentinel.
struct Targets {
  int i[3] = {kInt, kInt, kInt};
  unsigned u[2] = {kUnsigned, kUnsigned};
  double f[4] = {kReal, kReal, kReal, kReal};
  char c[2] = {'?', '?'};
  char s[2][8] = {"?", "?"};
  // Compares the char arrays byte by byte, past the NUL too. A scan that stores "AB" must
  // therefore leave the zero bytes behind the terminator as they were, just as the strcpy in a
  // row's expect function does.
  bool operator==(const Targets&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both sides of a failed EXPECT_EQ
// with it instead of a byte dump.
std::ostream& operator<<(std::ostream& out, const Targets& t) {
  out << "i " << t.i[0] << ' ' << t.i[1] << ' ' << t.i[2] << ", u " << t.u[0] << ' ' << t.u[1]
      << ", f " << t.f[0] << ' ' << t.f[1] << ' ' << t.f[2] << ' ' << t.f[3] << ", c '" << t.c[0]
      << "' '" << t.c[1] << "', s \"" << t.s[0] << "\" \"" << t.s[1] << '"';
  return out;
}

// Text in an exact-size heap copy without a NUL, so that a read past it is caught.
class Unterminated {
 public:
  // An empty text gives a zero-length array: data() is then non-null, yet not one byte of it may
  // be read. Catching a read past the end takes a memory checker such as AddressSanitizer.
  explicit Unterminated(std::string_view text)
      : bytes_(new char[text.size()]), length_(static_cast<int>(text.size())) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  const char* data() const { return bytes_.get(); }
  int length() const { return length_; }

 private:
  std::unique_ptr<char[]> bytes_;
  int length_;
};

// Runs one scan through nmea_scanf or through the typed nmea::scan.
struct Scanner {
  bool typed;
  // The targets are passed on as lvalues, not forwarded, so a char array reaches nmea::scan as an
  // array with its size still in its type. The copy lives until the scan has returned.
  template <typename... T>
  int operator()(std::string_view text, const char* format, T&&... targets) const {
    const Unterminated copy(text);
    return typed ? nmea::scan(copy.data(), copy.length(), format, targets...)
                 : nmea_scanf(copy.data(), copy.length(), format, targets...);
  }
};

struct ScanCase {
  const char* name;
  // A plain function pointer, so the row's lambda may capture nothing. The row makes the call
  // itself because the number and types of the targets differ from row to row.
  int (*scan)(const Scanner&, Targets&);
  // The conversions counted, which can exceed the targets stored: an empty field or a null target
  // still counts.
  int count;
  void (*expect)(Targets&);
};

void nothing(Targets&) {}

const ScanCase kScanCases[] = {
    {"empty middle field",
     [](const Scanner& scan, Targets& t) {
       // The empty second field counts but stores nothing, so the result is 3 while i[1] keeps its
       // sentinel.
       return scan("12,,3.5", "%d,%d,%f", &t.i[0], &t.i[1], &t.f[0]);
     },
     3,
     [](Targets& t) {
       t.i[0] = 12;
       t.f[0] = 3.5;
     }},
    {"character then number",
     [](const Scanner& scan, Targets& t) { return scan("A,5", "%c,%d", &t.c[0], &t.i[0]); }, 2,
     [](Targets& t) {
       t.c[0] = 'A';
       t.i[0] = 5;
     }},
    {"empty character field",
     [](const Scanner& scan, Targets& t) { return scan(",5", "%c,%d", &t.c[0], &t.i[0]); }, 2,
     [](Targets& t) { t.i[0] = 5; }},
    {"widths",
     [](const Scanner& scan, Targets& t) {
       // No separators here: each %2d takes two characters, giving 12, 34 and 56.
       return scan("123456", "%2d%2d%2d", &t.i[0], &t.i[1], &t.i[2]);
     },
     3,
     [](Targets& t) {
       t.i[0] = 12;
       t.i[1] = 34;
       t.i[2] = 56;
     }},
    {"text ends before a conversion",
     [](const Scanner& scan, Targets& t) {
       return scan("$GPGGA,1", "$GPGGA,%d,%d", &t.i[0], &t.i[1]);
     },
     1, [](Targets& t) { t.i[0] = 1; }},
    {"literal mismatch",
     [](const Scanner& scan, Targets& t) { return scan("$GPRMC,1", "$GPGGA,%d", &t.i[0]); }, 0,
     nothing},
    {"empty text", [](const Scanner& scan, Targets& t) { return scan("", "%d", &t.i[0]); }, 0,
     nothing},
    {"empty last field at the end",
     [](const Scanner& scan, Targets& t) {
       // Unlike an empty field in the middle, one at the very end is not counted: after the second
       // comma no text is left, so the scan ends with 2.
       return scan("1,2,", "%d,%d,%d", &t.i[0], &t.i[1], &t.i[2]);
     },
     2,
     [](Targets& t) {
       t.i[0] = 1;
       t.i[1] = 2;
     }},
    {"format ends in percent",
     [](const Scanner& scan, Targets& t) { return scan("5,6", "%d,%", &t.i[0], &t.i[1]); }, 1,
     [](Targets& t) { t.i[0] = 5; }},
    {"format ends in percent and digits",
     [](const Scanner& scan, Targets& t) { return scan("5,6", "%d,%12", &t.i[0], &t.i[1]); }, 1,
     [](Targets& t) { t.i[0] = 5; }},
    {"final c takes one character",
     [](const Scanner& scan, Targets& t) { return scan("AB", "%c", &t.c[0]); }, 1,
     [](Targets& t) { t.c[0] = 'A'; }},
    {"c then a literal that does not follow",
     [](const Scanner& scan, Targets& t) { return scan("AB,C", "%c,%s", &t.c[0], t.s[0]); }, 1,
     [](Targets& t) { t.c[0] = 'A'; }},
    {"zero width", [](const Scanner& scan, Targets& t) { return scan("42", "%0d", &t.i[0]); }, 1,
     [](Targets& t) { t.i[0] = 42; }},
    {"width past the end",
     [](const Scanner& scan, Targets& t) { return scan("12", "%3d", &t.i[0]); }, 0, nothing},
    {"percent percent consumes a target and stops",
     [](const Scanner& scan, Targets& t) {
       // The %% uses up &t.i[1], is counted as the second conversion and ends the scan, so the 3
       // is never read and i[2] keeps its sentinel.
       return scan("50%,3", "%d%%,%d", &t.i[0], &t.i[1], &t.i[2]);
     },
     2, [](Targets& t) { t.i[0] = 50; }},
    {"percent percent with a null target goes on",
     [](const Scanner& scan, Targets& t) {
       // With nullptr in the same place the scan goes on. The %% has still used up the second
       // target, so the 3 lands in i[2].
       return scan("50%,3", "%d%%,%d", &t.i[0], nullptr, &t.i[2]);
     },
     3,
     [](Targets& t) {
       t.i[0] = 50;
       t.i[2] = 3;
     }},
    {"unrecognised F with an empty field goes on",
     [](const Scanner& scan, Targets& t) { return scan(",7", "%F,%d", &t.f[0], &t.i[0]); }, 2,
     [](Targets& t) { t.i[0] = 7; }},
    {"field without digits stores zero",
     [](const Scanner& scan, Targets& t) { return scan("N,x", "%d,%f", &t.i[0], &t.f[0]); }, 2,
     [](Targets& t) {
       t.i[0] = 0;
       t.f[0] = 0.0;
     }},
    {"unsigned bases",
     [](const Scanner& scan, Targets& t) {
       // Even for %u the number stops at INT_MAX: 4294967295 is stored as 2147483647. The -1 is
       // stored as its unsigned wraparound, 0xffffffff.
       return scan("4294967295,-1", "%u,%x", &t.u[0], &t.u[1]);
     },
     2,
     [](Targets& t) {
       t.u[0] = 0x7fffffff;
       t.u[1] = 0xffffffff;
     }},
    {"hex and octal",
     [](const Scanner& scan, Targets& t) { return scan("ff,17", "%X,%o", &t.u[0], &t.u[1]); }, 2,
     [](Targets& t) {
       t.u[0] = 255;
       t.u[1] = 15;
     }},
    {"i is base ten", [](const Scanner& scan, Targets& t) { return scan("010", "%i", &t.i[0]); }, 1,
     [](Targets& t) { t.i[0] = 10; }},
    {"strings",
     [](const Scanner& scan, Targets& t) { return scan("AB,C", "%s,%S", t.s[0], t.s[1]); }, 2,
     [](Targets& t) {
       std::strcpy(t.s[0], "AB");
       std::strcpy(t.s[1], "C");
     }},
    {"floating conversions",
     [](const Scanner& scan, Targets& t) {
       return scan("1e3,2.5,-0.5,7", "%e,%E,%g,%G", &t.f[0], &t.f[1], &t.f[2], &t.f[3]);
     },
     4,
     [](Targets& t) {
       t.f[0] = 1000.0;
       t.f[1] = 2.5;
       t.f[2] = -0.5;
       t.f[3] = 7.0;
     }},
    {"null target is counted, not stored",
     [](const Scanner& scan, Targets& t) { return scan("1,2", "%d,%d", nullptr, &t.i[1]); }, 2,
     [](Targets& t) { t.i[1] = 2; }},
    {"GGA fields",
     [](const Scanner& scan, Targets& t) {
       // Numbers are stored as written, with no conversion to degrees: 01131.000 becomes 1131.0.
       // %C behaves as %c.
       return scan("$GPGGA,123519,4807.038,N,01131.000,E", "$GPGGA,%s,%f,%C,%f,%c", t.s[0], &t.f[0],
                   &t.c[0], &t.f[1], &t.c[1]);
     },
     5,
     [](Targets& t) {
       std::strcpy(t.s[0], "123519");
       t.f[0] = 4807.038;
       t.c[0] = 'N';
       t.f[1] = 1131.0;
       t.c[1] = 'E';
     }},
};

TEST(Scan, TableThroughBothForms) {
  for (const bool typed : {false, true}) {
    for (const ScanCase& c : kScanCases) {
      SCOPED_TRACE(std::string(typed ? "nmea::scan: " : "nmea_scanf: ") + c.name);
      Targets got, want;
      EXPECT_EQ(c.scan(Scanner{typed}, got), c.count);
      c.expect(want);
      EXPECT_EQ(got, want);
    }
  }
}

TEST(Scan, LengthZeroOrLessReadsNothing) {
  int i = kInt;
  EXPECT_EQ(nmea_scanf("12", 0, "%d", &i), 0);
  EXPECT_EQ(nmea_scanf("12", -1, "%d", &i), 0);
  // A null text is allowed with length 0, since nothing is read from it.
  EXPECT_EQ(nmea_scanf(nullptr, 0, "%d", &i), 0);
  EXPECT_EQ(i, kInt);
}

TEST(Scan, UnrecognisedConversionWithATargetStopsAfterCounting) {
  Targets t;
  // The field x is not empty and a target is given, so %q counts once, stores nothing and ends the
  // scan. The table's %F row has an empty field and goes on instead.
  EXPECT_EQ(Scanner{false}("x,7", "%q,%d", &t.i[0], &t.i[1]), 1);
  EXPECT_EQ(t, Targets{});
}

// Only the typed form: a target of the wrong type, or none, is refused before anything is
// stored for it, and a character array is never overrun.
TEST(TypedScan, RefusesMismatchesAndCutsStrings) {
  const Scanner scan{true};
  // Shared by the calls below, so the final comparison checks their sum: i[0] comes from the
  // second call and i[2] from the last. A refused conversion ends the scan uncounted, which is why
  // "1.5,2" gives 0 and "1,2.5" gives 1.
  Targets t;
  EXPECT_EQ(scan("1.5,2", "%f,%d", &t.i[0], &t.i[1]), 0) << "int target for %f";
  EXPECT_EQ(scan("1,2.5", "%d,%f", &t.i[0], &t.i[1]), 1) << "int target for the second";
  EXPECT_EQ(scan("AB", "%s", &t.c[0]), 0) << "char* is one character, not a string";
  EXPECT_EQ(scan("AB", "%c", t.s[0]), 0) << "an array is a string, not a character";
  EXPECT_EQ(scan("1,2", "%u,%d", &t.i[1]), 0) << "int target for %u";
  EXPECT_EQ(scan("1,2", "%d,%d", &t.i[2]), 1) << "no target for the second";
  Targets want;
  want.i[0] = 1;
  want.i[2] = 1;
  EXPECT_EQ(t, want);

  char small[4] = "xyz";
  // Three characters and the NUL fill small. The rest of the field is skipped, not left for the
  // next conversion, so the comma still matches and %d reads 1.
  EXPECT_EQ(nmea::scan(std::string_view("ABCDEFG,1"), "%s,%d", small, &t.i[1]), 2);
  EXPECT_STREQ(small, "ABC");
  EXPECT_EQ(t.i[1], 1);
}

// Too large a value saturates instead of wrapping: ffffffff in base 16 gives INT_MAX, not -1. A 0x
// without a hex digit after it reads as the 0 alone, and a radix of 1, 37 or -1 gives 0.
TEST(Atoi, StrtolSemanticsSaturatedToInt) {
  const struct {
    // A std::string, so that rows can build long texts. They mark the length limit: 254 zeros and
    // a 7, 255 characters, still read as 7, while 256 ones give 0 rather than INT_MAX.
    std::string text;
    int radix;
    int expected;
  } cases[] = {
      {"ff", 16, 255},
      {"0x1A", 16, 26},
      {"0X1a", 16, 26},
      {"0x", 16, 0},
      {"0xg", 16, 0},
      {"-0x10", 16, -16},
      {"99999999999", 10, INT_MAX},
      {"-99999999999", 10, INT_MIN},
      {"2147483647", 10, INT_MAX},
      {"2147483648", 10, INT_MAX},
      {"-2147483648", 10, INT_MIN},
      {"ffffffff", 16, INT_MAX},
      {"-80000000", 16, INT_MIN},
      {" \t\n+42", 10, 42},
      {"12abc", 10, 12},
      {"- 1", 10, 0},
      {"z", 36, 35},
      {"101", 2, 5},
      {"010", 0, 8},
      {"0x10", 0, 16},
      {"10", 0, 10},
      {"10", 1, 0},
      {"10", 37, 0},
      {"10", -1, 0},
      {"", 10, 0},
      {std::string(254, '0') + "7", 10, 7},
      {std::string(256, '1'), 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in base " + std::to_string(c.radix));
    const Unterminated text(c.text);
    EXPECT_EQ(nmea_atoi(text.data(), text.length(), c.radix), c.expected);
  }
  // Outside the table because Unterminated takes its length from the text and can't supply a
  // negative one.
  EXPECT_EQ(nmea_atoi("12", -1, 10), 0);
}

// Comparing bits tells -0.0 from 0.0, which == does not, and lets a NaN match, payload included,
// which == never does.
std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// An exponent without digits is ignored, so 1e+ is 1.0. Rounding is checked at the edges:
// 0x1p-1075 is exactly half the smallest subnormal and goes to the even neighbour, 0, while
// 2.4703282292062328e-324 lies just above that half and becomes the subnormal with bits 1.
TEST(Atof, StrtodSemantics) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string text;
    std::uint64_t expected;
  } cases[] = {
      {"3.5", bits(3.5)},
      {"  -2.5e2", bits(-250.0)},
      {"+.5", bits(0.5)},
      {"1.", bits(1.0)},
      {"5000.0000", bits(5000.0)},
      {"1,5", bits(1.0)},
      {"1e", bits(1.0)},
      {"1e+", bits(1.0)},
      {"1E-2", bits(0.01)},
      {".", bits(0.0)},
      {"-", bits(0.0)},
      {"-.", bits(0.0)},
      {"--1", bits(0.0)},
      {"-0", bits(-0.0)},
      {"0x1.8p1", bits(3.0)},
      {"0X.8", bits(0.5)},
      {"0x", bits(0.0)},
      {"-0xg", bits(-0.0)},
      {"0x-1", bits(0.0)},
      {"0x1p+-1", bits(1.0)},  // an exponent with two signs is none: libstdc++ took 0.5
      {"0xfp+-5202", bits(15.0)},
      {"1e+-5", bits(1.0)},
      {"0x1p", bits(1.0)},
      {"0x1p-", bits(1.0)},
      {"0x1P+3", bits(8.0)},
      {"inf", bits(inf)},
      {"-Infinity", bits(-inf)},
      {"nan", 0x7ff8000000000000},
      {"-NaN", 0xfff8000000000000},
      {"nan(0x7)", 0x7ff8000000000007},
      {"nan(12)", 0x7ff800000000000c},
      {"nan(1_2)", 0x7ff8000000000000},
      {"nan(5", 0x7ff8000000000000},
      {"1e400", bits(inf)},
      {"-1e400", bits(-inf)},
      {"1e-400", bits(0.0)},
      {"-1e-400", bits(-0.0)},
      {"0x1p-1075", bits(0.0)},
      {"0x1.fffffffffffff8p1023", bits(inf)},
      {"1.7976931348623159e308", bits(inf)},
      {"4.9e-324", 1},
      {"2.4703282292062328e-324", 1},
      {"0." + std::string(200, '0') + "1e200", bits(0.1)},
      {std::string(255, '9'), bits(1e255)},
      {std::string(256, '1'), bits(0.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Unterminated text(c.text);
    EXPECT_EQ(bits(nmea_atof(text.data(), text.length())), c.expected);
  }
  EXPECT_EQ(nmea_atof("12", -1), 0.0);
}

// Reading must not follow the host program's locale: a comma-decimal locale changes nothing.
TEST(Locale, CommaDecimalLocaleChangesNothing) {
  const nmea_test::CommaLocale comma;
  NMEA_TEST_NEED(comma);
  double field = 0.0;
  EXPECT_EQ(nmea_atof("3.25", 4), 3.25);
  // The comma ends the number even where the locale makes it the decimal point, so this is 3.0 and
  // not 3.25.
  EXPECT_EQ(nmea_atof("3,25", 4), 3.0);
  EXPECT_EQ(nmea_scanf("4807.038,N", 10, "%f,", &field), 1);
  EXPECT_EQ(field, 4807.038);
}

}  // namespace
