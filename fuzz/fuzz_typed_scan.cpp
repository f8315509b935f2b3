// nmea::scan with a format taken from the input and a fixed set of typed targets: whatever
// the format, no target is overrun (guard bytes after each array stay as they were) and
// nothing is read past the text. The first byte is the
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

  // Each character array with guard bytes after it, which no scan may touch.
  struct Guarded {
    char small[3];
    char guard_small[8];
    char single[1];
    char guard_single[8];
    char large[16];
    char guard_large[8];
  } arrays;
  std::memset(&arrays, '#', sizeof arrays);
  for (char* array : {arrays.small, arrays.single, arrays.large}) array[0] = 'x';
  char c = 0;
  int i = 0;
  unsigned u = 0;
  double d = 0;
  const int count =
      nmea::scan(text.get(), static_cast<int>(text_size), format.c_str(), &c, arrays.small, &i, &u,
                 &d, nullptr, arrays.single, arrays.large, &i, &d);
  if (count < 0 || count > 10) __builtin_trap();
  // A character array that was written holds its NUL inside its bounds.
  const auto terminated = [](const char* array, std::size_t n) {
    return array[0] == 'x' || std::memchr(array, '\0', n) != nullptr;
  };
  if (!terminated(arrays.small, sizeof arrays.small) ||
      !terminated(arrays.single, sizeof arrays.single) ||
      !terminated(arrays.large, sizeof arrays.large)) {
    __builtin_trap();
  }
  for (const char* guard : {arrays.guard_small, arrays.guard_single, arrays.guard_large}) {
    for (int k = 0; k < 8; ++k) {
      if (guard[k] != '#') __builtin_trap();
    }
  }
  return 0;
}
