// --format json: gpsd's reports, one JSON object a line.
#include <memory>

#include "ais_json.h"
#include "formats.h"
#include "reports.h"

namespace nmea_decode {
namespace {

// The shift is defined only for kinds 0 to 63, so a kind that may be larger is compared with 64
// before it gets here.
constexpr KindMask bit(int kind) { return 1ULL << kind; }

// The kinds whose values go into a TPV.
constexpr KindMask kTpvKinds = bit(NMEA_KIND_GGA) | bit(NMEA_KIND_RMC) | bit(NMEA_KIND_VTG) |
                               bit(NMEA_KIND_GNS) | bit(NMEA_KIND_GLL) | bit(NMEA_KIND_ZDA) |
                               bit(NMEA_KIND_HDT) | bit(NMEA_KIND_PUBX_POSITION) |
                               bit(NMEA_KIND_PUBX_TIME) | bit(NMEA_KIND_PGRMZ);

// Reports follow either sentences or epochs, by per_epoch_. In one mode sentence() writes and
// epoch() returns at once; in the other sentence() only notes that an instrument spoke, and
// epoch() writes. AIS messages are written as they come in both.
class JsonSink : public Sink {
 public:
  JsonSink(const Settings& s, Output& out)
      : json_(out), per_epoch_(s.json_per == "epoch"), scaled_(!s.unscaled) {}

  void sentence(Decoder& d, const nmea_line& line) override {
    const nmea_sentence& s = *line.sentence;
    const int kind = s.kind;
    if (per_epoch_) {
      reported_ = reported_ || instrument(kind);
      return;
    }
    const std::string& device = device_of(d);
    if (kind == NMEA_KIND_GSA) {
      write_tpv(json_, d.gnss(), d.vessel(), device);
      write_sky(json_, d.gnss(), device);
    } else if (kind == NMEA_KIND_GSV) {
      // A GSV group can span several sentences, so SKY waits for the last one: of 3 pages, 1 and 2
      // write nothing and 3 writes one report.
      if (s.as.gsv.page == s.as.gsv.pages) write_sky(json_, d.gnss(), device);
    } else if (kind == NMEA_KIND_GST) {
      write_gst(json_, d.gnss(), device);
    } else if ((kind < 64 && (bit(kind) & kTpvKinds)) || instrument(kind)) {
      write_tpv(json_, d.gnss(), d.vessel(), device);
    }
  }
  void ais(Decoder& d, const nmea_line&, const nmea_ais& m) override {
    if (gpsd_reports(m)) write_ais_json(json_, m, device_of(d), scaled_);
  }
  void epoch(Decoder& d) override {
    if (!per_epoch_) return;
    const std::string& device = device_of(d);
    const nmea_gnss& g = d.gnss();
    write_tpv(json_, g, d.vessel(), device);
    if (g.satellite_count > 0 || (g.present & (NMEA_HAS_HDOP | NMEA_HAS_PDOP | NMEA_HAS_VDOP))) {
      write_sky(json_, g, device);
    }
    // The test is on the sentences this epoch had, not on which values g holds.
    if (d.epoch_kinds() & bit(NMEA_KIND_GST)) write_gst(json_, g, device);
  }
  void finish(Decoder& d) override {
    // Instruments without a receiver have no epochs: their last values, once.
    if (per_epoch_ && d.epochs() == 0 && reported_) {
      write_tpv(json_, d.gnss(), d.vessel(), device_of(d));
    }
  }

 private:
  static bool instrument(int kind) { return kind >= NMEA_KIND_HDG && kind < NMEA_KINDS; }
  // The name is worked out at the first report and then kept in the sink, so that callers can be
  // handed a reference.
  const std::string& device_of(const Decoder& d) {
    if (device_.empty()) device_ = d.source() == "-" ? "stdin" : d.source();
    return device_;
  }

  Json json_;
  bool per_epoch_, scaled_;
  bool reported_ = false;  // an instrument's sentence came
  std::string device_;
};

}  // namespace

std::unique_ptr<Sink> make_json_sink(const Settings& s, Output& out) {
  return std::make_unique<JsonSink>(s, out);
}

}  // namespace nmea_decode
