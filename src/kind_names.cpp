// The names of the kinds, from the table of kinds.
#include <nmea/sentences.h>

#include "kinds/table.h"

namespace {

constexpr auto kNames = nmea::detail::columns(nmea::detail::kKinds, &nmea::detail::Kind::kind,
                                              &nmea::detail::Kind::code);

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* nmea_kind_name(int kind) {
  for (const auto& row : kNames.rows) {
    if (row.first == kind) return row.second;
  }
  return nullptr;
}

int nmea_kind_of(const char* code) {
  if (code == nullptr) return 0;
  for (const auto& row : kNames.rows) {
    const char* name = row.second;
    if (upper(code[0]) == name[0] && code[0] != '\0' && upper(code[1]) == name[1] &&
        code[1] != '\0' && upper(code[2]) == name[2]) {
      return row.first;
    }
  }
  return 0;
}
