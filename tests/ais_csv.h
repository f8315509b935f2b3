// AIS messages in the form of `gpsdecode -u -c` (gpsd 3.22): the values unscaled, "|" between
// them in gpsd's order for each type, so that the library's records compare with gpsd's
// decoding line for line. gpsd's own forms are kept: dates as ISO strings, the radio state and
// some regional fields in hex, binary data as "bits:hex", and as "bits:xx..." for the
// applications gpsd decodes into fields that its CSV does not print.
#ifndef NMEAKIT_TESTS_AIS_CSV_H
#define NMEAKIT_TESTS_AIS_CSV_H

#include <nmea/ais.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace nmea_test {

struct Csv {
  std::string line;
  template <typename... Args>
  Csv& f(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    if (!line.empty()) line += '|';
    line += text;
    return *this;
  }
  Csv& s(const char* text) {
    if (!line.empty()) line += '|';
    line += text;
    return *this;
  }
};

// Data as gpsd prints it: its bits, and the hex of its bytes.
inline std::string hex_data(const unsigned char* data, int bits) {
  std::string out = std::to_string(bits) + ":";
  char byte[4];
  for (int i = 0; i < (bits + 7) / 8; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    out += byte;
  }
  return out;
}

// Whether gpsd 3.22 decodes a type 6 or 8 application into fields that its CSV prints as x's
// (measured with gpsdecode over the DACs, FIs and lengths).
inline bool gpsd_structured(const nmea_ais& m, const nmea_ais_application& app) {
  const nmea_ais_binary& r = m.as.binary;
  const int total = m.bits;
  if (app.app == NMEA_AIS_APP_INLAND_STATIC || app.app == NMEA_AIS_APP_INLAND_PERSONS ||
      app.app == NMEA_AIS_APP_PERSONS) {
    return true;
  }
  if (m.type == 6 && r.dac == 1) {
    for (const int fid : {12, 14, 15, 16, 18, 20, 25, 28, 30, 32}) {
      if (r.fid == fid) return true;
    }
  }
  if (m.type == 6 && r.dac == 200)
    return (r.fid == 21 && total == 248) || (r.fid == 22 && total == 232);
  if (m.type == 8 && r.dac == 1) {
    for (const int fid : {13, 15, 17, 19, 27, 29}) {
      if (r.fid == fid) return true;
    }
  }
  if (m.type == 8 && r.dac == 200) {
    return (r.fid == 23 && total == 256) || ((r.fid == 24 || r.fid == 40) && total == 168);
  }
  return false;
}

inline void csv_application(Csv& c, const nmea_ais& m) {
  nmea_ais_application app;
  nmea_ais_decode_application(&m, &app);
  const nmea_ais_binary& r = m.as.binary;
  if (app.app == NMEA_AIS_APP_ATON_MONITORING) {
    const nmea_ais_aton_monitoring& a = app.as.aton_monitoring;
    c.f("%u", a.ana_int).f("%u", a.ana_ext1).f("%u", a.ana_ext2).f("%u", a.racon);
    c.f("%u", a.light).f("%u", a.alarm).f("%u", a.stat_ext).f("%u", a.off_pos);
  } else if (app.app == NMEA_AIS_APP_MET_HYDRO || app.app == NMEA_AIS_APP_MET_HYDRO_236) {
    const nmea_ais_met_hydro& w = app.as.met_hydro;
    c.f("%d", w.lon).f("%d", w.lat).f("%02uT%02u:%02uZ", w.day, w.hour, w.minute);
    c.f("%u", w.wspeed).f("%u", w.wgust).f("%u", w.wdir).f("%u", w.wgustdir);
    c.f("%d", w.airtemp).f("%u", w.humidity).f("%d", w.dewpoint).f("%u", w.pressure);
    c.f("%u", w.pressuretend).f("%u", w.visibility).f("%d", w.waterlevel);
    c.f("%u", w.leveltrend).f("%u", w.cspeed).f("%u", w.cdir).f("%u", w.cspeed2);
    c.f("%u", w.cdir2).f("%u", w.cdepth2).f("%u", w.cspeed3).f("%u", w.cdir3);
    c.f("%u", w.cdepth3).f("%u", w.waveheight).f("%u", w.waveperiod).f("%u", w.wavedir);
    c.f("%u", w.swellheight).f("%u", w.swellperiod).f("%u", w.swelldir).f("%u", w.seastate);
    c.f("%d", w.watertemp).f("%u", w.preciptype).f("%u", w.salinity).f("%u", w.ice);
  } else if (gpsd_structured(m, app)) {
    c.s((std::to_string(r.bits) + ":" + std::string(2 * ((r.bits + 7) / 8), 'x')).c_str());
  } else {
    c.s(hex_data(r.data, r.bits).c_str());
  }
}

// Type 24 part B's vendor ID as gpsd 3.22 prints it: the seven characters of its 42 bits, the
// vendor's three, the model's and the serial's.
inline std::string legacy_vendor(const nmea_ais_static_data& r) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 3; ++i) {
    const unsigned char ch = static_cast<unsigned char>(r.vendorid[i]);
    const unsigned v = ch == 0 ? 0 : ch >= 64 ? ch - 64u : ch;
    bits = bits << 6 | v;
    if (ch == 0) {
      for (int k = i + 1; k < 3; ++k) bits <<= 6;
      break;
    }
  }
  bits = bits << 4 | static_cast<unsigned>(r.model);
  bits = bits << 20 | static_cast<unsigned>(r.serial);
  std::string out;
  for (int i = 6; i >= 0; --i) {
    const unsigned v = (bits >> (6 * i)) & 0x3f;
    if (v == 0) break;
    out += static_cast<char>(v < 32 ? v + 64 : v);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline std::string gpsd_csv(const nmea_ais& m) {
  Csv c;
  c.f("%u", m.type).f("%u", m.repeat).f("%09u", m.mmsi);
  switch (m.type) {
    case 1:
    case 2:
    case 3: {
      const nmea_ais_position& r = m.as.position;
      c.f("%u", r.status).f("%d", r.turn).f("%u", r.speed).f("%u", r.accuracy).f("%d", r.lon);
      c.f("%d", r.lat).f("%u", r.course).f("%u", r.heading).f("%u", r.second);
      c.f("0x%x", r.maneuver).f("%u", r.raim).f("0x%x", r.radio);
      break;
    }
    case 4:
    case 11: {
      const nmea_ais_base_station& r = m.as.base_station;
      c.f("%04u-%02u-%02uT%02u:%02u:%02uZ", r.year, r.month, r.day, r.hour, r.minute, r.second);
      c.f("%u", r.accuracy).f("%d", r.lon).f("%d", r.lat).f("%u", r.epfd).f("%u", r.raim);
      c.f("0x%x", r.radio);
      break;
    }
    case 5: {
      const nmea_ais_voyage& r = m.as.voyage;
      c.f("%u", r.imo).f("%u", r.ais_version).s(r.callsign).s(r.shipname).f("%u", r.shiptype);
      c.f("%u", r.to_bow).f("%u", r.to_stern).f("%u", r.to_port).f("%u", r.to_starboard);
      c.f("%u", r.epfd).f("%02u-%02uT%02u:%02uZ", r.month, r.day, r.hour, r.minute);
      c.f("%u", r.draught).s(r.destination).f("%u", r.dte);
      break;
    }
    case 6: {
      const nmea_ais_binary& r = m.as.binary;
      c.f("%u", r.seqno).f("%u", r.dest_mmsi).f("%u", r.retransmit).f("%u", r.dac).f("%u", r.fid);
      csv_application(c, m);
      break;
    }
    case 7:
    case 13: {
      const nmea_ais_acknowledge& r = m.as.acknowledge;
      for (int i = 0; i < 4; ++i) c.f("%u", r.mmsi[i]);
      break;
    }
    case 8: {
      const nmea_ais_binary& r = m.as.binary;
      c.f("%u", r.dac).f("%u", r.fid);
      csv_application(c, m);
      break;
    }
    case 9: {
      const nmea_ais_aircraft& r = m.as.aircraft;
      c.f("%u", r.altitude).f("%u", r.speed).f("%u", r.accuracy).f("%d", r.lon).f("%d", r.lat);
      c.f("%u", r.course).f("%u", r.second).f("0x%x", r.regional).f("%u", r.dte);
      c.f("%u", r.raim).f("0x%x", r.radio);
      break;
    }
    case 10: c.f("%u", m.as.inquiry.dest_mmsi); break;
    case 12: {
      const nmea_ais_safety& r = m.as.safety;
      c.f("%u", r.seqno).f("%u", r.dest_mmsi).f("%u", r.retransmit).s(r.text);
      break;
    }
    case 14: c.s(m.as.safety.text); break;
    case 15: {
      const nmea_ais_interrogation& r = m.as.interrogation;
      c.f("%u", r.mmsi1).f("%u", r.type1_1).f("%u", r.offset1_1).f("%u", r.type1_2);
      c.f("%u", r.offset1_2).f("%u", r.mmsi2).f("%u", r.type2_1).f("%u", r.offset2_1);
      break;
    }
    case 16: {
      const nmea_ais_assignment& r = m.as.assignment;
      c.f("%u", r.mmsi1).f("%u", r.offset1).f("%u", r.increment1).f("%u", r.mmsi2);
      c.f("%u", r.offset2).f("%u", r.increment2);
      break;
    }
    case 17: {
      const nmea_ais_dgnss& r = m.as.dgnss;
      c.f("%d", r.lon).f("%d", r.lat).s(hex_data(r.data, r.bits).c_str());
      break;
    }
    case 18:
    case 19: {
      const nmea_ais_class_b& r = m.as.class_b;
      c.f("%u", r.reserved).f("%u", r.speed).f("%u", r.accuracy).f("%d", r.lon).f("%d", r.lat);
      c.f("%u", r.course).f("%u", r.heading).f("%u", r.second).f("0x%x", r.regional);
      if (m.type == 18) {
        c.f("%u", r.cs).f("%u", r.display).f("%u", r.dsc).f("%u", r.band).f("%u", r.msg22);
        c.f("%u", r.raim).f("0x%x", r.radio);
      } else {
        c.s(r.shipname).f("%u", r.shiptype).f("%u", r.to_bow).f("%u", r.to_stern);
        c.f("%u", r.to_port).f("%u", r.to_starboard).f("%u", r.epfd).f("%u", r.raim);
        c.f("%u", r.dte).f("%u", r.assigned);
      }
      break;
    }
    case 20: {
      const nmea_ais_link& r = m.as.link;
      for (const auto& slot : r.slots) {
        c.f("%u", slot.offset).f("%u", slot.number).f("%u", slot.timeout).f("%u", slot.increment);
      }
      break;
    }
    case 21: {
      const nmea_ais_aid& r = m.as.aid;
      c.f("%u", r.aid_type).s(r.name).f("%u", r.accuracy).f("%d", r.lon).f("%d", r.lat);
      c.f("%u", r.to_bow).f("%u", r.to_stern).f("%u", r.to_port).f("%u", r.to_starboard);
      c.f("%u", r.epfd).f("%u", r.second).f("%u", r.regional).f("0x%x", r.off_position);
      c.f("%u", r.raim).f("%u", r.virtual_aid);
      break;
    }
    case 22: {
      const nmea_ais_channel& r = m.as.channel;
      c.f("%u", r.channel_a).f("%u", r.channel_b).f("%u", r.txrx).f("%u", r.power);
      if (r.addressed) {
        c.f("%u", r.dest1).f("%u", r.dest2);
      } else {
        c.f("%d", r.ne_lon).f("%d", r.ne_lat).f("%d", r.sw_lon).f("%d", r.sw_lat);
      }
      c.f("%u", r.addressed).f("%u", r.band_a).f("%u", r.band_b).f("%u", r.zonesize);
      break;
    }
    case 23: {
      const nmea_ais_group& r = m.as.group;
      c.f("%d", r.ne_lon).f("%d", r.ne_lat).f("%d", r.sw_lon).f("%d", r.sw_lat);
      // gpsd 3.22's CSV takes txrx as four bits from bit 144, the field's two and the
      // interval's first two (its JSON leaves txrx out): printed so; the record keeps the field.
      c.f("%u", r.station_type).f("%u", r.ship_type).f("%u", r.txrx << 2 | r.interval >> 2);
      c.f("%u", r.interval);
      c.f("%u", r.quiet);
      break;
    }
    case 24: {
      const nmea_ais_static_data& r = m.as.static_data;
      c.s(r.shipname).f("%u", r.shiptype).s(legacy_vendor(r).c_str()).f("%u", r.model);
      c.f("%u", r.serial).s(r.callsign).f("%u", r.to_bow).f("%u", r.to_stern);
      c.f("%u", r.to_port).f("%u", r.to_starboard);
      break;
    }
    case 25:
    case 26: {
      const nmea_ais_binary& r = m.as.binary;
      c.f("%u", r.addressed).f("%u", r.structured).f("%u", r.dest_mmsi);
      c.f("%u", r.dac << 6 | r.fid);
      std::string data;
      if (m.type == 26 && r.bits % 8 != 0) {
        // gpsd copies the data in whole bytes of the message, so the last byte holds the radio
        // state's first bits up to the message's next byte boundary, and zeros past it (the data
        // starts at bit 40 or 56, on a boundary, or at 70 or 86 where it is addressed); and 3.22
        // prints the radio state of type 26 as 0, which it does not decode.
        unsigned char tail[NMEA_AIS_DATA_BITS / 8];
        std::memcpy(tail, r.data, sizeof tail);
        const int start = 40 + (r.addressed ? 30 : 0) + (r.structured ? 16 : 0);
        const int spare = 8 - r.bits % 8;
        const int taken = std::min(spare, (8 - (start + r.bits) % 8) % 8);
        const unsigned radio = (r.radio >> (20 - taken)) << (spare - taken);
        tail[r.bits / 8] |= static_cast<unsigned char>(radio);
        data = hex_data(tail, r.bits);
      } else {
        data = hex_data(r.data, r.bits);
      }
      if (m.type == 26) data += ":0";
      c.s(data.c_str());
      break;
    }
    case 27: {
      const nmea_ais_long_range& r = m.as.long_range;
      c.f("%u", r.status).f("%u", r.accuracy).f("%d", r.lon).f("%d", r.lat).f("%u", r.speed);
      c.f("%u", r.course).f("%u", r.raim).f("%u", r.gnss);
      break;
    }
    default: break;
  }
  return c.line;
}

// Whether gpsd reports the message: a type 24 part only joined with the other.
inline bool gpsd_reports(const nmea_ais& m) {
  return m.type != 24 || m.as.static_data.parts == (NMEA_AIS_PART_A | NMEA_AIS_PART_B);
}

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_AIS_CSV_H
