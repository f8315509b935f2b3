// AIS messages written as VDM or VDO sentences: the payload split into fragments of 60
// characters, each sentence within 82 bytes with its CR LF.
#include <nmea/ais.h>
#include <nmea/lines.h>

#include <cstring>

#include "engine/write/sentence_writer.h"
#include "kinds/table.h"

namespace {

constexpr int kFragment =
    60;  // payload characters of a sentence: "!AIVDM,n,k,s,c," + 60 + ",f*hh" + CR LF is 82

}  // namespace

int nmea_ais_write(char* area, int capacity, const nmea_ais* m,
                   const nmea_ais_write_options* options) {
  if (m == nullptr) return NMEA_WRITE_REFUSED;
  if (area == nullptr || capacity < 0) capacity = 0;
  const nmea_ais_write_options defaults = {};
  const nmea_ais_write_options& o = options != nullptr ? *options : defaults;
  char payload[NMEA_AIS_MESSAGE_BITS / 6 + 2];
  int fill = 0;
  const int length = nmea_ais_encode(m, payload, sizeof payload, &fill);
  const int fragments = (length + kFragment - 1) / kFragment;
  if (length == 0 || fragments > 9 || o.sequence < 0 || o.sequence > 9) return NMEA_WRITE_REFUSED;
  if (o.channel != 0 && o.channel != 'A' && o.channel != 'B' && o.channel != '1' &&
      o.channel != '2') {
    return NMEA_WRITE_REFUSED;
  }
  nmea_sentence s = {};
  s.kind = o.own ? NMEA_KIND_VDO : NMEA_KIND_VDM;
  s.talker[0] = o.talker[0] != '\0' ? o.talker[0] : 'A';
  s.talker[1] = o.talker[0] != '\0' ? o.talker[1] : 'I';
  nmea_vdm& f = s.as.vdm;
  f.fragments = fragments;
  if (o.channel != 0) {
    f.channel = o.channel;
    f.present |= NMEA_HAS_CHANNEL;
  }
  if (fragments > 1) {
    f.sequence = o.sequence;
    f.present |= NMEA_HAS_SEQUENCE;
  }
  int count = 0;
  for (int k = 0; k < fragments; ++k) {
    f.fragment = k + 1;
    f.payload_length = length - k * kFragment < kFragment ? length - k * kFragment : kFragment;
    std::memcpy(f.payload, payload + k * kFragment, static_cast<std::size_t>(f.payload_length));
    f.payload[f.payload_length] = '\0';
    f.fill_bits = k == fragments - 1 ? fill : 0;
    const int n = nmea::detail::write_vdm_record(area + count, capacity - count, s);
    if (n == nmea::detail::kNoRoom) {  // the fragments before it are of no use alone
      if (capacity > 0) area[0] = '\0';
      return NMEA_WRITE_NO_ROOM;
    }
    if (n < 0) return NMEA_WRITE_REFUSED;
    count += n;
  }
  return count;
}
