// The names of the kinds, from the tables of kinds.
#include <nmea/sentences.h>

#include <cstring>

#include "kinds/table.h"

namespace {

constexpr auto kNames = nmea::detail::columns(nmea::detail::kKinds, &nmea::detail::Kind::kind,
                                              &nmea::detail::Kind::code);
constexpr auto kProprietaryNames =
    nmea::detail::columns(nmea::detail::kProprietaryKinds, &nmea::detail::ProprietaryKind::kind,
                          &nmea::detail::ProprietaryKind::name);

// ASCII only, so the result does not depend on the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* nmea_kind_name(int kind) {
  for (const auto& row : kNames.rows) {
    if (row.first == kind) return row.second;
  }
  // Reached only when no standard kind has this number; a number in neither table gives nullptr.
  for (const auto& row : kProprietaryNames.rows) {
    if (row.first == kind) return row.second;
  }
  return nullptr;
}

int nmea_kind_of(const char* code) {
  if (code == nullptr) return 0;
  // The order matters: the second loop compares just three characters, and would take a longer
  // name that begins with a standard code.
  for (const auto& row : kProprietaryNames.rows) {  // whole names, before three letters
    const char* name = row.second;
    std::size_t i = 0;
    while (name[i] != '\0' && upper(code[i]) == name[i]) ++i;
    if (name[i] == '\0' && code[i] == '\0') return row.first;
  }
  for (const auto& row : kNames.rows) {
    const char* name = row.second;
    // Each character is checked for NUL before the next is read, so a code shorter than three
    // never runs past its end. Characters after the third are ignored: "aam" and "AAMX" both match
    // AAM.
    if (upper(code[0]) == name[0] && code[0] != '\0' && upper(code[1]) == name[1] &&
        code[1] != '\0' && upper(code[2]) == name[2]) {
      return row.first;
    }
  }
  return 0;
}
