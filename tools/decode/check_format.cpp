// --format check: each line against the rules of one NMEA 0183 version, the rules the
// library's writer keeps: one line for each violation, "SOURCE:LINE: RULE: what".
#include <nmea/write.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "formats.h"

namespace nmea_decode {
namespace {

// Checks each line the Decoder hands over and prints one report for each rule it breaks.
// CheckSink::line first handles lines the reader refused, then tests the raw text (checksum
// digits, length, line end), and passes only sentences read whole to sentence_rules, which
// compares their fields with the chosen version. Every finding goes through say, which counts it
// in the shared total and prints it. The rule names passed to say are literals that have to match
// this table, which check_rules gives out.
const std::vector<Rule> kRules = {
    {"checksum", "a sentence ends in *hh, the XOR of the characters between $ or ! and *"},
    {"checksum-case", "the checksum's hex digits are upper case"},
    {"frame", "a sentence is $ or !, an address and fields, each as its kind reads it"},
    {"length", "a sentence is at most 82 characters, from $ or ! to its CR LF"},
    {"line-end", "a sentence ends in CR LF"},
    {"talker", "2.3: GNSS sentences come from GP, GL or GN"},
    {"kind", "2.3: no GNS"},
    {"system-id",
     "2.3: GSA has no system ID; 4.10: GSA ends in a system ID of 1 to 4; 4.11: of 1 to 6"},
    {"signal-id", "2.3: GSV has no signal ID"},
    {"nav-status", "before 4.10: RMC and GNS have no navigational status"},
    {"mode",
     "RMC, GLL and VTG end in a mode indicator of the version's set (2.3: A D E M S N; "
     "4.10 and 4.11: also P, R and F)"},
    {"numbering", "2.3: satellites are numbered 1 to 96 (GPS 1-32, SBAS 33-64, GLONASS 65-96)"},
    {"satellites", "2.3: GGA gives at most 12 satellites used"},
};

bool gnss_kind(int kind) {
  switch (kind) {
    case NMEA_KIND_GGA:
    case NMEA_KIND_GSA:
    case NMEA_KIND_GSV:
    case NMEA_KIND_RMC:
    case NMEA_KIND_VTG:
    case NMEA_KIND_GNS:
    case NMEA_KIND_GLL:
    case NMEA_KIND_ZDA:
    case NMEA_KIND_GST: return true;
    default: return false;
  }
}

class CheckSink : public Sink {
 public:
  // The rules look at the line alone, so no merged state and no AIS decoding is asked for. The
  // fourth member, satellites, keeps its default: were it false, the Decoder would leave GSV
  // unread and the GSV rules would have nothing to test.
  Needs needs() const override { return {false, false, false}; }
  CheckSink(const Settings& s, Output& out, Shared& shared)
      : out_(out), shared_(shared), version_(s.version) {}

  void line(Decoder& d, const nmea_line& line) override {
    // say, field and count work on these two pointers, so they are set before any check; they are
    // borrowed for the length of this call.
    decoder_ = &d;
    line_ = &line;
    switch (line.result) {
      case NMEA_READ_BAD_CHECKSUM: return say("checksum", "missing or wrong checksum");
      case NMEA_READ_MALFORMED: return say("frame", "not a sentence of its kind");
      case NMEA_READ_TOO_LONG: return say("length", "longer than 128 characters");
      default: break;
    }
    if (line.text == nullptr) return;
    // The text ends in *hh without its CR LF, so the star is third from the end: in a line of 10
    // characters it is at 7 and the digits at 8 and 9. Requiring star > 0 keeps the indexing
    // inside short lines.
    const int star = line.length - 3;
    if (star > 0 && line.text[star] == '*' &&
        (std::islower(static_cast<unsigned char>(line.text[star + 1])) ||
         std::islower(static_cast<unsigned char>(line.text[star + 2])))) {
      say("checksum-case", "checksum digits in lower case");
    }
    // The length leaves out CR LF, hence the 2: a line of 80 characters passes, one of 81 is
    // reported as 83.
    if (line.length + 2 > 82) {
      say("length", std::to_string(line.length + 2) + " characters with CR LF");
    }
    if (!d.ends_in_cr_lf(line)) say("line-end", "not ended by CR LF");
    if (line.result == NMEA_READ_OK && line.fields != nullptr) sentence_rules(*line.sentence);
  }

 private:
  // Fields count from 1 here. An absent field and an empty one both come back as an empty view, so
  // callers that must tell them apart also look at count().
  std::string_view field(int i) const {
    const char* text = nullptr;
    const int n = nmea_field_text(line_->fields, i, &text);
    return n > 0 ? std::string_view(text, static_cast<std::size_t>(n)) : std::string_view();
  }
  int count() const { return line_->fields->count; }

  // `at` is the field where the indicator stands. A sentence too short to have it and one that
  // leaves it empty get the same report; a longer text than one letter fails even if its first
  // letter is allowed.
  void mode_rule(int at, const char* kind) {
    const std::string_view mode = field(at);
    if (count() < at || mode.empty()) {
      return say("mode", std::string(kind) + " has no mode indicator");
    }
    const std::string_view allowed = version_ == NMEA_VERSION_2_3 ? "ADEMSN" : "ADEMSNPRF";
    if (mode.size() != 1 || allowed.find(mode[0]) == std::string_view::npos) {
      say("mode", "mode " + std::string(mode) + " is not one of " + std::string(allowed));
    }
  }

  void numbering_rule(int id) {
    if (version_ == NMEA_VERSION_2_3 && (id < 1 || id > 96)) {
      say("numbering", "satellite " + std::to_string(id) + " has no number in 2.3");
    }
  }

  void sentence_rules(const nmea_sentence& s) {
    const bool v23 = version_ == NMEA_VERSION_2_3;
    if (v23 && gnss_kind(s.kind)) {
      const std::string_view t = s.talker;
      if (t != "GP" && t != "GL" && t != "GN") {
        say("talker", "talker " + std::string(t) + " is not GP, GL or GN");
      }
    }
    switch (s.kind) {
      case NMEA_KIND_GNS:
        if (v23) say("kind", "GNS is not a sentence of 2.3");
        // The status is the 13th field, and its presence is enough to break the rule, even when it
        // is empty. The comparison relies on the version constants rising with the version.
        if (version_ < NMEA_VERSION_4_10 && count() >= 13) {
          say("nav-status", "GNS gives a navigational status");
        }
        break;
      case NMEA_KIND_RMC:
        mode_rule(12, "RMC");
        if (version_ < NMEA_VERSION_4_10 && count() >= 13) {
          say("nav-status", "RMC gives a navigational status");
        }
        break;
      case NMEA_KIND_GLL: mode_rule(7, "GLL"); break;
      case NMEA_KIND_VTG: mode_rule(9, "VTG"); break;
      case NMEA_KIND_GGA:
        if (v23 && (s.as.gga.present & NMEA_HAS_SATS_USED) && s.as.gga.sats_used > 12) {
          say("satellites", std::to_string(s.as.gga.sats_used) + " satellites used");
        }
        break;
      case NMEA_KIND_GSA: {
        // An empty 18th field counts as not given: 2.3 accepts it, while 4.10 and 4.11 report the
        // ID as missing.
        const bool given = count() >= 18 && !field(18).empty();
        if (v23 && given) say("system-id", "GSA gives a system ID");
        const int high = version_ == NMEA_VERSION_4_10 ? 4 : 6;
        if (!v23 && !given) say("system-id", "GSA gives no system ID");
        if (!v23 && given && (s.as.gsa.system_id < 1 || s.as.gsa.system_id > high)) {
          say("system-id",
              "system ID " + std::string(field(18)) + " is not 1 to " + std::to_string(high));
        }
        // A zero marks an unused slot of the ID list, not a satellite.
        for (const int id : s.as.gsa.ids) {
          if (id != 0) numbering_rule(id);
        }
        break;
      }
      case NMEA_KIND_GSV:
        // Three leading fields are followed by four for each satellite, so one left over is the
        // signal ID: with four satellites 19 fields leave 0, and 20 leave 1.
        if (v23 && (count() - 3) % 4 == 1) say("signal-id", "GSV gives a signal ID");
        for (int i = 0; i < s.as.gsv.count && i < 4; ++i) numbering_rule(s.as.gsv.satellites[i].id);
        break;
      default: break;
    }
  }

  // Gives void so that line and mode_rule can report and leave in one statement. One line can
  // produce several reports, each counted.
  void say(const char* rule, const std::string& what) {
    ++shared_.violations;
    out_.put(decoder_->source());
    out_.put(':');
    out_.integer(decoder_->line_number(*line_));
    out_.put(": ");
    out_.put(rule);
    out_.put(": ");
    out_.put(what);
    out_.put('\n');
  }

  Output& out_;
  Shared& shared_;
  int version_;
  Decoder* decoder_ = nullptr;
  const nmea_line* line_ = nullptr;
};

}  // namespace

const std::vector<Rule>& check_rules() { return kRules; }

// The sink copies only the version from the settings but keeps references to out and shared, which
// must outlive it.
std::unique_ptr<Sink> make_check_sink(const Settings& s, Output& out, Shared& shared) {
  return std::make_unique<CheckSink>(s, out, shared);
}

}  // namespace nmea_decode
