// --format csv: a row per epoch with a fix, per sentence read, or per AIS message, of the
// columns chosen (--columns); an empty cell where the value is not known.
#include <nmea/ais.h>
#include <nmea/units.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formats.h"
#include "reports.h"

namespace nmea_decode {

// Turns the Decoder's sentences, AIS messages or finished epochs into CSV rows. Each column pairs
// a name with a function that writes one cell; cells_of looks the chosen names up once, and
// CsvSink then runs the resulting functions in order for each row. There are two tables, one
// reading the Decoder's merged state and one reading a single AIS message, and the settings'
// csv_per decides both the table and which of the sink's callbacks writes. The header is written
// separately from the same names, so both must fall back to the same defaults.
bool epoch_has_fix(const Decoder& d);

namespace {

// What a row is made from.
struct Row {
  Decoder& decoder;
  const nmea_line* line;  // the sentence's or the AIS message's; null for an epoch
  // Null except in rows made by CsvSink::ais. The AIS columns use it and `line` without a test, so
  // they must be run only for such rows.
  const nmea_ais* ais;
};

using Cell = void (*)(const Row&, Output&);

// Text holding a comma, quote or line break is put in quotes with its own quotes doubled: a,"b"
// becomes "a,""b""". Other text goes out as it is.
void quoted(Output& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return out.put(text);
  out.put('"');
  for (const char c : text) {
    if (c == '"') out.put('"');
    out.put(c);
  }
  out.put('"');
}

bool has(const nmea_gnss& g, unsigned long long bit) { return (g.present & bit) != 0; }

// A kind of 0 means the vessel state has no such reading, and the cell stays empty.
void reading(Output& out, const nmea_reading& r, int decimals) {
  if (r.kind != 0) out.fixed(r.value, decimals);
}

// The name serves both as the header and as the word matched against --columns. The cell writes
// only its value, or nothing where that is unknown; row adds the commas.
struct Column {
  const char* name;
  Cell cell;
};

// Makes a column for a number in the GNSS state that is written only while its presence bit is
// set. The lambda captures nothing, as it must to convert to the plain function pointer Cell.
#define GNSS_NUMBER(NAME, BIT, MEMBER, DECIMALS)      \
  Column {                                            \
    NAME, [](const Row& r, Output& out) {             \
      const nmea_gnss& g = r.decoder.gnss();          \
      if (has(g, BIT)) out.fixed(g.MEMBER, DECIMALS); \
    }                                                 \
  }
#define VESSEL_READING(NAME, MEMBER, DECIMALS)                                                 \
  Column {                                                                                     \
    NAME, [](const Row& r, Output& out) { reading(out, r.decoder.vessel().MEMBER, DECIMALS); } \
  }

// These cells read what has been merged so far, not just the sentence of the row: the Decoder
// merges a sentence before calling the sink, so a row can repeat a value that an earlier sentence
// gave.
const std::vector<Column>& state_columns() {
  static const std::vector<Column> kColumns = {
      {"source", [](const Row& r, Output& out) { quoted(out, r.decoder.source()); }},
      {"line",
       [](const Row& r, Output& out) {
         if (r.line != nullptr) out.integer(r.decoder.line_number(*r.line));
       }},
      {"kind",
       [](const Row& r, Output& out) {
         if (r.line != nullptr) out.put(nmea_kind_name(r.line->sentence->kind));
       }},
      {"talker",
       [](const Row& r, Output& out) {
         if (r.line != nullptr) out.put(r.line->sentence->talker);
       }},
      {"time",
       [](const Row& r, Output& out) {
         char time[32];
         iso_time(r.decoder.gnss(), time);
         out.put(time);
       }},
      {"lat",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         // Having a position is not enough: below mode 2 the cell is empty. The longitude follows
         // the same rule, and the altitude needs mode 3.
         if (has(g, NMEA_HAS_POSITION) && fix_mode(g) >= 2) out.fixed(g.latitude, 9);
       }},
      {"lon",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         if (has(g, NMEA_HAS_POSITION) && fix_mode(g) >= 2) out.fixed(g.longitude, 9);
       }},
      {"alt",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         if (has(g, NMEA_HAS_ALTITUDE) && fix_mode(g) == 3) out.fixed(g.altitude, 3);
       }},
      GNSS_NUMBER("geoid", NMEA_HAS_GEOID, geoid_separation, 3),
      GNSS_NUMBER("speed", NMEA_HAS_SPEED, speed, 3),
      {"speed_kn",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         // The state holds metres per second; 5.14444 m/s comes out as 10.000 knots.
         if (has(g, NMEA_HAS_SPEED)) out.fixed(g.speed / NMEA_MPS_PER_KNOT, 3);
       }},
      GNSS_NUMBER("course", NMEA_HAS_COURSE, course, 2),
      GNSS_NUMBER("course_magnetic", NMEA_HAS_COURSE_MAGNETIC, course_magnetic, 2),
      GNSS_NUMBER("variation", NMEA_HAS_VARIATION, magnetic_variation, 1),
      {"mode", [](const Row& r, Output& out) { out.integer(fix_mode(r.decoder.gnss())); }},
      {"quality",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         if (has(g, NMEA_HAS_QUALITY)) out.integer(g.quality);
       }},
      {"status",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         if (has(g, NMEA_HAS_STATUS)) out.put(g.status);
       }},
      {"sats_used",
       [](const Row& r, Output& out) {
         const nmea_gnss& g = r.decoder.gnss();
         if (has(g, NMEA_HAS_SATS_USED)) out.integer(g.sats_used);
       }},
      {"sats_in_view",
       [](const Row& r, Output& out) { out.integer(r.decoder.gnss().distinct_satellites); }},
      GNSS_NUMBER("hdop", NMEA_HAS_HDOP, hdop, 2),
      GNSS_NUMBER("pdop", NMEA_HAS_PDOP, pdop, 2),
      GNSS_NUMBER("vdop", NMEA_HAS_VDOP, vdop, 2),
      VESSEL_READING("heading", heading_true, 2),
      VESSEL_READING("heading_magnetic", heading_magnetic, 2),
      VESSEL_READING("rate_of_turn", rate_of_turn, 2),
      VESSEL_READING("depth", depth_below_transducer, 3),
      VESSEL_READING("water_temperature", water_temperature, 2),
      VESSEL_READING("speed_through_water", speed_through_water, 3),
      VESSEL_READING("apparent_wind_angle", apparent_wind_angle, 1),
      VESSEL_READING("apparent_wind_speed", apparent_wind_speed, 2),
      VESSEL_READING("true_wind_angle", true_wind_angle, 1),
      VESSEL_READING("true_wind_speed", true_wind_speed, 2),
      VESSEL_READING("wind_direction", wind_direction_true, 1),
      VESSEL_READING("wind_speed", wind_speed, 2),
      VESSEL_READING("pitch", pitch, 2),
      VESSEL_READING("roll", roll, 2),
      VESSEL_READING("heel", heel, 2),
      VESSEL_READING("cross_track", cross_track, 1),
  };
  return kColumns;
}

// The position of an AIS report in degrees, where it has one.
bool ais_position(const nmea_ais& m, double& lon, double& lat) {
  // On false, lon and lat are left untouched, and the callers declare them without a value, so
  // they may be read only after true.
  if (!(m.present & NMEA_AIS_HAS_POSITION)) return false;
  // Positions are transmitted in ten-thousandths of a minute, except type 27, which uses tenths:
  // 28500000 in the first and 28500 in the second both mean 47.5 degrees. A new type needs its
  // case here with the right scale.
  int x = 0, y = 0, scale = NMEA_AIS_TEN_THOUSANDTHS;
  switch (m.type) {
    case 1:
    case 2:
    case 3: x = m.as.position.lon, y = m.as.position.lat; break;
    case 4:
    case 11: x = m.as.base_station.lon, y = m.as.base_station.lat; break;
    case 9: x = m.as.aircraft.lon, y = m.as.aircraft.lat; break;
    case 18:
    case 19: x = m.as.class_b.lon, y = m.as.class_b.lat; break;
    case 21: x = m.as.aid.lon, y = m.as.aid.lat; break;
    case 27: x = m.as.long_range.lon, y = m.as.long_range.lat, scale = NMEA_AIS_TENTHS; break;
    default: return false;
  }
  lon = nmea_ais_degrees(x, scale);
  lat = nmea_ais_degrees(y, scale);
  return true;
}

// Types without a name give an empty string rather than null, so the result can go straight to
// quoted. Type 24 has a name only once its part A is in.
const char* ais_name(const nmea_ais& m) {
  switch (m.type) {
    case 5: return m.as.voyage.shipname;
    case 19: return m.as.class_b.shipname;
    case 21: return m.as.aid.name;
    case 24: return (m.as.static_data.parts & NMEA_AIS_PART_A) ? m.as.static_data.shipname : "";
    default: return "";
  }
}

const std::vector<Column>& ais_columns() {
  static const std::vector<Column> kColumns = {
      {"source", [](const Row& r, Output& out) { quoted(out, r.decoder.source()); }},
      {"line", [](const Row& r, Output& out) { out.integer(r.decoder.line_number(*r.line)); }},
      {"tag_time",
       [](const Row& r, Output& out) {
         // Empty unless the line came with a tag block that itself gives a time.
         const nmea_tag* t = r.line->tag;
         if (t != nullptr && (t->present & NMEA_TAG_HAS_TIME)) out.integer(nmea_tag_unix_ms(t));
       }},
      {"mmsi", [](const Row& r, Output& out) { out.integer(r.ais->mmsi); }},
      {"type", [](const Row& r, Output& out) { out.integer(r.ais->type); }},
      {"lat",
       [](const Row& r, Output& out) {
         double lon, lat;
         if (ais_position(*r.ais, lon, lat)) out.fixed(lat, 6);
       }},
      {"lon",
       [](const Row& r, Output& out) {
         double lon, lat;
         if (ais_position(*r.ais, lon, lat)) out.fixed(lon, 6);
       }},
      {"speed_kn",
       [](const Row& r, Output& out) {
         const nmea_ais& m = *r.ais;
         if (!(m.present & NMEA_AIS_HAS_SPEED)) return;
         // Types 1 to 3, 18 and 19 give tenths of a knot, so 123 becomes 12.3; types 9 and 27 give
         // whole knots. Each test of the type also picks the member of `as` that this message
         // filled.
         if (m.type <= 3) out.fixed(m.as.position.speed / 10.0, 1);
         if (m.type == 18 || m.type == 19) out.fixed(m.as.class_b.speed / 10.0, 1);
         if (m.type == 9) out.integer(m.as.aircraft.speed);
         if (m.type == 27) out.integer(m.as.long_range.speed);
       }},
      {"course",
       [](const Row& r, Output& out) {
         const nmea_ais& m = *r.ais;
         if (!(m.present & NMEA_AIS_HAS_COURSE)) return;
         // Tenths of a degree, save for type 27 below, which gives whole degrees.
         if (m.type <= 3) out.fixed(m.as.position.course / 10.0, 1);
         if (m.type == 18 || m.type == 19) out.fixed(m.as.class_b.course / 10.0, 1);
         if (m.type == 9) out.fixed(m.as.aircraft.course / 10.0, 1);
         if (m.type == 27) out.integer(m.as.long_range.course);
       }},
      {"heading",
       [](const Row& r, Output& out) {
         const nmea_ais& m = *r.ais;
         if (!(m.present & NMEA_AIS_HAS_HEADING)) return;
         if (m.type <= 3) out.integer(m.as.position.heading);
         if (m.type == 18 || m.type == 19) out.integer(m.as.class_b.heading);
       }},
      {"status",
       [](const Row& r, Output& out) {
         // No presence bit is tested: the status is written as transmitted for types 1 to 3 and
         // 27, and the cell is empty for the others.
         if (r.ais->type <= 3) out.integer(r.ais->as.position.status);
         if (r.ais->type == 27) out.integer(r.ais->as.long_range.status);
       }},
      {"shipname", [](const Row& r, Output& out) { quoted(out, ais_name(*r.ais)); }},
      {"callsign",
       [](const Row& r, Output& out) {
         if (r.ais->type == 5) quoted(out, r.ais->as.voyage.callsign);
         // The call sign and ship type of a type 24 come in part B, so with part A alone both
         // cells stay empty.
         if (r.ais->type == 24 && (r.ais->as.static_data.parts & NMEA_AIS_PART_B)) {
           quoted(out, r.ais->as.static_data.callsign);
         }
       }},
      {"shiptype",
       [](const Row& r, Output& out) {
         if (r.ais->type == 5) out.integer(r.ais->as.voyage.shiptype);
         if (r.ais->type == 19) out.integer(r.ais->as.class_b.shiptype);
         if (r.ais->type == 24 && (r.ais->as.static_data.parts & NMEA_AIS_PART_B)) {
           out.integer(r.ais->as.static_data.shiptype);
         }
       }},
      {"destination",
       [](const Row& r, Output& out) {
         if (r.ais->type == 5) quoted(out, r.ais->as.voyage.destination);
       }},
  };
  return kColumns;
}

// Anything other than "ais" gets the state table; csv_columns chooses in the same way.
const std::vector<Column>& table_of(const std::string& per) {
  return per == "ais" ? ais_columns() : state_columns();
}

std::vector<Cell> cells_of(const Settings& s) {
  const std::vector<Column>& table = table_of(s.csv_per);
  std::vector<Cell> cells;
  // Going through the names on the outside keeps the order asked for and repeats a column named
  // twice. A name not in the table adds no cell although the header would still print it, so names
  // must come from csv_columns for the same csv_per.
  for (const std::string& name : s.columns.empty() ? default_csv_columns(s.csv_per) : s.columns) {
    for (const Column& c : table) {
      if (name == c.name) cells.push_back(c.cell);
    }
  }
  return cells;
}

class CsvSink : public Sink {
 public:
  Needs needs() const override {
    if (per_ == "ais") return {false, false, true, false};
    // GSV is read only where it matters: for a row per sentence, or when sats_in_view is asked
    // for. Epoch rows without that column spare the work.
    return {true, true, false, per_ == "sentence" || satellites_};
  }
  CsvSink(const Settings& s, Output& out)
      : out_(out),
        cells_(cells_of(s)),
        per_(s.csv_per),
        satellites_(std::find(s.columns.begin(), s.columns.end(), "sats_in_view") !=
                    s.columns.end()) {}
  // The Decoder may call all three of these for one input; the test of per_ lets a single kind of
  // event write rows.
  void sentence(Decoder& d, const nmea_line& line) override {
    if (per_ == "sentence") row({d, &line, nullptr});
  }
  void ais(Decoder& d, const nmea_line& line, const nmea_ais& m) override {
    if (per_ == "ais") row({d, &line, &m});
  }
  // Called before the first sentence of the next epoch is merged, so the row shows the state as
  // the finished epoch left it.
  void epoch(Decoder& d) override {
    if (per_ == "epoch" && epoch_has_fix(d)) row({d, nullptr, nullptr});
  }

 private:
  // The comma depends on the cell's place, not on its content, so an unknown value keeps the
  // columns aligned: a row of three with the middle one unknown reads a,,c.
  void row(const Row& r) {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (i > 0) out_.put(',');
      cells_[i](r, out_);
    }
    out_.put('\n');
  }
  Output& out_;
  std::vector<Cell> cells_;
  std::string per_;
  // Looked up in the chosen columns only, as no default list has sats_in_view; adding it to one
  // would need a change here too.
  bool satellites_;  // a column of the satellites in view
};

}  // namespace

// Both lists are built from the tables on the first call and kept, so the reference stays valid
// and a column added to a table shows up here by itself.
const std::vector<std::string>& csv_columns(const std::string& per) {
  static const auto names = [](const std::vector<Column>& table) {
    std::vector<std::string> out;
    for (const Column& c : table) out.push_back(c.name);
    return out;
  };
  static const std::vector<std::string> kState = names(state_columns());
  static const std::vector<std::string> kAis = names(ais_columns());
  return per == "ais" ? kAis : kState;
}

// Each name must exist in the table for the same `per`, since cells_of skips those it can't find.
std::vector<std::string> default_csv_columns(const std::string& per) {
  if (per == "ais")
    return {"mmsi", "type", "lat", "lon", "speed_kn", "course", "heading", "shipname"};
  if (per == "sentence") return {"line", "kind", "talker", "time", "lat", "lon"};
  return {"time", "lat", "lon", "alt", "speed", "course", "mode", "sats_used", "hdop"};
}

// Uses the same fallback and order as cells_of, so that each name stands over its cell. The sink
// writes no header of its own; the caller has to do it before the first row.
void write_csv_header(const Settings& s, Output& out) {
  const std::vector<std::string> names =
      s.columns.empty() ? default_csv_columns(s.csv_per) : s.columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.put(',');
    out.put(names[i]);
  }
  out.put('\n');
}

// The settings are used only during construction, but `out` is kept by reference and must outlive
// the sink.
std::unique_ptr<Sink> make_csv_sink(const Settings& s, Output& out) {
  return std::make_unique<CsvSink>(s, out);
}

}  // namespace nmea_decode
