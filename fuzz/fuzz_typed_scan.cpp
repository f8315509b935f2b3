// nmea::scan with a format taken from the input and a fixed set of typed targets: whatever
// the format, no target is overrun and nothing is read past the text. The first byte is the
// format length, then the format, then the text.
#include <nmea/tok.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t format_size = data[0] % 48 < size - 1 ? data[0] % 48 : size - 1;
  const std::string format(reinterpret_cast<const char*>(data + 1), format_size);
  const std::size_t text_size = size - 1 - format_size;
  std::unique_ptr<char[]> text(new char[text_size > 0 ? text_size : 1]);
  std::memcpy(text.get(), data + 1 + format_size, text_size);

  char c = 0;
  char small[3], single[1], large[16];
  for (char* array : {small, single, large}) array[0] = 'x';
  int i = 0;
  unsigned u = 0;
  double d = 0;
  const int count = nmea::scan(text.get(), static_cast<int>(text_size), format.c_str(), &c, small,
                               &i, &u, &d, nullptr, single, large, &i, &d);
  if (count < 0 || count > 10) __builtin_trap();
  // A character array that was written holds its NUL inside its bounds.
  const auto terminated = [](const char* array, std::size_t n) {
    return array[0] == 'x' || std::memchr(array, '\0', n) != nullptr;
  };
  if (!terminated(small, sizeof small) || !terminated(single, sizeof single) ||
      !terminated(large, sizeof large)) {
    __builtin_trap();
  }
  return 0;
}
