// Messages put together from their VDM and VDO fragments, in slots of fixed size, and type 24's
// two parts joined as gpsd joins them.
#include <nmea/ais.h>
#include <nmea/reader.h>

#include <climits>
#include <cstring>

#include "ais/bits.h"
#include "ais/layout.h"

namespace {

void add_one(int& counter) {
  if (counter < INT_MAX) ++counter;
}

// The slot of a message: same sequential ID, channel, count of fragments and sentence kind.
nmea_ais_slot* slot_of(nmea_ais_reader* reader, const nmea_vdm& f, char channel, int own) {
  for (nmea_ais_slot& s : reader->slots) {
    if (s.fragments == f.fragments && s.sequence == f.sequence && s.channel == channel &&
        s.own == own) {
      return &s;
    }
  }
  return nullptr;
}

// A free slot, or the one whose message began longest ago, which gives way.
nmea_ais_slot* free_slot(nmea_ais_reader* reader) {
  nmea_ais_slot* oldest = &reader->slots[0];
  for (nmea_ais_slot& s : reader->slots) {
    if (s.fragments == 0) return &s;
    if (reader->clock - s.age > reader->clock - oldest->age) oldest = &s;
  }
  add_one(reader->messages_lost);
  return oldest;
}

// Type 24's part A waits, one a channel, for its vessel's part B; a part B joins it, or goes
// alone (gpsd reports only the two together).
void join_parts(nmea_ais_reader* reader, char channel, nmea_ais* m) {
  nmea_ais_part_a& held = reader->part_a[channel == 'A' ? 0 : channel == 'B' ? 1 : 2];
  nmea_ais_static_data& r = m->as.static_data;
  if (r.partno == 0) {
    held.mmsi = m->mmsi;
    std::memcpy(held.shipname, r.shipname, sizeof held.shipname);
    return;
  }
  if (held.mmsi != 0 && held.mmsi == m->mmsi) {
    std::memcpy(r.shipname, held.shipname, sizeof r.shipname);
    r.parts |= NMEA_AIS_PART_A;
    held.mmsi = 0;
  }
}

// Decodes a whole payload and counts what it came to: 1 for a message, -1 for none.
int decode(nmea_ais_reader* reader, const char* payload, int length, int fill, char channel,
           nmea_ais* m) {
  const int result = nmea_ais_decode(payload, length, fill, m);
  if (result == NMEA_AIS_BAD_LENGTH) add_one(reader->bad_length);
  if (result == NMEA_AIS_UNKNOWN_TYPE || result == NMEA_AIS_EMPTY || result == NMEA_AIS_BAD_PART) {
    add_one(reader->unknown_type);
  }
  if (result != NMEA_AIS_OK) return -1;
  add_one(reader->messages);
  if (m->flags & NMEA_AIS_BAD_CHARACTERS) add_one(reader->bad_characters);
  if (m->type == 24) join_parts(reader, channel, m);
  return 1;
}

}  // namespace

namespace {

// The line reader's way into the reassembly (see nmea_reader_use_ais).
int read_fragment(nmea_ais_reader* reader, const nmea_sentence* s) {
  return nmea_ais_reader_take(reader, &s->as.vdm, s->kind == NMEA_KIND_VDO, &reader->message);
}

}  // namespace

void nmea_reader_use_ais(nmea_reader* reader, nmea_ais_reader* ais) {
  if (reader == nullptr) return;
  if (ais != nullptr) nmea_ais_reader_init(ais);
  reader->ais = ais;
  reader->read_ais = ais != nullptr ? read_fragment : nullptr;
}

void nmea_ais_reader_init(nmea_ais_reader* reader) {
  if (reader != nullptr) std::memset(reader, 0, sizeof *reader);
}

int nmea_ais_reader_take(nmea_ais_reader* reader, const nmea_vdm* f, int own, nmea_ais* m) {
  if (reader == nullptr || f == nullptr || m == nullptr) return -1;
  const char channel = (f->present & NMEA_HAS_CHANNEL) != 0 ? f->channel : 0;
  if (f->fragments <= 1) {
    return decode(reader, f->payload, f->payload_length, f->fill_bits, channel, m);
  }
  const int sequence = (f->present & NMEA_HAS_SEQUENCE) != 0 ? f->sequence : -1;
  nmea_vdm keyed = *f;
  keyed.sequence = sequence;
  nmea_ais_slot* s = slot_of(reader, keyed, channel, own != 0);
  if (f->fragment == 1) {
    if (s != nullptr) {
      add_one(reader->messages_lost);  // a new message with the key of one not yet whole
    } else {
      s = free_slot(reader);
    }
    *s = {};
    s->fragments = f->fragments;
    s->sequence = sequence;
    s->channel = channel;
    s->own = static_cast<char>(own != 0);
    s->age = ++reader->clock;
  } else if (s == nullptr) {
    add_one(reader->fragments_lost);  // its first fragment was never heard
    return -1;
  } else if (f->fragment != s->received + 1) {
    add_one(reader->fragments_lost);  // out of order, or again: the message is lost
    add_one(reader->messages_lost);
    s->fragments = 0;
    return -1;
  }
  if (s->length + f->payload_length > NMEA_AIS_PAYLOAD_MAX) {
    add_one(reader->fragments_lost);
    add_one(reader->messages_lost);
    s->fragments = 0;
    return -1;
  }
  std::memcpy(s->payload + s->length, f->payload, static_cast<std::size_t>(f->payload_length));
  s->length += f->payload_length;
  s->received = f->fragment;
  if (s->received < s->fragments) return 0;
  s->fragments = 0;  // whole: the slot is free again
  return decode(reader, s->payload, s->length, f->fill_bits, channel, m);
}
