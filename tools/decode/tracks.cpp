// --format gpx and geojson: the track of fixes, one point an epoch with a fix; geojson also the
// AIS targets' tracks by MMSI.
#include <nmea/ais.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats.h"
#include "json.h"
#include "reports.h"

namespace nmea_decode {

// Whether the epoch just complete gave a fix with a position: a point of the track.
bool epoch_has_fix(const Decoder& d) {
  // The bits are shifted as 64-bit values because a kind's number may exceed the width of an int.
  constexpr KindMask kPositions =
      1ULL << NMEA_KIND_GGA | 1ULL << NMEA_KIND_RMC | 1ULL << NMEA_KIND_GNS | 1ULL << NMEA_KIND_GLL;
  const nmea_gnss& g = d.gnss();
  // The present bits describe the state the decoder keeps, so the epoch must also have brought a
  // sentence that carries a position. Otherwise an epoch without one could repeat an old point.
  return (d.epoch_kinds() & kPositions) != 0 && (g.present & NMEA_HAS_POSITION) != 0 &&
         fix_mode(g) >= 2;
}

namespace {

// One pass over the input, so the ampersands it writes are not escaped again: R&D becomes R&amp;D.
std::string xml_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // XML 1.0 has no place for control characters.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return out;
}

// Writes one track with one segment, point by point, and holds no points in memory. An epoch
// without a fix is passed over and does not split the segment.
class GpxSink : public Sink {
 public:
  Needs needs() const override { return {true, false, false, false}; }
  explicit GpxSink(Output& out) : out_(out) {}
  void epoch(Decoder& d) override {
    if (!epoch_has_fix(d)) return;
    if (!open_) open(d);
    const nmea_gnss& g = d.gnss();
    // The point written straight into the buffer (one reserve, no checks per piece): it was a
    // tenth of a run through Output's checked pieces.
    char* at = out_.reserve(7 * 360 + 256);  // seven numbers at most, and the tags
    // These helpers move the write position on without checking for room, so a new element needs a
    // larger reserve. The 360 bytes a number cover a double's 309 integer digits, sign, point and
    // 9 decimals; the tags, time, fix and satellite count take under 200 of the 256.
    const auto text = [&at](std::string_view t) {
      std::memcpy(at, t.data(), t.size());
      at += t.size();
    };
    const auto number = [&at](double value, int decimals) {
      at = Output::fixed_into(at, value, decimals);
    };
    text("<trkpt lat=\"");
    number(g.latitude, 9);
    text("\" lon=\"");
    number(g.longitude, 9);
    text("\">");
    const int mode = fix_mode(g);
    // A 2D fix leaves the elevation out even if the state holds an altitude. The elements from
    // here on keep the order that the GPX schema prescribes, so a new one must go in its place.
    if (mode == 3 && (g.present & NMEA_HAS_ALTITUDE)) {
      text("<ele>");
      number(g.altitude, 3);
      text("</ele>");
    }
    char time[32];
    iso_time(g, time);
    if (time[0] != '\0') {
      text("<time>");
      text(time);
      text("</time>");
    }
    if (g.present & NMEA_HAS_GEOID) {
      text("<geoidheight>");
      number(g.geoid_separation, 3);
      text("</geoidheight>");
    }
    std::string_view fix = mode == 3 ? "3d" : "2d";
    // GPX has words only for none, 2d, 3d, dgps and pps, so other qualities keep the word from the
    // mode.
    if (g.present & NMEA_HAS_QUALITY) {
      if (g.quality == 2) fix = "dgps";
      if (g.quality == 3) fix = "pps";
    }
    text("<fix>");
    text(fix);
    text("</fix>");
    if (g.present & NMEA_HAS_SATS_USED) {
      text("<sat>");
      // Twelve characters hold any 32-bit integer, the longest being the 11 of -2147483648.
      at = std::to_chars(at, at + 12, g.sats_used).ptr;
      text("</sat>");
    }
    if (g.present & NMEA_HAS_HDOP) {
      text("<hdop>");
      number(g.hdop, 2);
      text("</hdop>");
    }
    if (g.present & NMEA_HAS_VDOP) {
      text("<vdop>");
      number(g.vdop, 2);
      text("</vdop>");
    }
    if (g.present & NMEA_HAS_PDOP) {
      text("<pdop>");
      number(g.pdop, 2);
      text("</pdop>");
    }
    text("</trkpt>\n");
    out_.commit(at);
  }
  void finish(Decoder& d) override {
    // An input without a fix still gets its opening tags, so the closing ones below match.
    if (!open_) open(d);
    out_.put("</trkseg></trk>\n");
  }

 private:
  void open(const Decoder& d) {
    open_ = true;
    out_.put("<trk><name>");
    out_.put(xml_escaped(d.source()));
    out_.put("</name><trkseg>\n");
  }
  Output& out_;
  bool open_ = false;
};

// A temporary file that grows as the input is read and is copied out at its end, so that a
// track's times follow its coordinates without being held in memory.
class Spill {
 public:
  // A throw here leaves the object unconstructed, so the destructor does not run on a null file.
  Spill() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw OutputError("cannot make a temporary file");
  }
  ~Spill() { std::fclose(file_); }
  // A copy would share the handle and close it twice.
  Spill(const Spill&) = delete;
  Spill& operator=(const Spill&) = delete;
  void put(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
      throw OutputError("cannot write a temporary file");
    }
  }
  void copy_to(Output& out) {
    // C requires a repositioning between writing a stream and reading it, and the copy has to
    // start at the beginning anyway.
    std::rewind(file_);
    char buffer[1 << 14];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
      out.put(std::string_view(buffer, n));
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (std::ferror(file_)) throw OutputError("cannot read a temporary file");
  }

 private:
  std::FILE* file_;
};

// The track's coordinates go out as epochs arrive, while its times go to the spill and AIS
// positions to a map. Between the first point and finish the coordinates array stands open in the
// output, so ais must not write there.
class GeojsonSink : public Sink {
 public:
  Needs needs() const override { return {true, false, true, false}; }
  GeojsonSink(Output& out, long long& features) : out_(out), json_(out), features_(features) {}

  void epoch(Decoder& d) override {
    if (!epoch_has_fix(d)) return;
    const nmea_gnss& g = d.gnss();
    if (points_ == 0) {
      begin_feature();
      out_.put("{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[");
    } else {
      out_.put(',');
    }
    out_.put('[');
    // GeoJSON puts longitude before latitude, the reverse of the GPX attributes above.
    out_.fixed(g.longitude, 9);
    out_.put(',');
    out_.fixed(g.latitude, 9);
    if (fix_mode(g) == 3 && (g.present & NMEA_HAS_ALTITUDE)) {
      out_.put(',');
      out_.fixed(g.altitude, 3);
    }
    out_.put(']');
    char time[32];
    iso_time(g, time);
    // An epoch without a time adds null, which keeps coordTimes the same length as the coordinates
    // and each time at its point's index.
    times_.put((points_ == 0 ? "" : ",") +
               (time[0] != '\0' ? "\"" + std::string(time) + "\"" : std::string("null")));
    ++points_;
  }
  void ais(Decoder&, const nmea_line&, const nmea_ais& m) override {
    int lon = 0, lat = 0;
    if (!position_of(m, lon, lat)) {
      if (m.type == 5) names_[m.mmsi] = m.as.voyage.shipname;
      if (m.type == 19) names_[m.mmsi] = m.as.class_b.shipname;
      // Only part A of a type 24 message carries the name, so a part B must not overwrite it.
      if (m.type == 24 && (m.as.static_data.parts & NMEA_AIS_PART_A)) {
        names_[m.mmsi] = m.as.static_data.shipname;
      }
      return;
    }
    // Type 19 brings a position and a name together. A later name replaces an earlier one of the
    // same MMSI.
    if (m.type == 19) names_[m.mmsi] = m.as.class_b.shipname;
    if (m.type == 21) names_[m.mmsi] = m.as.aid.name;
    // 8 bytes a position: the one format that holds what it read until the end.
    targets_[m.mmsi].push_back({lon, lat});
  }
  void finish(Decoder& d) override {
    if (points_ > 0) {
      out_.put("]},\"properties\":{\"kind\":\"track\",\"source\":");
      json_.quoted(d.source());
      out_.put(",\"coordTimes\":[");
      times_.copy_to(out_);
      out_.put("]}}");
    }
    // Targets come in order of MMSI. A name whose MMSI never gave a position is not written.
    for (const auto& [mmsi, track] : targets_) {
      begin_feature();
      out_.put("{\"type\":\"Feature\",\"geometry\":{\"type\":\"");
      // A lone position is written as a Point, whose coordinates are one pair without the outer
      // bracket; the bracket closed after the loop depends on the same test.
      out_.put(track.size() == 1 ? "Point\",\"coordinates\":" : "LineString\",\"coordinates\":[");
      for (std::size_t i = 0; i < track.size(); ++i) {
        if (i > 0) out_.put(',');
        out_.put('[');
        // 60 minutes of 10 000 parts make 600 000 to a degree, so 36 000 000 is 60 degrees. One
        // unit is about 0.0000017 degree, which six decimals still tell apart.
        out_.fixed(track[i].lon / 600000.0, 6);
        out_.put(',');
        out_.fixed(track[i].lat / 600000.0, 6);
        out_.put(']');
      }
      if (track.size() != 1) out_.put(']');
      out_.put("},\"properties\":{\"kind\":\"ais\",\"mmsi\":");
      out_.integer(mmsi);
      const auto name = names_.find(mmsi);
      if (name != names_.end()) {
        out_.put(",\"shipname\":");
        json_.quoted(name->second);
      }
      out_.put("}}");
    }
  }

 private:
  struct Position {
    int lon, lat;  // 1/10 000 minute
  };
  // The position of a report that has one, in 1/10 000 minute.
  static bool position_of(const nmea_ais& m, int& lon, int& lat) {
    // The flag is tested before the type, so coordinates marked as not available do not become
    // points.
    if (!(m.present & NMEA_AIS_HAS_POSITION)) return false;
    switch (m.type) {
      case 1:
      case 2:
      case 3: lon = m.as.position.lon, lat = m.as.position.lat; return true;
      case 4:
      case 11: lon = m.as.base_station.lon, lat = m.as.base_station.lat; return true;
      case 9: lon = m.as.aircraft.lon, lat = m.as.aircraft.lat; return true;
      case 18:
      case 19: lon = m.as.class_b.lon, lat = m.as.class_b.lat; return true;
      case 21: lon = m.as.aid.lon, lat = m.as.aid.lat; return true;
      // Type 27 counts in tenths of a minute: 600, one degree, becomes 600 000. Even 180 degrees
      // gives 108 000 000, which fits an int.
      case 27: lon = m.as.long_range.lon * 1000, lat = m.as.long_range.lat * 1000; return true;
      default: return false;
    }
  }
  void begin_feature() {
    // The counter belongs to the caller, so the comma also separates features of different sinks
    // that share it. The first feature finds 0 and gets none.
    if (features_++ > 0) out_.put(",\n");
  }

  Output& out_;
  Json json_;
  long long& features_;
  long long points_ = 0;
  Spill times_;
  std::map<unsigned, std::vector<Position>> targets_;
  std::map<unsigned, std::string> names_;
};

}  // namespace

std::unique_ptr<Sink> make_gpx_sink(const Settings&, Output& out) {
  return std::make_unique<GpxSink>(out);
}

// The sink keeps references to both out and features, so they must outlive it. Making it can throw
// OutputError, as it opens the temporary file.
std::unique_ptr<Sink> make_geojson_sink(const Settings&, Output& out, long long& features) {
  return std::make_unique<GeojsonSink>(out, features);
}

}  // namespace nmea_decode
