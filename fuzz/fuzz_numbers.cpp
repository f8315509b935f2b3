// nmea_atoi and nmea_atof against strtol and strtod on terminated copies: any difference,
// in value or in bits, aborts. The first byte picks the radix, the rest is the text.
#include <nmea/tok.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void mismatch(const char* what, const std::string& text, long long ours,
                           long long theirs) {
  std::fprintf(stderr, "%s differs for \"%s\" (%zu bytes): %llx, C library %llx\n", what,
               text.c_str(), text.size(), ours, theirs);
  std::abort();
}

int clamped_strtol(const std::string& text, int radix) {
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, radix);
  if (errno == EINVAL) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr int kRadixes[] = {10, 16, 0, 8, 2, 36, 1, 37};
  const int radix = data[0] < 8 ? kRadixes[data[0]] : data[0] % 40 - 2;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  // The terminated copy ends at an embedded NUL, as the counted text's number does.
  const std::string copy(text, size - 1);
  const bool accepted = length <= NMEA_NUMBER_TEXT_MAX;

  const int ours = nmea_atoi(text, length, radix);
  const int theirs = accepted ? clamped_strtol(copy, radix) : 0;
  if (ours != theirs) mismatch("nmea_atoi", copy, ours, theirs);

  const double our_real = nmea_atof(text, length);
  const double their_real = accepted ? std::strtod(copy.c_str(), nullptr) : 0.0;
  const auto our_bits = std::bit_cast<long long>(our_real);
  const auto their_bits = std::bit_cast<long long>(their_real);
  if (our_bits != their_bits) mismatch("nmea_atof", copy, our_bits, their_bits);
  return 0;
}
