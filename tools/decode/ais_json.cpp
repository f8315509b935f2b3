/*
 * Turns one decoded AIS message into a JSON object laid out as gpsd prints it. write_ais_json
 * opens the object, writes the members common to all types, then uses m.type to pick the member of
 * m.as to read and to choose what follows, and closes the object at its single end. The small
 * helpers above it write values that recur between types, and binary messages of types 6 and 8 go
 * on to application, which may hand weather data to met_hydro. The scaled flag travels through
 * these calls and decides between raw integers and converted units or words. Members are written
 * in call order, so moving a call moves its member in the output.
 */
#include "ais_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gpsd_texts.h"

namespace nmea_decode {
namespace {

namespace texts = gpsd_texts;

// Gives the bit count in decimal, a colon, then two hex digits for each byte. The count is kept
// because the last byte may be only partly used: 12 bits round up to (12 + 7) / 8 = 2 bytes, so
// the result is "12:" and four digits. With 0 bits no byte is read and the result is "0:". The
// caller must supply at least the rounded-up number of bytes.
std::string hex_data(const unsigned char* data, int bits) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = std::to_string(bits) + ":";
  for (int i = 0; i < (bits + 7) / 8; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

// A position of 1/10 000 minute in degrees with 6 decimals, as gpsd prints it.
void position(Json& j, const char* name, int value, bool scaled) {
  // A degree has 60 minutes of 10 000 units, hence 600 000: a raw 27000000 becomes 45.000000.
  // Values that mean "not available" are not singled out, so a raw longitude of 108600000 is
  // written as 181.000000.
  if (scaled) {
    j.number(name, value / 600000.0, 6);
  } else {
    j.integer(name, value);
  }
}

// The same of 1/10 minute, with `decimals` (gpsd prints types 17 and 27 with 1).
void tenths_position(Json& j, const char* name, int value, bool scaled, int decimals) {
  // Here a degree is 60 * 10 = 600 units, so a raw 27000 becomes 45. The floating divisor matters,
  // since an integer one would drop the fraction before the decimals are applied.
  if (scaled) {
    j.number(name, value / 600.0, decimals);
  } else {
    j.integer(name, value);
  }
}

// A corner of an area of types 22 and 23: scaled, gpsd makes it a string of 6 decimals.
void corner(Json& j, const char* name, int value, bool scaled) {
  // Unscaled, the corner is a JSON number; scaled, it is a quoted string, so a reader has to
  // expect both kinds under the same name.
  if (!scaled) return j.integer(name, value);
  char text[32];
  // Even the largest int divided by 600 has seven digits before the point, so sign, digits, point,
  // six decimals and the terminator fit well inside the 32 bytes.
  std::snprintf(text, sizeof text, "%.6f", value / 600.0);
  j.text(name, text);
}

// Divides by ten with one decimal, so 1234 becomes 123.4. There are no words for special values
// here: a course of 3600, which AIS uses for "not available", comes out as 360.0. Fields that need
// words go through worded instead.
void tenths(Json& j, const char* name, int value, bool scaled) {
  if (scaled) {
    j.number(name, value / 10.0, 1);
  } else {
    j.integer(name, value);
  }
}

// Pads to at least two digits for the time strings: 5 gives "05". Two is a minimum width, not a
// limit, so a larger number is written in full; 16 bytes hold any 32-bit int.
std::string two(int a) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", a);
  return text;
}

// gpsd 3.22's scaled rate of turn: the degrees a minute without their sign, rounded; words
// for the values that have no rate.
void turn(Json& j, int raw, bool scaled) {
  if (!scaled) return j.integer("turn", raw);
  // The three special values must be taken out before the formula. Squaring would turn both 127
  // and -127 into 720 and lose the direction that the words keep.
  if (raw == -128) return j.text("turn", "nan");
  if (raw == 127) return j.text("turn", "fastright");
  if (raw == -127) return j.text("turn", "fastleft");
  // AIS sends 4.733 times the square root of the rate, so dividing and squaring undoes it: 20 /
  // 4.733 is about 4.226, its square about 17.86, written as 18. A raw -20 gives 18 as well.
  const double rate = raw / 4.733;
  j.integer("turn", std::lround(rate * rate));
}

// A value of gpsd 3.22's scaled words: at and past `fast`, "fast" (or `fast_word`); at `none`
// (not available), "nan".
void worded(Json& j, const char* name, int raw, int fast, const char* fast_word, int none,
            bool scaled, double scale, int decimals) {
  // Both words are matched by equality and only when scaled; unscaled, the raw number goes out
  // even for the special values. The callers pass a `none` that is one above `fast`, such as 1022
  // and 1023.
  if (scaled && raw == none) return j.text(name, "nan");
  if (scaled && raw == fast) return j.text(name, fast_word);
  // A scale of 1 falls through to the integer below, so decimals has no effect then. With a scale
  // of 10 and one decimal, 123 becomes 12.3.
  if (scaled && scale != 1) return j.number(name, raw / scale, decimals);
  j.integer(name, raw);
}

// Four distances from the position's reference point to the ship's sides, written as they stand
// whether or not the output is scaled.
void dimensions(Json& j, int bow, int stern, int port, int starboard) {
  j.integer("to_bow", bow);
  j.integer("to_stern", stern);
  j.integer("to_port", port);
  j.integer("to_starboard", starboard);
}

// Writes the number and its wording side by side, in scaled and unscaled output alike, so a reader
// can rely on the number when the text is only the fallback.
void epfd(Json& j, int value) {
  j.integer("epfd", value);
  j.text("epfd_text", texts::word(texts::kEpfd, value, "INVALID EPFD"));
}

// The name is a parameter because the text member's key is built from it: "shiptype" also yields
// "shiptype_text".
void ship_type(Json& j, const char* name, int value) {
  j.integer(name, value);
  j.text(std::string(name) + "_text", texts::ship_type(value));
}

// Type 24 part B's vendor ID as gpsd 3.22 prints it: the seven characters of its 42 bits, the
// vendor's three and the model's and the serial's after them.
std::string legacy_vendor(const nmea_ais_static_data& r) {
  // Rebuilds the 42-bit field from its decoded parts, 3 * 6 bits of vendor, 4 of model and 20 of
  // serial, and then reads it again as seven six-bit characters. Only the low 42 bits of the 64
  // are used.
  std::uint64_t bits = 0;
  for (int i = 0; i < 3; ++i) {
    const auto ch = static_cast<unsigned char>(r.vendorid[i]);
    // Goes from ASCII back to six-bit AIS codes: 'A' (65) becomes 1, while digits and the space,
    // 32 to 63, keep their value. The end of the string counts as code 0.
    const unsigned v = ch == 0 ? 0 : ch >= 64 ? ch - 64u : ch;
    bits = bits << 6 | v;
    if (ch == 0) {
      // A short vendor ID ends at its terminator, and the characters after that are not read. The
      // remaining places are still shifted in as zeros, so that model and serial land at the same
      // bit positions as after a full ID.
      for (int k = i + 1; k < 3; ++k) bits <<= 6;
      break;
    }
  }
  // Model must fit in 4 bits and serial in 20; a larger value would spill into the bits of the
  // part before it.
  bits = bits << 4 | static_cast<unsigned>(r.model);
  bits = bits << 20 | static_cast<unsigned>(r.serial);
  std::string out;
  // Takes the groups from the top, i = 6 being bits 36 to 41. Code 0 ends the text, so what
  // follows it is lost: vendor "ABC" with model 1 and serial 1 leaves 000100 and then 000000 after
  // the vendor, which gives "ABCD".
  for (int i = 6; i >= 0; --i) {
    const unsigned v = (bits >> (6 * i)) & 0x3f;
    if (v == 0) break;
    // Codes 1 to 31 are the characters from 'A' on and need 64 added; 32 to 63 are already ASCII.
    out += static_cast<char>(v < 32 ? v + 64 : v);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The IMO 289 trends: 0 steady, 1 decreasing, 2 increasing, 3 not available.
const char* trend(int value) {
  static const char* const kWords[4] = {"steady", "decreasing", "increasing", "N/A"};
  return texts::word(kWords, value, "N/A");
}

// Serves two layouts of the same weather report, told apart by imo236. They differ in offsets, in
// a few members present in only one of them, and in how coded values are worded. Raw values
// meaning "not available" are converted like any other number.
void met_hydro(Json& j, const nmea_ais_met_hydro& w, bool imo236, bool scaled) {
  const auto thousandths = [&](const char* name, int value) {
    if (scaled) {
      // Weather positions come in 1/1000 minute, so a degree is 60 * 1000 units, and four decimals
      // are written: 2700000 becomes 45.0000.
      j.number(name, value / 60000.0, 4);
    } else {
      j.integer(name, value);
    }
  };
  const auto scaled_by = [&](const char* name, int value, double offset) {
    if (scaled) {
      // The offset applies only to scaled output. For the imo236 air temperature a raw 850 becomes
      // 85.0 - 60 = 25.0; the other layout passes 0, so there 250 gives 25.0.
      j.number(name, value / 10.0 + offset, 1);
    } else {
      j.integer(name, value);
    }
  };
  if (imo236) {
    thousandths("lat", w.lat);
    thousandths("lon", w.lon);
  } else {
    thousandths("lat", w.lat);
    thousandths("lon", w.lon);
    j.boolean("accuracy", w.accuracy != 0);
  }
  // The report carries a day but no month or year, so the stamp starts at the day, as in
  // "05T14:30Z".
  j.text("timestamp", two(w.day) + "T" + two(w.hour) + ":" + two(w.minute) + "Z");
  j.integer("wspeed", w.wspeed);
  j.integer("wgust", w.wgust);
  j.integer("wdir", w.wdir);
  j.integer("wgustdir", w.wgustdir);
  j.integer("humidity", w.humidity);
  scaled_by("airtemp", w.airtemp, imo236 ? -60 : 0);
  scaled_by("dewpoint", w.dewpoint, imo236 ? -20 : 0);
  if (scaled) {
    // The raw pressure counts up from a base that differs by one between the layouts: a raw 213
    // becomes 1013 with imo236 and 1012 without.
    j.integer("pressure", w.pressure + (imo236 ? 800 : 799));
    j.text("pressuretend", trend(w.pressuretend));
  } else {
    j.integer("pressure", w.pressure);
    j.integer("pressuretend", w.pressuretend);
  }
  if (!imo236) j.boolean("visgreater", w.visgreater != 0);
  scaled_by("visibility", w.visibility, 0);
  if (scaled && !imo236) {
    // This layout counts water level in hundredths, the other in tenths, both from -10. A raw 1234
    // gives 2.34, written as 2.3, and with imo236 a raw 123 gives the same. Unscaled, both take
    // the other branch, which writes the raw integer.
    j.number("waterlevel", w.waterlevel / 100.0 - 10, 1);
  } else {
    scaled_by("waterlevel", w.waterlevel, -10);
  }
  if (scaled) {
    j.text("leveltrend", trend(w.leveltrend));
  } else {
    j.integer("leveltrend", w.leveltrend);
  }
  scaled_by("cspeed", w.cspeed, 0);
  j.integer("cdir", w.cdir);
  scaled_by("cspeed2", w.cspeed2, 0);
  j.integer("cdir2", w.cdir2);
  j.integer("cdepth2", w.cdepth2);
  scaled_by("cspeed3", w.cspeed3, 0);
  j.integer("cdir3", w.cdir3);
  j.integer("cdepth3", w.cdepth3);
  scaled_by("waveheight", w.waveheight, 0);
  j.integer("waveperiod", w.waveperiod);
  j.integer("wavedir", w.wavedir);
  scaled_by("swellheight", w.swellheight, 0);
  j.integer("swellperiod", w.swellperiod);
  j.integer("swelldir", w.swelldir);
  j.integer("seastate", w.seastate);
  scaled_by("watertemp", w.watertemp, imo236 ? -10 : 0);
  // With imo236 the number stays under its own key and the word goes into a separate "_text"
  // member, scaled or not. Otherwise one key holds the word when scaled and the number when not.
  // Ice, further down, follows the same pattern.
  if (imo236) {
    j.integer("preciptype", w.preciptype);
    j.text("preciptype_text", texts::word(texts::kPrecipitation, w.preciptype, "N/A"));
  } else if (scaled) {
    j.text("preciptype", texts::word(texts::kPrecipitation, w.preciptype, "N/A"));
  } else {
    j.integer("preciptype", w.preciptype);
  }
  scaled_by("salinity", w.salinity, 0);
  if (imo236) {
    j.integer("ice", w.ice);
    j.text("ice_text", texts::word(texts::kIce, w.ice, "N/A"));
  } else if (scaled) {
    j.text("ice", texts::word(texts::kIce, w.ice, "N/A"));
  } else {
    j.integer("ice", w.ice);
  }
}

// The data of a binary message: its application's members where the library decodes it,
// else its bits in hex.
void application(Json& j, const nmea_ais& m, bool scaled) {
  nmea_ais_application app;
  // Fills app from the whole message; app.app then tells which member of app.as may be read. The
  // cases with members of their own write no "data".
  nmea_ais_decode_application(&m, &app);
  const nmea_ais_binary& r = m.as.binary;
  switch (app.app) {
    case NMEA_AIS_APP_ATON_MONITORING: {
      const nmea_ais_aton_monitoring& a = app.as.aton_monitoring;
      j.boolean("off_pos", a.off_pos != 0);
      j.boolean("alarm", a.alarm != 0);
      j.integer("stat_ext", a.stat_ext);
      // std::pair turns the names into plain pointers, so names of different lengths share one
      // type. The three values must share a type too, or the braced list will not compile.
      for (const auto& [name, value] :
           {std::pair{"ana_int", a.ana_int}, std::pair{"ana_ext1", a.ana_ext1},
            std::pair{"ana_ext2", a.ana_ext2}}) {
        if (scaled) {
          // One step is 0.05, so a raw 276 becomes 13.80.
          j.number(name, value * 0.05, 2);
        } else {
          j.integer(name, value);
        }
      }
      j.integer("racon", a.racon);
      j.text("racon_text", texts::word(texts::kRacon, a.racon, ""));
      j.integer("light", a.light);
      j.text("light_text", texts::word(texts::kLight, a.light, ""));
      return;
    }
    case NMEA_AIS_APP_INLAND_STATIC: {
      const nmea_ais_inland_static& s = app.as.inland_static;
      j.text("vin", s.vin);
      // None of the inland figures is converted, so length, beam and draught are raw integers even
      // in scaled output.
      j.integer("length", s.length);
      j.integer("beam", s.beam);
      j.integer("shiptype", s.shiptype);
      j.text("shiptype_text", texts::eri_type(s.shiptype));
      j.integer("hazard", s.hazard);
      j.text("hazard_text", texts::word(texts::kHazard, s.hazard, "Unknown"));
      j.integer("draught", s.draught);
      j.integer("loaded", s.loaded);
      j.text("loaded_text", texts::word(texts::kLoaded, s.loaded, "INVALID LOAD STATUS"));
      j.boolean("speed_q", s.speed_q != 0);
      j.boolean("course_q", s.course_q != 0);
      j.boolean("heading_q", s.heading_q != 0);
      return;
    }
    case NMEA_AIS_APP_INLAND_PERSONS:
      j.integer("crew", app.as.persons.crew);
      j.integer("passengers", app.as.persons.passengers);
      j.integer("personnel", app.as.persons.personnel);
      return;
    // The single total is kept in the passengers member of the same struct that the inland case
    // reads, but it is written under the name "persons".
    case NMEA_AIS_APP_PERSONS: j.integer("persons", app.as.persons.passengers); return;
    case NMEA_AIS_APP_MET_HYDRO:
    case NMEA_AIS_APP_MET_HYDRO_236:
      met_hydro(j, app.as.met_hydro, app.app == NMEA_AIS_APP_MET_HYDRO_236, scaled);
      return;
    // Also takes any application the library recognises but that has no case above, so its payload
    // still reaches the output as hex.
    default: j.text("data", hex_data(r.data, r.bits));
  }
}

}  // namespace

// Type 24 arrives in two parts, and it passes only when both are present: part A alone gives
// false. Each other type gives true. write_ais_json does not make this check, so it is for the
// caller to do.
bool gpsd_reports(const nmea_ais& m) {
  return m.type != 24 || m.as.static_data.parts == (NMEA_AIS_PART_A | NMEA_AIS_PART_B);
}

void write_ais_json(Json& j, const nmea_ais& m, std::string_view device, bool scaled) {
  // The object opened here is closed after the switch. The cases therefore leave with break; a
  // return in one of them would skip the close.
  j.open("AIS", device);
  j.integer("type", m.type);
  j.integer("repeat", m.repeat);
  j.integer("mmsi", m.mmsi);
  j.boolean("scaled", scaled);
  switch (m.type) {
    case 1:
    case 2:
    case 3: {
      const nmea_ais_position& p = m.as.position;
      j.integer("status", p.status);
      j.text("status_text", texts::word(texts::kStatus, p.status, ""));
      turn(j, p.turn, scaled);
      // Speed is in tenths of a knot, so 1021 is the last value written as a number, 102.1; 1022
      // becomes "fast" and 1023 "nan" when scaled.
      worded(j, "speed", p.speed, 1022, "fast", 1023, scaled, 10, 1);
      j.boolean("accuracy", p.accuracy != 0);
      position(j, "lon", p.lon, scaled);
      position(j, "lat", p.lat, scaled);
      tenths(j, "course", p.course, scaled);
      j.integer("heading", p.heading);
      j.integer("second", p.second);
      j.integer("maneuver", p.maneuver);
      j.boolean("raim", p.raim != 0);
      j.integer("radio", p.radio);
      break;
    }
    case 4:
    case 11: {
      const nmea_ais_base_station& b = m.as.base_station;
      char stamp[48];
      // The usual stamp takes 20 characters plus the terminator. Fields are not checked, so a zero
      // month or an hour of 24 is printed as it is.
      std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", b.year, b.month, b.day,
                    b.hour, b.minute, b.second);
      j.text("timestamp", stamp);
      j.boolean("accuracy", b.accuracy != 0);
      position(j, "lon", b.lon, scaled);
      position(j, "lat", b.lat, scaled);
      epfd(j, b.epfd);
      j.boolean("raim", b.raim != 0);
      j.integer("radio", b.radio);
      break;
    }
    case 5: {
      const nmea_ais_voyage& v = m.as.voyage;
      j.integer("imo", v.imo);
      j.integer("ais_version", v.ais_version);
      j.text("callsign", v.callsign);
      j.text("shipname", v.shipname);
      ship_type(j, "shiptype", v.shiptype);
      dimensions(j, v.to_bow, v.to_stern, v.to_port, v.to_starboard);
      epfd(j, v.epfd);
      // An ETA has no year in AIS, so the text runs from month to minute, as in "05-14T08:30Z".
      j.text("eta",
             two(v.month) + "-" + two(v.day) + "T" + two(v.hour) + ":" + two(v.minute) + "Z");
      tenths(j, "draught", v.draught, scaled);
      j.text("destination", v.destination);
      j.integer("dte", v.dte);
      break;
    }
    case 6:
    case 8:
    case 25:
    case 26: {
      const nmea_ais_binary& r = m.as.binary;
      if (m.type == 6) {
        j.integer("seqno", r.seqno);
        j.integer("dest_mmsi", r.dest_mmsi);
        j.boolean("retransmit", r.retransmit != 0);
      }
      // Types 6 and 8 end here, with application choosing their members. Types 25 and 26 go on
      // below and always give their payload as hex.
      if (m.type == 6 || m.type == 8) {
        j.integer("dac", r.dac);
        j.integer("fid", r.fid);
        application(j, m, scaled);
        break;
      }
      j.boolean("addressed", r.addressed != 0);
      j.boolean("structured", r.structured != 0);
      j.integer("dest_mmsi", r.addressed ? r.dest_mmsi : 0);  // gpsd gives 0 where none
      if (r.structured) {
        // Joins the two halves of the 16-bit application ID, fid being the low 6 bits: dac 200 and
        // fid 10 give 200 * 64 + 10 = 12810. Without the structured flag there is no ID, and 0 is
        // written.
        j.integer("app_id", r.dac * 64 + r.fid);
      } else {
        j.integer("app_id", 0);
      }
      j.text("data", hex_data(r.data, r.bits));
      if (m.type == 26) j.integer("radio", r.radio);
      break;
    }
    case 7:
    case 13: {
      const nmea_ais_acknowledge& a = m.as.acknowledge;
      // Writes mmsi1 to mmsi4 whatever the number of acknowledged stations, so unused places
      // appear too.
      for (int i = 0; i < 4; ++i) j.integer("mmsi" + std::to_string(i + 1), a.mmsi[i]);
      break;
    }
    case 9: {
      const nmea_ais_aircraft& a = m.as.aircraft;
      // The scale of 1 keeps altitude and speed whole numbers. Aircraft speed is in whole knots,
      // unlike the tenths of types 1 to 3, though its special values are the same 1022 and 1023.
      worded(j, "alt", a.altitude, 4094, "high", 4095, scaled, 1, 0);
      worded(j, "speed", a.speed, 1022, "fast", 1023, scaled, 1, 0);
      j.boolean("accuracy", a.accuracy != 0);
      position(j, "lon", a.lon, scaled);
      position(j, "lat", a.lat, scaled);
      tenths(j, "course", a.course, scaled);
      j.integer("second", a.second);
      j.integer("regional", a.regional);
      j.integer("dte", a.dte);
      j.boolean("raim", a.raim != 0);
      j.integer("radio", a.radio);
      break;
    }
    case 10: j.integer("dest_mmsi", m.as.inquiry.dest_mmsi); break;
    case 12:
    case 14: {
      const nmea_ais_safety& s = m.as.safety;
      if (m.type == 12) {
        j.integer("seqno", s.seqno);
        j.integer("dest_mmsi", s.dest_mmsi);
        j.boolean("retransmit", s.retransmit != 0);
      }
      j.text("text", s.text);
      break;
    }
    case 15: {
      const nmea_ais_interrogation& q = m.as.interrogation;
      j.integer("mmsi1", q.mmsi1);
      j.integer("type1_1", q.type1_1);
      j.integer("offset1_1", q.offset1_1);
      j.integer("type1_2", q.type1_2);
      j.integer("offset1_2", q.offset1_2);
      j.integer("mmsi2", q.mmsi2);
      j.integer("type2_1", q.type2_1);
      j.integer("offset2_1", q.offset2_1);
      break;
    }
    case 16: {
      const nmea_ais_assignment& a = m.as.assignment;
      j.integer("mmsi1", a.mmsi1);
      j.integer("offset1", a.offset1);
      j.integer("increment1", a.increment1);
      j.integer("mmsi2", a.mmsi2);
      j.integer("offset2", a.offset2);
      j.integer("increment2", a.increment2);
      break;
    }
    case 17: {
      const nmea_ais_dgnss& d = m.as.dgnss;
      tenths_position(j, "lon", d.lon, scaled, 1);
      tenths_position(j, "lat", d.lat, scaled, 1);
      j.text("data", hex_data(d.data, d.bits));
      break;
    }
    case 18:
    case 19: {
      const nmea_ais_class_b& b = m.as.class_b;
      j.integer("reserved", b.reserved);
      // Speed goes through tenths rather than worded, so a raw 1023 is written as 102.3 and not as
      // "nan".
      tenths(j, "speed", b.speed, scaled);
      j.boolean("accuracy", b.accuracy != 0);
      position(j, "lon", b.lon, scaled);
      position(j, "lat", b.lat, scaled);
      tenths(j, "course", b.course, scaled);
      j.integer("heading", b.heading);
      j.integer("second", b.second);
      j.integer("regional", b.regional);
      // The two types share the struct and the members above, then part: 18 has the unit's
      // capability flags and radio state, 19 the ship's name, type and size. raim is in both
      // branches because its place in the order differs.
      if (m.type == 18) {
        j.boolean("cs", b.cs != 0);
        j.boolean("display", b.display != 0);
        j.boolean("dsc", b.dsc != 0);
        j.boolean("band", b.band != 0);
        j.boolean("msg22", b.msg22 != 0);
        j.boolean("raim", b.raim != 0);
        j.integer("radio", b.radio);
      } else {
        j.text("shipname", b.shipname);
        ship_type(j, "shiptype", b.shiptype);
        dimensions(j, b.to_bow, b.to_stern, b.to_port, b.to_starboard);
        epfd(j, b.epfd);
        j.boolean("raim", b.raim != 0);
        j.integer("dte", b.dte);
        j.boolean("assigned", b.assigned != 0);
      }
      break;
    }
    case 20: {
      const nmea_ais_link& l = m.as.link;
      // All four reservations are written, used or not, with the keys numbered from 1 while the
      // array counts from 0.
      for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        j.integer("offset" + n, l.slots[i].offset);
        j.integer("number" + n, l.slots[i].number);
        j.integer("timeout" + n, l.slots[i].timeout);
        j.integer("increment" + n, l.slots[i].increment);
      }
      break;
    }
    case 21: {
      const nmea_ais_aid& a = m.as.aid;
      j.integer("aid_type", a.aid_type);
      j.text("aid_type_text", texts::word(texts::kAidTypes, a.aid_type, ""));
      j.text("name", a.name);
      // gpsd writes the accuracy after the position where it scales, before it where not.
      if (!scaled) j.boolean("accuracy", a.accuracy != 0);
      position(j, "lon", a.lon, scaled);
      position(j, "lat", a.lat, scaled);
      if (scaled) j.boolean("accuracy", a.accuracy != 0);
      dimensions(j, a.to_bow, a.to_stern, a.to_port, a.to_starboard);
      epfd(j, a.epfd);
      j.integer("second", a.second);
      j.integer("regional", a.regional);
      j.boolean("off_position", a.off_position != 0);
      j.boolean("raim", a.raim != 0);
      j.boolean("virtual_aid", a.virtual_aid != 0);
      break;
    }
    case 22: {
      const nmea_ais_channel& c = m.as.channel;
      j.integer("channel_a", c.channel_a);
      j.integer("channel_b", c.channel_b);
      j.integer("txrx", c.txrx);
      j.boolean("power", c.power != 0);
      // The message names either two stations or an area, never both. The addressed member that
      // tells a reader which one applies is written only after them.
      if (c.addressed) {
        j.integer("dest1", c.dest1);
        j.integer("dest2", c.dest2);
      } else {
        corner(j, "ne_lon", c.ne_lon, scaled);
        corner(j, "ne_lat", c.ne_lat, scaled);
        corner(j, "sw_lon", c.sw_lon, scaled);
        corner(j, "sw_lat", c.sw_lat, scaled);
      }
      j.boolean("addressed", c.addressed != 0);
      j.boolean("band_a", c.band_a != 0);
      j.boolean("band_b", c.band_b != 0);
      j.integer("zonesize", c.zonesize);
      break;
    }
    case 23: {
      const nmea_ais_group& g = m.as.group;
      corner(j, "ne_lon", g.ne_lon, scaled);
      corner(j, "ne_lat", g.ne_lat, scaled);
      corner(j, "sw_lon", g.sw_lon, scaled);
      corner(j, "sw_lat", g.sw_lat, scaled);
      j.integer("stationtype", g.station_type);
      j.text("stationtype_text", texts::word(texts::kStationTypes, g.station_type, ""));
      ship_type(j, "shiptype", g.ship_type);
      j.integer("interval", g.interval);
      j.integer("quiet", g.quiet);
      break;
    }
    case 24: {
      const nmea_ais_static_data& s = m.as.static_data;
      // Each part is tested by its own bit, so a message with one part still gives valid members
      // for that part alone.
      if (s.parts & NMEA_AIS_PART_A) j.text("shipname", s.shipname);
      if (s.parts & NMEA_AIS_PART_B) {
        ship_type(j, "shiptype", s.shiptype);
        j.text("vendorid", legacy_vendor(s));
        j.integer("model", s.model);
        j.integer("serial", s.serial);
        j.text("callsign", s.callsign);
        // An MMSI of nine digits starting with 98 belongs to a craft tied to a mother ship:
        // 982345678 / 10000000 is 98. Type 24 uses the same bits for either the mother ship's MMSI
        // or the dimensions, so only one of them is written.
        if (m.mmsi / 10000000 == 98) {
          j.integer("mothership_mmsi", s.mothership_mmsi);
        } else {
          dimensions(j, s.to_bow, s.to_stern, s.to_port, s.to_starboard);
        }
      }
      break;
    }
    case 27: {
      const nmea_ais_long_range& l = m.as.long_range;
      // Unlike types 1 to 3, which write both status and status_text, this has a single status
      // member that changes from number to word when scaled.
      if (scaled) {
        j.text("status", texts::word(texts::kStatus, l.status, ""));
      } else {
        j.integer("status", l.status);
      }
      j.boolean("accuracy", l.accuracy != 0);
      tenths_position(j, "lon", l.lon, scaled, 1);
      tenths_position(j, "lat", l.lat, scaled, 1);
      // Long-range speed and course are sent in whole knots and degrees, so they need no scaling.
      j.integer("speed", l.speed);
      j.integer("course", l.course);
      j.boolean("raim", l.raim != 0);
      j.boolean("gnss", l.gnss != 0);
      break;
    }
    // An unlisted type still gives a complete object, holding only the common members.
    default: break;
  }
  j.close();
}

}  // namespace nmea_decode
