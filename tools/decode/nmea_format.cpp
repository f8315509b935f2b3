// --format nmea: the sound lines, filtered by kind, talker and MMSI, re-framed (each from its
// "$" or "!" to its checksum, any trailer kept, CR LF), with their TAG blocks kept, added or
// removed. Rejected lines are left out (and counted, as ever).
#include <nmea/tag.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "formats.h"

namespace nmea_decode {
namespace {

// The address of a sound line: "GPGGA", "PGRME", "AIVDM".
std::string_view address_of(const nmea_line& line) {
  if (line.fields == nullptr) return {};
  const char* text = nullptr;
  const int n = nmea_field_text(line.fields, 0, &text);
  return n > 0 ? std::string_view(text, static_cast<std::size_t>(n)) : std::string_view();
}

bool proprietary(std::string_view address) { return !address.empty() && address[0] == 'P'; }

class NmeaSink : public Sink {
 public:
  // AIS messages are decoded only to know whose they are.
  Needs needs() const override { return {false, false, !mmsi_.empty()}; }
  NmeaSink(const Settings& s, Output& out)
      : out_(out),
        kinds_(s.kinds),
        talkers_(s.talkers),
        mmsi_(s.mmsi),
        tags_(s.tags),
        source_(s.tag_source) {}

  void line(Decoder& d, const nmea_line& line) override {
    if (line.text == nullptr || rejection(line)[0] != '\0' || line.fields == nullptr) return;
    const std::string_view address = address_of(line);
    if (!kept(address)) return;
    if (!mmsi_.empty()) return hold_ais(d, line, address);
    write(line);
  }

 private:
  bool kept(std::string_view address) const {
    if (!kinds_.empty()) {
      const bool p = proprietary(address);
      const std::string_view kind =
          p || address.size() < 3 ? address : address.substr(address.size() - 3);
      const bool any = std::any_of(kinds_.begin(), kinds_.end(), [&](const std::string& k) {
        return p ? address.substr(0, k.size()) == k : kind == k;
      });
      if (!any) return false;
    }
    if (!talkers_.empty()) {
      if (proprietary(address) || address.size() < 5) return false;
      const std::string_view talker = address.substr(0, address.size() - 3);
      if (std::find(talkers_.begin(), talkers_.end(), talker) == talkers_.end()) return false;
    }
    return true;
  }

  // With --mmsi, the AIS lines alone: a message's sentences wait until its last says whose it
  // is.
  void hold_ais(Decoder&, const nmea_line& line, std::string_view address) {
    if (address.size() < 3 || (address.substr(address.size() - 3) != "VDM" &&
                               address.substr(address.size() - 3) != "VDO")) {
      return;
    }
    if (line.result != NMEA_READ_OK) return;
    const nmea_vdm& f = line.sentence->as.vdm;
    const auto key = std::make_tuple(f.fragments, f.sequence, f.channel);
    std::vector<std::string>& held = pending_[key];
    if (f.fragment == 1) held.clear();
    held.push_back(framed(line));
    if (f.fragment < f.fragments) return;
    if (line.ais != nullptr &&
        std::find(mmsi_.begin(), mmsi_.end(), line.ais->mmsi) != mmsi_.end()) {
      for (const std::string& text : held) out_.put(text);
    }
    pending_.erase(key);
  }

  std::string framed(const nmea_line& line) {
    std::string text;
    char block[NMEA_READ_MAX + 2];
    if (tags_ == "keep" && line.tag != nullptr) {
      nmea_tag own = *line.tag;
      own.present &= ~own.gathered;  // what its own block said, not its group's first
      const int n = nmea_tag_write(block, sizeof block, &own);
      if (n > 0) text.append(block, static_cast<std::size_t>(n));
    } else if (tags_ == "add") {
      nmea_tag tag = {};
      if (line.tag != nullptr) tag = *line.tag, tag.present &= ~tag.gathered;
      tag.present |= NMEA_TAG_HAS_SOURCE | NMEA_TAG_HAS_LINE;
      const std::size_t room = sizeof tag.source - 1;
      source_.copy(tag.source, room);
      tag.source[std::min(room, source_.size())] = '\0';
      tag.line = ++line_count_;
      const int n = nmea_tag_write(block, sizeof block, &tag);
      if (n > 0) text.append(block, static_cast<std::size_t>(n));
    }
    text.append(line.text, static_cast<std::size_t>(line.length));
    if (line.trailer != nullptr)
      text.append(line.trailer, static_cast<std::size_t>(line.trailer_length));
    text += "\r\n";
    return text;
  }

  void write(const nmea_line& line) { out_.put(framed(line)); }

  Output& out_;
  std::vector<std::string> kinds_, talkers_;
  std::vector<unsigned> mmsi_;
  std::string tags_, source_;
  long long line_count_ = 0;
  std::map<std::tuple<int, int, char>, std::vector<std::string>> pending_;
};

}  // namespace

std::unique_ptr<Sink> make_nmea_sink(const Settings& s, Output& out) {
  return std::make_unique<NmeaSink>(s, out);
}

}  // namespace nmea_decode
