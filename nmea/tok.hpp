// C++ conveniences over the sentence text functions of <nmea/tok.h>.
#ifndef NMEA_TOK_HPP
#define NMEA_TOK_HPP

#include <nmea/tok.h>

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace nmea {
namespace detail {

enum class ScanKind : unsigned char { none, character, string, integer, unsigned_integer, real };

// One typed target of nmea::scan; `capacity` is the size of a character array.
struct ScanTarget {
  ScanKind kind;
  void* pointer;
  std::size_t capacity;
};

template <typename>
inline constexpr bool kUnsupportedTarget = false;

// The typed target for one argument of nmea::scan; other argument types do not compile.
template <typename T>
ScanTarget scan_target(T&& target) {
  using Type = std::remove_cv_t<std::remove_reference_t<T>>;  // C++17 has no remove_cvref
  if constexpr (std::is_same_v<Type, std::nullptr_t>) {
    return {ScanKind::none, nullptr, 0};
  } else if constexpr (std::is_array_v<Type> && std::extent_v<Type> > 0 &&
                       std::is_same_v<std::remove_extent_t<Type>, char>) {
    return {ScanKind::string, target, std::extent_v<Type>};
  } else if constexpr (std::is_same_v<Type, char*>) {
    return {ScanKind::character, target, 1};
  } else if constexpr (std::is_same_v<Type, int*>) {
    return {ScanKind::integer, target, 0};
  } else if constexpr (std::is_same_v<Type, unsigned*>) {
    return {ScanKind::unsigned_integer, target, 0};
  } else if constexpr (std::is_same_v<Type, double*>) {
    return {ScanKind::real, target, 0};
  } else {
    static_assert(kUnsupportedTarget<Type>,
                  "nmea::scan targets: char*, char arrays, int*, unsigned*, double*, nullptr");
  }
}

NMEA_API int scan_targets(const char* text, int length, const char* format,
                          const ScanTarget* targets, int count);

}  // namespace detail

/** `nmea_scanf` with typed targets: `char*` for "c", a `char` array for "s" (a longer field
    is cut to fit and stays NUL-terminated), `int*` for "d" and "i", `unsigned*` for "u",
    "x", "X" and "o", `double*` for the floating conversions, `nullptr` to skip a field.
    A target whose type does not fit its conversion, or a conversion without a target,
    stops the scan: the result counts the conversions before it, and nothing is stored. */
template <typename... Targets>
int scan(const char* text, int length, const char* format, Targets&&... targets) {
  const detail::ScanTarget list[] = {detail::scan_target(static_cast<Targets&&>(targets))..., {}};
  return detail::scan_targets(text, length, format, list, static_cast<int>(sizeof...(Targets)));
}

/** `scan` over a string view. */
template <typename... Targets>
int scan(std::string_view text, const char* format, Targets&&... targets) {
  const int length = text.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(text.size());
  return scan(text.data(), length, format, static_cast<Targets&&>(targets)...);
}

}  // namespace nmea

#endif  // NMEA_TOK_HPP
