// AIS messages of types 1 to 27, decoded from their bits and encoded back by one table: each
// type's fixed fields as (first bit, width, form, member), walked the same way both ways, and
// the few parts that depend on the message's length or on a flag written out beside it.
#include <nmea/ais.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ais/bits.h"
#include "ais/layout.h"

// Converts between an armored AIS payload and an nmea_ais record. Decoding unarmors the
// characters, accepts or refuses the type and length, reads the type's fixed fields through a
// table, then the parts a length or flag chooses, and last marks which values are available.
// Encoding walks the same tables into a Writer, adds the spare bits and armors the result, so a
// change to a table changes both directions. The two table walks copy four bytes for each numeric
// member, which is why int and unsigned must be 32 bits wide.
static_assert(sizeof(int) == 4 && sizeof(unsigned) == 4, "AIS records hold 32-bit fields");

namespace nmea::detail::ais {
namespace {

// The length of a text field that may fill its array without a terminator (strnlen, which
// not every C library declares).
std::size_t text_length(const char* text, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && text[n] != '\0') ++n;
  return n;
}

// The offset counts from the start of nmea_ais, not of the record inside it, so the tables must be
// walked with the message itself as their base.
#define NMEA_AIS_FIELD(start, width, form, record, member)                             \
  FieldLayout {                                                                        \
    start, width, form,                                                                \
        static_cast<unsigned short>(offsetof(nmea_ais, as) + offsetof(record, member)) \
  }
#define U(start, width, record, member) NMEA_AIS_FIELD(start, width, kUnsigned, record, member)
#define I(start, width, record, member) NMEA_AIS_FIELD(start, width, kSigned, record, member)
#define T(start, width, record, member) NMEA_AIS_FIELD(start, width, kText, record, member)

using P = nmea_ais_position;
// Bit 38 is the first after the common header: 6 bits of type, 2 of repeat and 30 of MMSI. Bits
// 145 to 147 have no field; write_fields fills such a gap with zeros, provided the rows stay in
// ascending order.
constexpr FieldLayout kPosition[] = {
    U(38, 4, P, status),  I(42, 8, P, turn),      U(50, 10, P, speed),   U(60, 1, P, accuracy),
    I(61, 28, P, lon),    I(89, 27, P, lat),      U(116, 12, P, course), U(128, 9, P, heading),
    U(137, 6, P, second), U(143, 2, P, maneuver), U(148, 1, P, raim),    U(149, 19, P, radio)};

using B = nmea_ais_base_station;
constexpr FieldLayout kBaseStation[] = {
    U(38, 14, B, year),  U(52, 4, B, month),  U(56, 5, B, day),      U(61, 5, B, hour),
    U(66, 6, B, minute), U(72, 6, B, second), U(78, 1, B, accuracy), I(79, 28, B, lon),
    I(107, 27, B, lat),  U(134, 4, B, epfd),  U(148, 1, B, raim),    U(149, 19, B, radio)};

using V = nmea_ais_voyage;
// A text's width is six bits a character: 42 bits hold 7 characters and 120 hold 20. The last
// field ends at bit 423, and encode_bits adds one spare bit to make 424.
constexpr FieldLayout kVoyage[] = {
    U(38, 2, V, ais_version),    U(40, 30, V, imo),      T(70, 42, V, callsign),
    T(112, 120, V, shipname),    U(232, 8, V, shiptype), U(240, 9, V, to_bow),
    U(249, 9, V, to_stern),      U(258, 6, V, to_port),  U(264, 6, V, to_starboard),
    U(270, 4, V, epfd),          U(274, 4, V, month),    U(278, 5, V, day),
    U(283, 5, V, hour),          U(288, 6, V, minute),   U(294, 8, V, draught),
    T(302, 120, V, destination), U(422, 1, V, dte)};

using Bin = nmea_ais_binary;
// Bit 71 is spare. The fields end at bit 88, exactly where the data begins, so the encoder can
// append the data without padding.
constexpr FieldLayout kAddressedBinary[] = {U(38, 2, Bin, seqno), U(40, 30, Bin, dest_mmsi),
                                            U(70, 1, Bin, retransmit), U(72, 10, Bin, dac),
                                            U(82, 6, Bin, fid)};
constexpr FieldLayout kBroadcastBinary[] = {U(40, 10, Bin, dac), U(50, 6, Bin, fid)};

using A9 = nmea_ais_aircraft;
constexpr FieldLayout kAircraft[] = {
    U(38, 12, A9, altitude), U(50, 10, A9, speed),    U(60, 1, A9, accuracy),
    I(61, 28, A9, lon),      I(89, 27, A9, lat),      U(116, 12, A9, course),
    U(128, 6, A9, second),   U(134, 8, A9, regional), U(142, 1, A9, dte),
    U(146, 1, A9, assigned), U(147, 1, A9, raim),     U(148, 20, A9, radio)};

constexpr FieldLayout kInquiry[] = {U(40, 30, nmea_ais_inquiry, dest_mmsi)};

using S = nmea_ais_safety;
constexpr FieldLayout kAddressedSafety[] = {U(38, 2, S, seqno), U(40, 30, S, dest_mmsi),
                                            U(70, 1, S, retransmit)};

using Q = nmea_ais_interrogation;
constexpr FieldLayout kInterrogation[] = {U(40, 30, Q, mmsi1), U(70, 6, Q, type1_1),
                                          U(76, 12, Q, offset1_1)};
// Present only in messages of 110 bits or more. Bits 88 and 89 are spare before it, and two more
// follow it up to bit 110.
constexpr FieldLayout kInterrogationSecondType[] = {U(90, 6, Q, type1_2), U(96, 12, Q, offset1_2)};
constexpr FieldLayout kInterrogationSecondStation[] = {U(110, 30, Q, mmsi2), U(140, 6, Q, type2_1),
                                                       U(146, 12, Q, offset2_1)};

using M = nmea_ais_assignment;
constexpr FieldLayout kAssignment[] = {U(40, 30, M, mmsi1), U(70, 12, M, offset1),
                                       U(82, 10, M, increment1)};
constexpr FieldLayout kAssignmentSecond[] = {U(92, 30, M, mmsi2), U(122, 12, M, offset2),
                                             U(134, 10, M, increment2)};

constexpr FieldLayout kDgnss[] = {I(40, 18, nmea_ais_dgnss, lon), I(58, 17, nmea_ais_dgnss, lat)};

using C = nmea_ais_class_b;
constexpr FieldLayout kClassB[] = {
    U(38, 8, C, reserved),  U(46, 10, C, speed),   U(56, 1, C, accuracy),  I(57, 28, C, lon),
    I(85, 27, C, lat),      U(112, 12, C, course), U(124, 9, C, heading),  U(133, 6, C, second),
    U(139, 2, C, regional), U(141, 1, C, cs),      U(142, 1, C, display),  U(143, 1, C, dsc),
    U(144, 1, C, band),     U(145, 1, C, msg22),   U(146, 1, C, assigned), U(147, 1, C, raim),
    U(148, 20, C, radio)};
// Shares its record with type 18, but from bit 139 on the layout differs: regional has four bits
// here against two there, and the flags move behind the name and dimensions.
constexpr FieldLayout kClassBExtended[] = {
    U(38, 8, C, reserved),    U(46, 10, C, speed),    U(56, 1, C, accuracy),
    I(57, 28, C, lon),        I(85, 27, C, lat),      U(112, 12, C, course),
    U(124, 9, C, heading),    U(133, 6, C, second),   U(139, 4, C, regional),
    T(143, 120, C, shipname), U(263, 8, C, shiptype), U(271, 9, C, to_bow),
    U(280, 9, C, to_stern),   U(289, 6, C, to_port),  U(295, 6, C, to_starboard),
    U(301, 4, C, epfd),       U(305, 1, C, raim),     U(306, 1, C, dte),
    U(307, 1, C, assigned)};

using N = nmea_ais_aid;
constexpr FieldLayout kAid[] = {
    U(38, 5, N, aid_type),  T(43, 120, N, name),   U(163, 1, N, accuracy),
    I(164, 28, N, lon),     I(192, 27, N, lat),    U(219, 9, N, to_bow),
    U(228, 9, N, to_stern), U(237, 6, N, to_port), U(243, 6, N, to_starboard),
    U(249, 4, N, epfd),     U(253, 6, N, second),  U(259, 1, N, off_position),
    U(260, 8, N, regional), U(268, 1, N, raim),    U(269, 1, N, virtual_aid),
    U(270, 1, N, assigned)};

using H = nmea_ais_channel;
// Bits 69 to 138 are left out because their meaning depends on `addressed` at bit 139: either the
// corners of an area or two station numbers.
constexpr FieldLayout kChannel[] = {
    U(40, 12, H, channel_a), U(52, 12, H, channel_b), U(64, 4, H, txrx),    U(68, 1, H, power),
    U(139, 1, H, addressed), U(140, 1, H, band_a),    U(141, 1, H, band_b), U(142, 3, H, zonesize)};
constexpr FieldLayout kChannelArea[] = {I(69, 18, H, ne_lon), I(87, 17, H, ne_lat),
                                        I(104, 18, H, sw_lon), I(122, 17, H, sw_lat)};
constexpr FieldLayout kChannelStations[] = {U(69, 30, H, dest1), U(104, 30, H, dest2)};

using G = nmea_ais_group;
constexpr FieldLayout kGroup[] = {
    I(40, 18, G, ne_lon), I(58, 17, G, ne_lat),       I(75, 18, G, sw_lon),
    I(93, 17, G, sw_lat), U(110, 4, G, station_type), U(114, 8, G, ship_type),
    U(144, 2, G, txrx),   U(146, 4, G, interval),     U(150, 4, G, quiet)};

using D = nmea_ais_static_data;
constexpr FieldLayout kStaticPartA[] = {T(40, 120, D, shipname)};
constexpr FieldLayout kStaticPartB[] = {U(40, 8, D, shiptype), T(48, 18, D, vendorid),
                                        U(66, 4, D, model), U(70, 20, D, serial),
                                        T(90, 42, D, callsign)};
// These four fields and the mothership's MMSI are two readings of the same 30 bits, 132 to 161.
// The sender's own MMSI decides which one applies.
constexpr FieldLayout kStaticDimensions[] = {U(132, 9, D, to_bow), U(141, 9, D, to_stern),
                                             U(150, 6, D, to_port), U(156, 6, D, to_starboard)};
constexpr FieldLayout kStaticMothership[] = {U(132, 30, D, mothership_mmsi)};

using L = nmea_ais_long_range;
constexpr FieldLayout kLongRange[] = {U(38, 1, L, accuracy), U(39, 1, L, raim), U(40, 4, L, status),
                                      I(44, 18, L, lon),     I(62, 17, L, lat), U(79, 6, L, speed),
                                      U(85, 9, L, course),   U(94, 1, L, gnss)};

#undef U
#undef I
#undef T
#undef NMEA_AIS_FIELD

// The lengths each type is taken at, in bits: gpsd 3.22's (measured with gpsdecode).
struct Lengths {
  // Both ends are inclusive.
  short least, most;
};
// Indexed by message type; row 0 only fills the place, as types start at 1. A least below the
// layout's size is accepted, and the fields past the end read as zeros: type 5 passes at 420 bits
// though its layout takes 424. decode_bits narrows the limits further for types 24 to 27, and
// encode_bits checks its result against this table alone.
constexpr Lengths kLengths[28] = {
    {0, 0},     {163, 1250}, {163, 1250}, {163, 1250}, {168, 1250}, {420, 1250}, {88, 1008},
    {72, 168},  {56, 1008},  {168, 1250}, {72, 1250},  {168, 1250}, {72, 1008},  {72, 168},
    {40, 1008}, {88, 168},   {96, 168},   {80, 816},   {168, 1250}, {312, 1250}, {72, 186},
    {272, 368}, {168, 1250}, {160, 1250}, {160, 1250}, {40, 168},   {60, 1004},  {96, 168}};
// The bits each type's layout takes: a message with more is marked NMEA_AIS_LONGER.
constexpr short kLayoutBits[28] = {0,   168, 168,  168, 168,  424, 1008, 168, 1008, 168,
                                   72,  168, 1008, 168, 1008, 160, 144,  816, 168,  312,
                                   160, 360, 168,  160, 168,  168, 1064, 96};

// The limits are inclusive and must be in the same unit as the coordinates. Both coordinates must
// be usable: one bad value makes the whole position absent.
bool is_position(int lon, int lat, int lon_na, int lat_na, int lon_most, int lat_most) {
  return lon != lon_na && lat != lat_na && lon >= -lon_most && lon <= lon_most &&
         lat >= -lat_most && lat <= lat_most;
}

// NMEA_AIS_HAS_ bits of a decoded message.
unsigned present_of(const nmea_ais& m) {
  unsigned p = 0;
  // Only ever sets bits, so the order of the checks below does not matter.
  const auto has = [&p](bool given, unsigned bit) {
    if (given) p |= bit;
  };
  // 181 * 60 * 10 000 = 108 600 000, and 91 degrees gives 54 600 000 in the same way. The limits
  // of 180 and 90 degrees passed below are 108 000 000 and 54 000 000.
  constexpr int kLon = 108600000, kLat = 54600000;  // 181 and 91 degrees in 1/10 000 minute
  switch (m.type) {
    case 1:
    case 2:
    case 3: {
      const nmea_ais_position& r = m.as.position;
      has(is_position(r.lon, r.lat, kLon, kLat, 108000000, 54000000), NMEA_AIS_HAS_POSITION);
      // 1023 is all ones in the ten-bit field; 1022 still counts as a speed.
      has(r.speed != 1023, NMEA_AIS_HAS_SPEED);
      has(r.course < 3600, NMEA_AIS_HAS_COURSE);
      has(r.heading < 360, NMEA_AIS_HAS_HEADING);
      // -128 alone means no turn data. The values -127 and 127 count as present, yet
      // nmea_ais_turn_degrees_per_minute gives NaN for them.
      has(r.turn != -128, NMEA_AIS_HAS_TURN);
      has(r.second < 60, NMEA_AIS_HAS_SECOND);
      break;
    }
    case 4:
    case 11: {
      const nmea_ais_base_station& r = m.as.base_station;
      has(is_position(r.lon, r.lat, kLon, kLat, 108000000, 54000000), NMEA_AIS_HAS_POSITION);
      // The day is not checked against the month, so 31 February counts as a date.
      has(r.year != 0 && r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31,
          NMEA_AIS_HAS_DATE);
      has(r.hour < 24 && r.minute < 60 && r.second < 60, NMEA_AIS_HAS_TIME);
      break;
    }
    case 5: {
      const nmea_ais_voyage& r = m.as.voyage;
      has(r.draught != 0, NMEA_AIS_HAS_DRAUGHT);
      // Hour and minute are not part of this test: an arrival with only month and day known still
      // counts. The day needs no upper limit, as its five bits stop at 31.
      has(r.month >= 1 && r.month <= 12 && r.day >= 1, NMEA_AIS_HAS_ETA);
      has(r.imo >= 1000000, NMEA_AIS_HAS_IMO);
      // One dimension other than zero is enough.
      has(r.to_bow + r.to_stern + r.to_port + r.to_starboard != 0, NMEA_AIS_HAS_DIMENSIONS);
      break;
    }
    case 9: {
      const nmea_ais_aircraft& r = m.as.aircraft;
      has(is_position(r.lon, r.lat, kLon, kLat, 108000000, 54000000), NMEA_AIS_HAS_POSITION);
      has(r.speed != 1023, NMEA_AIS_HAS_SPEED);
      has(r.course < 3600, NMEA_AIS_HAS_COURSE);
      has(r.altitude != 4095, NMEA_AIS_HAS_ALTITUDE);
      has(r.second < 60, NMEA_AIS_HAS_SECOND);
      break;
    }
    case 17:
      // Type 17 gives tenths of a minute, so 181 degrees is 181 * 600 = 108 600 here.
      has(is_position(m.as.dgnss.lon, m.as.dgnss.lat, 108600, 54600, 108000, 54000),
          NMEA_AIS_HAS_POSITION);
      break;
    case 18:
    case 19: {
      const nmea_ais_class_b& r = m.as.class_b;
      has(is_position(r.lon, r.lat, kLon, kLat, 108000000, 54000000), NMEA_AIS_HAS_POSITION);
      has(r.speed != 1023, NMEA_AIS_HAS_SPEED);
      has(r.course < 3600, NMEA_AIS_HAS_COURSE);
      has(r.heading < 360, NMEA_AIS_HAS_HEADING);
      has(r.second < 60, NMEA_AIS_HAS_SECOND);
      // The record is shared, but only type 19 has dimensions in its layout.
      if (m.type == 19) {
        has(r.to_bow + r.to_stern + r.to_port + r.to_starboard != 0, NMEA_AIS_HAS_DIMENSIONS);
      }
      break;
    }
    case 21: {
      const nmea_ais_aid& r = m.as.aid;
      has(is_position(r.lon, r.lat, kLon, kLat, 108000000, 54000000), NMEA_AIS_HAS_POSITION);
      has(r.second < 60, NMEA_AIS_HAS_SECOND);
      has(r.to_bow + r.to_stern + r.to_port + r.to_starboard != 0, NMEA_AIS_HAS_DIMENSIONS);
      break;
    }
    case 24: {
      const nmea_ais_static_data& r = m.as.static_data;
      // For an auxiliary craft the dimensions are never read and stay zero, so the flag stays
      // clear and the mothership's number is not taken for a size.
      has(r.partno == 1 && r.to_bow + r.to_stern + r.to_port + r.to_starboard != 0,
          NMEA_AIS_HAS_DIMENSIONS);
      break;
    }
    case 27: {
      const nmea_ais_long_range& r = m.as.long_range;
      has(is_position(r.lon, r.lat, 108600, 54600, 108000, 54000), NMEA_AIS_HAS_POSITION);
      has(r.speed != 63, NMEA_AIS_HAS_SPEED);
      // Whole degrees in this type, not the tenths of the other reports, hence 360 and not 3600.
      has(r.course < 360, NMEA_AIS_HAS_COURSE);
      break;
    }
    default: break;
  }
  return p;
}

// True for nine-digit numbers that begin with 98: 982446703 / 10 000 000 is 98, while 244670316
// gives 24.
bool auxiliary_craft(unsigned mmsi) { return mmsi / 10000000 == 98; }

// The parts of a message that its length or a flag chooses, read.
void read_variable(const Bits& b, nmea_ais* m) {
  // Expects m->type, m->mmsi and the table fields to be filled in already, and a length that
  // decode_bits has accepted; several widths below would go negative otherwise.
  const int bits = b.count;
  switch (m->type) {
    case 1:
    case 2:
    case 3:
      // A report of 163 to 167 bits, which some transponders send: the radio state is the bits
      // it has, as gpsd takes it.
      if (bits < 168) m->as.position.radio = get(b, 149, bits - 149);
      break;
    case 6:
      m->as.binary.bits = read_data(b, 88, bits, m->as.binary.data, NMEA_AIS_DATA_BITS);
      break;
    case 8:
      m->as.binary.bits = read_data(b, 56, bits, m->as.binary.data, NMEA_AIS_DATA_BITS);
      break;
    case 7:
    case 13: {
      nmea_ais_acknowledge& r = m->as.acknowledge;
      // 72 bits give (32 + 31) / 32 = 1 station and 168 give 4. At 80 bits the second station is
      // only begun but still counts, its absent bits read as zeros.
      r.count = (bits - 40 + 31) / 32;  // a station for every 32 bits begun, as gpsd counts them
      if (r.count > 4) r.count = 4;
      for (int i = 0; i < r.count; ++i) {
        r.mmsi[i] = get(b, 40 + 32 * i, 30);
        r.sequence[i] = static_cast<int>(get(b, 70 + 32 * i, 2));
      }
      break;
    }
    // The division drops a last character of fewer than six bits.
    case 12: get_text(b, 72, (bits - 72) / 6, m->as.safety.text); break;
    case 14: get_text(b, 40, (bits - 40) / 6, m->as.safety.text); break;
    case 15:
      // The length alone tells which parts were sent. Below 110 bits the second type stays zero
      // from the clearing in decode_bits; 160 bits or more passes both tests.
      if (bits >= 110) NMEA_AIS_READ(b, kInterrogationSecondType, m);
      if (bits >= 160) NMEA_AIS_READ(b, kInterrogationSecondStation, m);
      break;
    case 16:
      if (bits >= 144) NMEA_AIS_READ(b, kAssignmentSecond, m);
      break;
    case 17:
      // The room is in bits, hence the factor of 8.
      m->as.dgnss.bits = read_data(b, 80, bits, m->as.dgnss.data, 8 * sizeof m->as.dgnss.data);
      break;
    case 20: {
      nmea_ais_link& r = m->as.link;
      // Rounds down, unlike the acknowledgements: a slot needs all its 30 bits, so padding to a
      // whole byte adds none. 72 bits give 32 / 30 = 1, and 186 give 4.
      r.count = (bits - 40) / 30;
      if (r.count > 4) r.count = 4;
      for (int i = 0; i < r.count; ++i) {
        // One slot takes 12 + 4 + 3 + 11 = 30 bits.
        const int at = 40 + 30 * i;
        r.slots[i] = {static_cast<int>(get(b, at, 12)), static_cast<int>(get(b, at + 12, 4)),
                      static_cast<int>(get(b, at + 16, 3)), static_cast<int>(get(b, at + 19, 11))};
      }
      break;
    }
    case 21: {
      // The name's 20 characters and the extension after the message's fixed fields, as one
      // text.
      nmea_ais_aid& r = m->as.aid;
      // At most 16 more characters, the 96 bits from 272 to the type's limit of 368. With fewer
      // than six extra bits the name read by the table stands.
      const int extra = (bits - 272) / 6 > 16 ? 16 : (bits - 272) / 6;
      if (extra > 0) {
        char name[20 + 16 + 1];
        for (int i = 0; i < 20 + extra; ++i) {
          // Read again from the bits because get_text has already trimmed the first 20 characters:
          // a space at the 20th place would be lost between the two halves. Zero becomes "@", so
          // that the scan below ends the name there, even when the extension holds more text.
          const unsigned v = get(b, i < 20 ? 43 + 6 * i : 272 + 6 * (i - 20), 6);
          name[i] = static_cast<char>(v == 0 ? '@' : v < 32 ? v + 64 : v);
        }
        int n = 0;
        while (n < 20 + extra && name[n] != '@') ++n;
        while (n > 0 && name[n - 1] == ' ') --n;
        std::memcpy(r.name, name, static_cast<std::size_t>(n));
        r.name[n] = '\0';
      }
      break;
    }
    case 22:
      // decode_bits has read `addressed` through kChannel before this call, and the choice depends
      // on it.
      if (m->as.channel.addressed) {
        NMEA_AIS_READ(b, kChannelStations, m);
      } else {
        NMEA_AIS_READ(b, kChannelArea, m);
      }
      break;
    case 24: {
      nmea_ais_static_data& r = m->as.static_data;
      r.partno = static_cast<int>(get(b, 38, 2));
      // decode_bits has refused part numbers 2 and 3, so the other branch is part B.
      if (r.partno == 0) {
        NMEA_AIS_READ(b, kStaticPartA, m);
        r.parts = NMEA_AIS_PART_A;
      } else {
        NMEA_AIS_READ(b, kStaticPartB, m);
        if (auxiliary_craft(m->mmsi)) {
          NMEA_AIS_READ(b, kStaticMothership, m);
        } else {
          NMEA_AIS_READ(b, kStaticDimensions, m);
        }
        r.parts = NMEA_AIS_PART_B;
      }
      break;
    }
    case 25:
    case 26: {
      nmea_ais_binary& r = m->as.binary;
      r.addressed = static_cast<int>(get(b, 38, 1));
      r.structured = static_cast<int>(get(b, 39, 1));
      // Moves past each optional header: the data starts at bit 40 with neither flag, 70 with a
      // destination, 56 with an application number, and 86 with both.
      int at = 40;
      if (r.addressed) {
        r.dest_mmsi = get(b, at, 30);
        at += 30;
      }
      if (r.structured) {
        r.dac = static_cast<int>(get(b, at, 10));
        r.fid = static_cast<int>(get(b, at + 10, 6));
        at += 16;
      }
      // Type 26 ends with 20 bits of radio state, found from the message's end because the data
      // before it has no length of its own.
      const int end = m->type == 26 ? bits - 20 : bits;
      r.bits = read_data(b, at, end, r.data, NMEA_AIS_DATA_BITS);
      if (m->type == 26) r.radio = get(b, bits - 20, 20);
      break;
    }
    default: break;
  }
}

// The least bits of types 25 and 26, with their flags.
int least_binary_slot_bits(const Bits& b, int type) {
  // The base of 60 for type 26 is 40 bits plus its 20 of radio state. With both flags set, type 25
  // needs 86 bits and type 26 needs 106. In a message too short to hold the flags they read as
  // zeros, and the base refuses it.
  return (type == 25 ? 40 : 60) + (get(b, 38, 1) ? 30 : 0) + (get(b, 39, 1) ? 16 : 0);
}

}  // namespace

// Decodes a message from its bits.
int decode_bits(const Bits& b, nmea_ais* m) {
  // Clearing first gives every field that the message lacks a zero, and leaves a zeroed record
  // when a check below refuses the message.
  std::memset(m, 0, sizeof *m);
  if (b.count < 6) return NMEA_AIS_EMPTY;
  const int type = static_cast<int>(get(b, 0, 6));
  if (type < 1 || type > 27) return NMEA_AIS_UNKNOWN_TYPE;
  const Lengths lengths = kLengths[type];
  int least = lengths.least;
  // Part numbers 2 and 3 fall under this as well, so a short one is reported as a bad length and
  // not as a bad part.
  if (type == 24 && get(b, 38, 2) != 0) least = 168;  // part B; part A takes 160 to 168
  if (type == 24 && get(b, 38, 2) == 0 && b.count > 168) return NMEA_AIS_BAD_LENGTH;
  if (type == 25 || type == 26) least = least_binary_slot_bits(b, type);
  if (b.count < least || b.count > lengths.most) return NMEA_AIS_BAD_LENGTH;
  // The table can hold only a range, which would let 97 to 167 bits through.
  if (type == 27 && b.count != 96 && b.count != 168) return NMEA_AIS_BAD_LENGTH;
  if (type == 24 && get(b, 38, 2) > 1) return NMEA_AIS_BAD_PART;
  m->type = type;
  m->repeat = static_cast<int>(get(b, 6, 2));
  m->mmsi = get(b, 8, 30);
  m->bits = b.count;
  // A payload with characters outside the armoring is still decoded, only marked.
  if (b.bad_characters) m->flags |= NMEA_AIS_BAD_CHARACTERS;
  if (b.count > kLayoutBits[type]) m->flags |= NMEA_AIS_LONGER;
  switch (type) {
    case 1:
    case 2:
    case 3: NMEA_AIS_READ(b, kPosition, m); break;
    case 4:
    case 11: NMEA_AIS_READ(b, kBaseStation, m); break;
    case 5: NMEA_AIS_READ(b, kVoyage, m); break;
    case 6: NMEA_AIS_READ(b, kAddressedBinary, m); break;
    case 8: NMEA_AIS_READ(b, kBroadcastBinary, m); break;
    case 9: NMEA_AIS_READ(b, kAircraft, m); break;
    case 10: NMEA_AIS_READ(b, kInquiry, m); break;
    case 12: NMEA_AIS_READ(b, kAddressedSafety, m); break;
    case 15: NMEA_AIS_READ(b, kInterrogation, m); break;
    case 16: NMEA_AIS_READ(b, kAssignment, m); break;
    case 17: NMEA_AIS_READ(b, kDgnss, m); break;
    case 18: NMEA_AIS_READ(b, kClassB, m); break;
    case 19: NMEA_AIS_READ(b, kClassBExtended, m); break;
    case 21: NMEA_AIS_READ(b, kAid, m); break;
    case 22: NMEA_AIS_READ(b, kChannel, m); break;
    case 23: NMEA_AIS_READ(b, kGroup, m); break;
    case 27: NMEA_AIS_READ(b, kLongRange, m); break;
    // Types 7, 13, 14, 20, 24, 25 and 26 have no fixed table and are read wholly by read_variable.
    default: break;
  }
  // Must follow the tables: it uses the flag of type 22 and overwrites the radio state of short
  // reports and the name of type 21. present_of comes last, as it judges the final values.
  read_variable(b, m);
  m->present = present_of(*m);
  return NMEA_AIS_OK;
}

// Encodes a message into bits.
bool encode_bits(const nmea_ais* m, Writer& w) {
  // A value too wide for its field does not stop the walk; it clears w.ok, which the final test
  // turns into false. After a false result the writer may hold part of a message and must be
  // discarded.
  const int type = m->type;
  if (type < 1 || type > 27 || m->repeat < 0 || m->repeat > 3) return false;
  w.put(static_cast<std::uint32_t>(type), 6);
  w.put(static_cast<std::uint32_t>(m->repeat), 2);
  w.put(m->mmsi, 30);
  switch (type) {
    case 1:
    case 2:
    case 3: NMEA_AIS_WRITE(w, kPosition, m); break;
    case 4:
    case 11: NMEA_AIS_WRITE(w, kBaseStation, m); break;
    case 5:
      NMEA_AIS_WRITE(w, kVoyage, m);
      w.put_bits(0, 1);
      break;
    case 6:
      NMEA_AIS_WRITE(w, kAddressedBinary, m);
      write_data(w, m->as.binary.data, m->as.binary.bits);
      break;
    case 7:
    case 13: {
      const nmea_ais_acknowledge& r = m->as.acknowledge;
      // The count has no field of its own: the reader infers it from the length, 40 + 32 bits a
      // station, so one station makes 72 bits and four make 168.
      if (r.count < 1 || r.count > 4) return false;
      w.put_bits(0, 2);
      for (int i = 0; i < r.count; ++i) {
        w.put(r.mmsi[i], 30);
        w.put(static_cast<std::uint32_t>(r.sequence[i]), 2);
      }
      break;
    }
    case 8:
      NMEA_AIS_WRITE(w, kBroadcastBinary, m);
      write_data(w, m->as.binary.data, m->as.binary.bits);
      break;
    case 9: NMEA_AIS_WRITE(w, kAircraft, m); break;
    case 10:
      NMEA_AIS_WRITE(w, kInquiry, m);
      w.put_bits(0, 2);
      break;
    case 12:
    case 14: {
      if (type == 12) {
        NMEA_AIS_WRITE(w, kAddressedSafety, m);
        w.put_bits(0, 1);
      } else {
        w.put_bits(0, 2);
      }
      // The text is sent at its own length, without padding: 5 characters in type 12 make 72 + 30
      // = 102 bits. A character that six bits cannot hold, such as a lower-case letter, makes the
      // encoding fail.
      const char* text = m->as.safety.text;
      const int n = static_cast<int>(text_length(text, sizeof m->as.safety.text));
      w.put_text(text, n);
      break;
    }
    case 15: {
      const nmea_ais_interrogation& r = m->as.interrogation;
      NMEA_AIS_WRITE(w, kInterrogation, m);
      // Any value for the second station writes the second type too, even if that is all zeros,
      // because the station's fields start behind it at bit 110. The message then has 160 bits,
      // against 110 with a second type only and 88 with neither.
      if (r.mmsi2 != 0 || r.type2_1 != 0 || r.offset2_1 != 0) {
        NMEA_AIS_WRITE(w, kInterrogationSecondType, m);
        NMEA_AIS_WRITE(w, kInterrogationSecondStation, m);
        w.put_bits(0, 2);
      } else if (r.type1_2 != 0 || r.offset1_2 != 0) {
        NMEA_AIS_WRITE(w, kInterrogationSecondType, m);
        w.put_bits(0, 2);  // 110 bits
      }
      break;
    }
    case 16: {
      const nmea_ais_assignment& r = m->as.assignment;
      NMEA_AIS_WRITE(w, kAssignment, m);
      if (r.mmsi2 != 0 || r.offset2 != 0 || r.increment2 != 0) {
        NMEA_AIS_WRITE(w, kAssignmentSecond, m);
      } else {
        // One station ends at bit 92; four spare bits make the 96 that kLengths asks for. With two
        // stations the message has 144 bits and needs none.
        w.put_bits(0, 4);
      }
      break;
    }
    case 17:
      NMEA_AIS_WRITE(w, kDgnss, m);
      w.put_bits(0, 5);
      write_data(w, m->as.dgnss.data, m->as.dgnss.bits);
      break;
    case 18: NMEA_AIS_WRITE(w, kClassB, m); break;
    case 19:
      NMEA_AIS_WRITE(w, kClassBExtended, m);
      w.put_bits(0, 4);
      break;
    case 20: {
      const nmea_ais_link& r = m->as.link;
      if (r.count < 1 || r.count > 4) return false;
      w.put_bits(0, 2);
      for (int i = 0; i < r.count; ++i) {
        w.put(static_cast<std::uint32_t>(r.slots[i].offset), 12);
        w.put(static_cast<std::uint32_t>(r.slots[i].number), 4);
        w.put(static_cast<std::uint32_t>(r.slots[i].timeout), 3);
        w.put(static_cast<std::uint32_t>(r.slots[i].increment), 11);
      }
      // Two slots end at bit 100 and are padded to 104. The reader still counts 64 / 30 = 2, since
      // the padding is always shorter than a slot.
      w.put_bits(0, (8 - w.count % 8) % 8);  // to a whole byte
      break;
    }
    case 21: {
      // The first 20 characters of the name in its field, the rest after the message.
      nmea_ais first = *m;
      const char* name = m->as.aid.name;
      const int n = static_cast<int>(text_length(name, sizeof m->as.aid.name));
      // 20 characters in the name's field and 16 in the extension.
      if (n > 36) return false;
      // The copy is cut because put_text fails a text longer than its field, which would refuse
      // any name with an extension.
      first.as.aid.name[n < 20 ? n : 20] = '\0';
      NMEA_AIS_WRITE(w, kAid, &first);
      w.put_bits(0, 1);
      // A name of 25 characters adds 5 * 6 = 30 bits to 272, and two zeros bring 302 to 304.
      // Padding of six bits reads back as one "@", which ends the name and does no harm.
      if (n > 20) {
        w.put_text(name + 20, n - 20);
        w.put_bits(0, (8 - w.count % 8) % 8);
      }
      break;
    }
    case 22:
      // Its addressed flag comes after the fields it chooses: the flags first, then back to
      // bit 69 for those fields (bits are set into zeros, so writing over the spares holds).
      NMEA_AIS_WRITE(w, kChannel, m);
      // kChannel has left bits 69 to 138 as zeros. put_bits can set a bit but not clear one, so
      // this step back works only over bits that are still zero.
      w.count = 69;
      if (m->as.channel.addressed) {
        NMEA_AIS_WRITE(w, kChannelStations, m);
      } else {
        NMEA_AIS_WRITE(w, kChannelArea, m);
      }
      // Skips the flags already written at 139 to 144; the 23 spare bits then end the message at
      // 168.
      w.count = 145;
      w.put_bits(0, 23);
      break;
    case 23:
      NMEA_AIS_WRITE(w, kGroup, m);
      w.put_bits(0, 6);
      break;
    case 24: {
      const nmea_ais_static_data& r = m->as.static_data;
      // 2 and 3 would fit the two-bit field, so the writer would not catch them.
      if (r.partno != 0 && r.partno != 1) return false;
      w.put(static_cast<std::uint32_t>(r.partno), 2);
      if (r.partno == 0) {
        NMEA_AIS_WRITE(w, kStaticPartA, m);
        // Brings part A from 160 to 168 bits, the most that decode_bits takes for it.
        w.put_bits(0, 8);
      } else {
        NMEA_AIS_WRITE(w, kStaticPartB, m);
        if (auxiliary_craft(m->mmsi)) {
          NMEA_AIS_WRITE(w, kStaticMothership, m);
        } else {
          NMEA_AIS_WRITE(w, kStaticDimensions, m);
        }
        w.put_bits(0, 6);
      }
      break;
    }
    case 25:
    case 26: {
      const nmea_ais_binary& r = m->as.binary;
      // Fails for anything but 0 and 1, negative values included, so that the bit written and the
      // branches below agree.
      if ((r.addressed & ~1) != 0 || (r.structured & ~1) != 0) return false;
      w.put(static_cast<std::uint32_t>(r.addressed), 1);
      w.put(static_cast<std::uint32_t>(r.structured), 1);
      if (r.addressed) w.put(r.dest_mmsi, 30);
      if (r.structured) {
        w.put(static_cast<std::uint32_t>(r.dac), 10);
        w.put(static_cast<std::uint32_t>(r.fid), 6);
      }
      write_data(w, r.data, r.bits);
      // Written after the data, since the reader takes the last 20 bits as the radio state.
      if (type == 26) w.put(r.radio, 20);
      break;
    }
    case 27:
      NMEA_AIS_WRITE(w, kLongRange, m);
      w.put_bits(0, 1);
      break;
    default: return false;
  }
  // A message that no reader would take at its length (a text too long) is none.
  return w.ok && w.count >= kLengths[type].least && w.count <= kLengths[type].most;
}

}  // namespace nmea::detail::ais

using nmea::detail::ais::Bits;

// A null pointer, an empty payload or one with too many bits returns before the record is touched.
// Failures found later, in decode_bits, leave it zeroed.
int nmea_ais_decode(const char* payload, int length, int fill_bits, nmea_ais* m) {
  if (payload == nullptr || m == nullptr || length <= 0) return NMEA_AIS_EMPTY;
  Bits b;
  if (!nmea::detail::ais::unarmor(payload, length, fill_bits, &b)) return NMEA_AIS_BAD_LENGTH;
  return nmea::detail::ais::decode_bits(b, m);
}

// Returns the number of characters, or 0 on failure. The capacity must include the terminator: 168
// bits make 28 characters and need 29. `fill_bits` gets the padding of the last character: 424
// bits make 71 characters, which hold 426, so it is 2.
int nmea_ais_encode(const nmea_ais* m, char* payload, int capacity, int* fill_bits) {
  if (m == nullptr || payload == nullptr || fill_bits == nullptr) return 0;
  nmea::detail::ais::Writer w;
  if (!nmea::detail::ais::encode_bits(m, w)) return 0;
  return w.armor(payload, capacity, fill_bits);
}

double nmea_ais_degrees(int value, int scale) {
  // Units in a degree: 60 minutes times 10, 1000 or 10 000. Any other scale counts as 1/10 000
  // minute. Not-available values are converted like the rest, 108 600 000 to 181 degrees, so
  // NMEA_AIS_HAS_POSITION should be tested first.
  const double per_degree = scale == NMEA_AIS_TENTHS        ? 600.0
                            : scale == NMEA_AIS_THOUSANDTHS ? 60000.0
                                                            : 600000.0;
  return value / per_degree;
}

double nmea_ais_speed_mps(int tenths_of_knots) { return tenths_of_knots * (1852.0 / 36000.0); }

double nmea_ais_course_degrees(int tenths) { return tenths / 10.0; }

double nmea_ais_turn_degrees_per_minute(int turn) {
  // Beyond 126 either way the field carries no measured rate, so the result is NaN and callers
  // must test for it.
  if (turn < -126 || turn > 126) return std::nan("");
  const double root = turn / 4.733;
  // Squaring loses the sign, so it is put back: 47 gives about 98.6 degrees a minute and -47 gives
  // -98.6.
  return turn < 0 ? -root * root : root * root;
}

double nmea_ais_draught_metres(int tenths) { return tenths / 10.0; }
