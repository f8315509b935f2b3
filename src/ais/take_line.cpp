// One VDM or VDO line, framed and checked, taken as a fragment: for a program that reads AIS
// alone, without the line reader.
#include <nmea/ais.h>

#include <cstring>

#include "engine/read/frame.h"
#include "kinds/table.h"

int nmea_ais_reader_take_line(nmea_ais_reader* reader, const char* text, int length, nmea_ais* m) {
  if (reader == nullptr || text == nullptr || m == nullptr || length < 1 || text[0] != '!') {
    return NMEA_AIS_NOT_A_FRAGMENT;
  }
  nmea::detail::Sentence s;
  if (nmea::detail::frame(text, length, 0, &s) != NMEA_READ_OK) return NMEA_AIS_NOT_A_FRAGMENT;
  // The address: a talker and VDM or VDO.
  const bool vdm = s.address_length() == 5 && std::memcmp(s.kind(), "VDM", 3) == 0;
  const bool vdo = s.address_length() == 5 && std::memcmp(s.kind(), "VDO", 3) == 0;
  nmea_sentence fragment;
  if ((!vdm && !vdo) || nmea::detail::read_vdm_sentence(s, &fragment) != NMEA_READ_OK) {
    return NMEA_AIS_NOT_A_FRAGMENT;
  }
  return nmea_ais_reader_take(reader, &fragment.as.vdm, vdo ? 1 : 0, m);
}
