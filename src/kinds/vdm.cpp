// VDM and VDO, one fragment of an AIS message, its payload still armored: VDM for messages
// heard from other stations, VDO for the own station's. Both have one layout.
//   !AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C
//   !AIVDM,2,1,3,B,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0*3E
#include <cstring>

#include "kinds/kind.h"
#include "kinds/table.h"
#include "output/write_context.h"

namespace nmea::detail {

// Fragments, fragment number, sequential message ID, channel, payload, fill bits. The
// fragment counts and the channel frame the message: outside their ranges (a channel other than
// A, B, 1 and 2), the sentence is malformed, as gpsd takes none of it. As gpsd reads them too, a
// sequential ID may have more than one digit, and an empty fill is 0.
int read_vdm_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_vdm& r = out->as.vdm;
  r = {};
  FieldReader f(s);
  if (!f.integer(&r.fragments, 1, 9)) f.reject();
  if (!f.integer(&r.fragment, 1, r.fragments > 0 ? r.fragments : 9)) f.reject();
  mark_if(r.present, NMEA_HAS_SEQUENCE, f.integer(&r.sequence, 0));
  const Field channel = f.next();
  if (!channel.empty()) {
    const char c = channel.text[0];
    if (channel.length != 1 || (c != 'A' && c != 'B' && c != '1' && c != '2')) f.reject();
    r.channel = c;
    r.present |= NMEA_HAS_CHANNEL;
  }
  const Field payload = f.next();
  if (payload.length > NMEA_VDM_PAYLOAD_MAX) {
    f.reject();
  } else {
    std::memcpy(r.payload, payload.text, static_cast<std::size_t>(payload.length));
    r.payload_length = payload.length;
  }
  const Field fill = f.next();
  if (!fill.empty() && !f.whole(fill, &r.fill_bits)) f.reject();
  if (r.fill_bits < 0 || r.fill_bits > 5) f.reject();
  return f.result();
}

// The record as its sentence, with the talker of the record ("AI" where it has none).
int write_vdm_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_vdm& r = s.as.vdm;
  const char* talker = s.talker[0] != '\0' && s.talker[1] != '\0' ? s.talker : "AI";
  if (r.fragments < 1 || r.fragments > 9 || r.fragment < 1 || r.fragment > r.fragments ||
      r.fill_bits < 0 || r.fill_bits > 5 || r.payload_length < 0 ||
      r.payload_length > NMEA_VDM_PAYLOAD_MAX) {
    return kTooLong;
  }
  const bool sequence = (r.present & NMEA_HAS_SEQUENCE) != 0;
  if (sequence && r.sequence < 0) return kTooLong;
  for (int i = 0; i < r.payload_length; ++i) {
    const char c = r.payload[i];
    if (c < '0' || c > 'w' || (c > 'W' && c < '`')) return kTooLong;  // not six-bit armoring
  }
  return write_bounded_sentence(area, capacity, NMEA_READ_MAX + 2, [&](auto w) {
    put_start(w, '!', talker, s.kind == NMEA_KIND_VDO ? "VDO" : "VDM");
    put_int_field<1>(w, r.fragments);
    put_int_field<1>(w, r.fragment);
    put_int_or_empty<1>(w, sequence, r.sequence);
    if ((r.present & NMEA_HAS_CHANNEL) != 0) {
      put_char_field(w, r.channel);
    } else {
      put_empty(w);
    }
    w.put(',');
    for (int i = 0; i < r.payload_length; ++i) w.put(r.payload[i]);
    put_int_field<1>(w, r.fill_bits);
    return w;
  });
}

}  // namespace nmea::detail
