// Random AIS messages of every type, each field within its width, for the round trips: encode,
// decode, and gpsd's decoding of the sentences written.
#ifndef NMEAKIT_TESTS_AIS_RANDOM_H
#define NMEAKIT_TESTS_AIS_RANDOM_H

#include <nmea/ais.h>

#include <cstring>
#include <random>

namespace nmea_test {

// Draws AIS messages from one seeded generator, so the same seed and the same calls in the same
// order repeat a run. `message` zeroes a record, draws the header, then fills the one `as` member
// that belongs to the type; the small helpers turn generator output into bounded integers, texts
// and packed data. Values are bounded by field width alone, so out-of-range dates and positions
// occur as well.
class RandomAis {
 public:
  explicit RandomAis(std::uint64_t seed) : rng_(seed) {}

  // Both ends are included, and `low` must not exceed `high`. The standard leaves the
  // distribution's algorithm open, so another standard library may draw other values from the same
  // seed.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  // Keeps the low `width` bits of one draw; a width up to 31 keeps the int non-negative.
  int bits(int width) { return static_cast<int>(rng_() & ((1ull << width) - 1)); }
  unsigned ubits(int width) { return static_cast<unsigned>(rng_() & ((1ull << width) - 1)); }
  // Shifts the unsigned range down by half to get two's complement limits: width 8 gives 0..255
  // less 128, so -128..127.
  int sbits(int width) { return bits(width) - (1 << (width - 1)); }

  // A text of up to `most` six-bit characters, without "@" (which ends a text) and without a
  // space at its end (which decoding drops).
  void text(char* out, int most, int least = 0) {
    static const char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ !\"#$%&'()*+,-./0123456789:;<=>?";
    // `out` needs room for `most` + 1 bytes. A final space is replaced by 'A' below, not cut, so
    // the length stays n and never falls under `least`.
    const int n = pick(least, most);
    // sizeof counts the terminating zero, so the last index drawn is sizeof - 2: 64 bytes give
    // 0..62.
    for (int i = 0; i < n; ++i) out[i] = kChars[pick(0, static_cast<int>(sizeof kChars) - 2)];
    while (n > 0 && out[n - 1] == ' ') out[n - 1] = 'A';
    out[n] = '\0';
  }
  void data(unsigned char* out, int bits_count) {
    for (int i = 0; i < (bits_count + 7) / 8; ++i) out[i] = static_cast<unsigned char>(bits(8));
    // Clears the unused low bits of the last byte, as bits fill a byte from the top. For 13 bits,
    // 0xff00 >> 5 is 0x7f8, cast to 0xf8: the upper five bits stay.
    if (bits_count % 8 != 0)
      out[bits_count / 8] &= static_cast<unsigned char>(0xff00 >> (bits_count % 8));
  }

  // A message of `type`, of no auxiliary craft's MMSI (98MIDxxxx) unless `auxiliary`.
  nmea_ais message(int type, bool auxiliary = false) {
    nmea_ais m;
    // Fields that a case leaves out, such as optional parts and entries past a count, rely on
    // being zero.
    std::memset(&m, 0, sizeof m);
    m.type = type;
    m.repeat = bits(2);
    // Ordinary numbers run from 100000000 to 636870911, nine digits and clear of the 98 prefix.
    m.mmsi = auxiliary ? 980000000u + ubits(16) : 100000000u + ubits(29) % 800000000u;
    switch (type) {
      case 1:
      case 2:
      case 3: {
        nmea_ais_position& r = m.as.position;
        // The values go in by member order, so reordering the struct would pair widths with the
        // wrong fields. A brace list is evaluated left to right, which keeps the draws in a fixed
        // order.
        r = {bits(4),  sbits(8), bits(10), bits(1), sbits(28), sbits(27),
             bits(12), bits(9),  bits(6),  bits(2), bits(1),   ubits(19)};
        break;
      }
      case 4:
      case 11: {
        nmea_ais_base_station& r = m.as.base_station;
        r = {bits(14), bits(4),   bits(5),   bits(5), bits(6), bits(6),
             bits(1),  sbits(28), sbits(27), bits(4), bits(1), ubits(19)};
        break;
      }
      case 5: {
        nmea_ais_voyage& r = m.as.voyage;
        r.ais_version = bits(2);
        r.imo = ubits(30);
        text(r.callsign, 7);
        text(r.shipname, 20);
        r.shiptype = bits(8);
        r.to_bow = bits(9);
        r.to_stern = bits(9);
        r.to_port = bits(6);
        r.to_starboard = bits(6);
        r.epfd = bits(4);
        r.month = bits(4);
        r.day = bits(5);
        r.hour = bits(5);
        r.minute = bits(6);
        r.draught = bits(8);
        text(r.destination, 20);
        r.dte = bits(1);
        break;
      }
      case 6:
      case 8: {
        nmea_ais_binary& r = m.as.binary;
        if (type == 6) {
          r.seqno = bits(2);
          r.dest_mmsi = ubits(30);
          r.retransmit = bits(1);
        }
        r.dac = bits(10);
        r.fid = bits(6);
        // Lengths of zero and lengths that end inside a byte are both drawn. Type 6 also carries
        // an addressee, hence its lower ceiling.
        r.bits = pick(0, type == 6 ? 920 : 952);
        data(r.data, r.bits);
        break;
      }
      case 7:
      case 13: {
        nmea_ais_acknowledge& r = m.as.acknowledge;
        r.count = pick(1, 4);
        for (int i = 0; i < r.count; ++i) {
          r.mmsi[i] = ubits(30);
          r.sequence[i] = bits(2);
        }
        break;
      }
      case 9: {
        nmea_ais_aircraft& r = m.as.aircraft;
        r = {bits(12), bits(10), bits(1), sbits(28), sbits(27), bits(12),
             bits(6),  bits(8),  bits(1), bits(1),   bits(1),   ubits(20)};
        break;
      }
      case 10: m.as.inquiry.dest_mmsi = ubits(30); break;
      case 12:
      case 14: {
        nmea_ais_safety& r = m.as.safety;
        if (type == 12) {
          r.seqno = bits(2);
          r.dest_mmsi = ubits(30);
          r.retransmit = bits(1);
        }
        text(r.text, type == 12 ? 156 : 161);
        break;
      }
      case 15: {
        nmea_ais_interrogation& r = m.as.interrogation;
        // Form 0 asks one station for one message, form 1 asks it for two, and form 2 adds a
        // second station to those.
        const int form = pick(0, 2);
        r.mmsi1 = ubits(30);
        r.type1_1 = bits(6);
        r.offset1_1 = bits(12);
        if (form >= 1) r.type1_2 = bits(6), r.offset1_2 = bits(12);
        if (form == 2) r.mmsi2 = ubits(30), r.type2_1 = bits(6), r.offset2_1 = bits(12);
        break;
      }
      case 16: {
        nmea_ais_assignment& r = m.as.assignment;
        r.mmsi1 = ubits(30);
        r.offset1 = bits(12);
        r.increment1 = bits(10);
        if (pick(0, 1)) r.mmsi2 = ubits(30), r.offset2 = bits(12), r.increment2 = bits(10);
        break;
      }
      case 17: {
        nmea_ais_dgnss& r = m.as.dgnss;
        r.lon = sbits(18);
        r.lat = sbits(17);
        r.bits = pick(0, 736);
        data(r.data, r.bits);
        break;
      }
      case 18:
      case 19: {
        nmea_ais_class_b& r = m.as.class_b;
        r.reserved = bits(8);
        r.speed = bits(10);
        r.accuracy = bits(1);
        r.lon = sbits(28);
        r.lat = sbits(27);
        r.course = bits(12);
        r.heading = bits(9);
        r.second = bits(6);
        r.raim = bits(1);
        r.assigned = bits(1);
        // Both types share this record, but `regional` is two bits wide in type 18 and four in
        // type 19.
        if (type == 18) {
          r.regional = bits(2);
          r.cs = bits(1);
          r.display = bits(1);
          r.dsc = bits(1);
          r.band = bits(1);
          r.msg22 = bits(1);
          r.radio = ubits(20);
        } else {
          r.regional = bits(4);
          text(r.shipname, 20);
          r.shiptype = bits(8);
          r.to_bow = bits(9);
          r.to_stern = bits(9);
          r.to_port = bits(6);
          r.to_starboard = bits(6);
          r.epfd = bits(4);
          r.dte = bits(1);
        }
        break;
      }
      case 20: {
        nmea_ais_link& r = m.as.link;
        r.count = pick(1, 4);
        for (int i = 0; i < r.count; ++i) r.slots[i] = {bits(12), bits(4), bits(3), bits(11)};
        break;
      }
      case 21: {
        nmea_ais_aid& r = m.as.aid;
        r.aid_type = bits(5);
        // Half the draws stop at 20 characters; of the other half 14 lengths in 35 are longer, so
        // about one name in five exceeds 20.
        text(r.name, pick(0, 1) ? 20 : 34);
        r.accuracy = bits(1);
        r.lon = sbits(28);
        r.lat = sbits(27);
        r.to_bow = bits(9);
        r.to_stern = bits(9);
        r.to_port = bits(6);
        r.to_starboard = bits(6);
        r.epfd = bits(4);
        r.second = bits(6);
        r.off_position = bits(1);
        r.regional = bits(8);
        r.raim = bits(1);
        r.virtual_aid = bits(1);
        r.assigned = bits(1);
        break;
      }
      case 22: {
        nmea_ais_channel& r = m.as.channel;
        r.channel_a = bits(12);
        r.channel_b = bits(12);
        r.txrx = bits(4);
        r.power = bits(1);
        r.addressed = bits(1);
        // The two addressees and the area's corners are alternatives; the unused set stays zero.
        if (r.addressed) {
          r.dest1 = ubits(30);
          r.dest2 = ubits(30);
        } else {
          r.ne_lon = sbits(18);
          r.ne_lat = sbits(17);
          r.sw_lon = sbits(18);
          r.sw_lat = sbits(17);
        }
        r.band_a = bits(1);
        r.band_b = bits(1);
        r.zonesize = bits(3);
        break;
      }
      case 23: {
        nmea_ais_group& r = m.as.group;
        // The corners are drawn independently, so the north-east one may lie south or west of the
        // other.
        r = {sbits(18), sbits(17), sbits(18), sbits(17), bits(4),
             bits(8),   bits(2),   bits(4),   bits(4)};
        break;
      }
      case 24: {
        nmea_ais_static_data& r = m.as.static_data;
        r.partno = bits(1);
        // A single part is made per message, so `parts` never has both flags here.
        r.parts = r.partno == 0 ? NMEA_AIS_PART_A : NMEA_AIS_PART_B;
        if (r.partno == 0) {
          text(r.shipname, 20);
        } else {
          r.shiptype = bits(8);
          // With `least` equal to `most`, the vendor always has exactly three characters.
          text(r.vendorid, 3, 3);
          r.model = bits(4);
          r.serial = bits(20);
          text(r.callsign, 7);
          // The mothership's MMSI takes the place of the dimensions: 9 + 9 + 6 + 6 is the same 30
          // bits. The choice must agree with the MMSI prefix drawn above.
          if (auxiliary) {
            r.mothership_mmsi = ubits(30);
          } else {
            r.to_bow = bits(9);
            r.to_stern = bits(9);
            r.to_port = bits(6);
            r.to_starboard = bits(6);
          }
        }
        break;
      }
      case 25:
      case 26: {
        nmea_ais_binary& r = m.as.binary;
        r.addressed = bits(1);
        r.structured = bits(1);
        if (r.addressed) r.dest_mmsi = ubits(30);
        if (r.structured) r.dac = bits(10), r.fid = bits(6);
        // The addressee (30 bits) and the application ID (10 + 6) come out of the data's room:
        // type 25 with both has 128 - 30 - 16 = 82 bits left.
        const int room = (type == 25 ? 168 - 40 : 1004 - 60) - 30 * r.addressed - 16 * r.structured;
        r.bits = pick(0, room);
        data(r.data, r.bits);
        if (type == 26) r.radio = ubits(20);
        break;
      }
      case 27: {
        nmea_ais_long_range& r = m.as.long_range;
        // Position, speed and course are narrower than in types 1 to 3: 18, 17, 6 and 9 bits
        // against 28, 27, 10 and 12.
        r = {bits(1), bits(1), bits(4), sbits(18), sbits(17), bits(6), bits(9), bits(1)};
        break;
      }
      // Any other type comes back with its header alone and a zero body.
      default: break;
    }
    return m;
  }

 private:
  // Each draw advances this state, so adding or moving one changes all that follows under the same
  // seed.
  std::mt19937_64 rng_;
};

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_AIS_RANDOM_H
