// What the kinds' merges into nmea_vessel share: a reading set with its source.
#ifndef NMEAKIT_STATE_VESSEL_MERGE_H
#define NMEAKIT_STATE_VESSEL_MERGE_H

#include <nmea/sentences.h>
#include <nmea/vessel.h>

#include <cstring>

namespace nmea::detail {

inline void set(nmea_reading& r, double value, const nmea_sentence& s) {
  r.value = value;
  r.kind = s.kind;
  std::memcpy(r.talker, s.talker, sizeof r.talker);
}

// Sets `r` where `bit` of `present` is set.
inline void set_if(nmea_reading& r, unsigned present, unsigned bit, double value,
                   const nmea_sentence& s) {
  if ((present & bit) != 0) set(r, value, s);
}

// A NUL-terminated text of at most `size` - 1 characters (the records' own) into `target`.
inline void copy_text(char* target, const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n + 1 < size && text[n] != '\0') {
    target[n] = text[n];
    ++n;
  }
  target[n] = '\0';
}

}  // namespace nmea::detail

#endif  // NMEAKIT_STATE_VESSEL_MERGE_H
