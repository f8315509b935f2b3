// Random sentences of every instrument and route kind, from a template of fields a kind: each
// value at the precision the writers write it, any field left empty now and then, for the
// tests that write them and read them back.
#ifndef NMEAKIT_TESTS_INSTRUMENT_RANDOM_H
#define NMEAKIT_TESTS_INSTRUMENT_RANDOM_H

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace nmea_test {

// Makes random instrument and route sentences as text. sentence() picks a template, splits it at
// '|', lets field() turn each code after the address into one or more comma-led fields, and has
// framed() add the '$' and the checksum. All randomness passes through pick() and the one
// generator, so a seed and the same run of calls repeat the same sentences with the same standard
// library.
class RandomInstruments {
 public:
  explicit RandomInstruments(std::uint64_t seed) : rng_(seed) {}

  // One sentence of a kind drawn at random, with its checksum.
  std::string sentence() {
    // The first part is the address, and the others are codes that field() understands. X, R and
    // POS expand to several fields, the others to one. A new code needs a branch in field() before
    // its last lines.
    static const char* const kTemplates[] = {
        "HCHDG|A|P1|L:EW|P1|L:EW",
        "HCHDM|A|=M",
        "HETHS|A|L:AEMSV",
        "HEROT|S1|L:AV",
        "IIRSA|S1|L:AV|S1|L:AV",
        "SDDBT|P1|=f|P1|=M|P1|=F",
        "SDDBS|P1|=f|P1|=M|P1|=F",
        "SDDBK|P1|=f|P1|=M|P1|=F",
        "SDDPT|P1|S1|P1",
        "YXMTW|S1|=C",
        "VWVHW|A|=T|A|=M|P1|=N|P1|=K",
        "VWVLW|P1|=N|P1|=N|P1|=N|P1|=N",
        "WIMWV|A|L:RT|P1|L:KMN|L:AV",
        "WIMWD|A|=T|A|=M|P1|=N|P1|=M",
        "IIVWR|H|L:LR|P1|=N|P1|=M|P1|=K",
        "IIVWT|H|L:LR|P1|=N|P1|=M|P1|=K",
        "IIXDR|X",
        "GPXTE|L:AV|L:AV|P2|L:LR|=N|L:ADEMSN",
        "GPBOD|A|=T|A|=M|ID|ID",
        "GPRMB|L:AV|P2|L:LR|ID|ID|POS|P1|A|P1|L:AV|L:ADEMSN",
        "GPAPB|L:AV|L:AV|P2|L:LR|=N|L:AV|L:AV|A|L:MT|ID|A|L:MT|A|L:MT|L:ADEMSN",
        "GPAAM|L:AV|L:AV|P2|=N|ID",
        "GPBWC|T|POS|A|=T|A|=M|P1|=N|ID|L:ADEMSN",
        "GPBWR|T|POS|A|=T|A|=M|P1|=N|ID|L:ADEMSN",
        "GPWPL|POS|ID",
        "GPRTE|R"};
    const std::string t = kTemplates[pick(sizeof kTemplates / sizeof kTemplates[0])];
    std::vector<std::string> parts;
    std::stringstream in(t);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    std::string body = parts[0];
    // The fields bring their own commas, so the parts are simply joined: "HEROT|S1|L:AV" may
    // become "HEROT,-12.3,A", framed as "$HEROT,-12.3,A*36".
    for (std::size_t i = 1; i < parts.size(); ++i) body += field(parts[i]);
    return framed(body);
  }

 private:
  // The order of the tests matters. Unit letters, transducers and routes come before the draw that
  // blanks a field, because they are not left out whole. Whatever no branch matches is read as
  // "L:set".
  std::string field(const std::string& kind) {
    if (kind[0] == '=') return "," + kind.substr(1);  // a unit letter, always sent
    if (kind == "X") {                                // one to five transducers
      // Type, unit and name. An empty middle part stays an empty field: "G||MAGX" gives
      // ",G,12.34,,MAGX". Only the value may be blanked.
      static const char* const kTransducers[] = {"A|D|HEEL", "A|D|PTCH",  "C|C|AIRTEMP",
                                                 "P|B|BARO", "U|V|BATT1", "G||MAGX"};
      std::string out;
      const int n = 1 + static_cast<int>(pick(5));
      for (int i = 0; i < n; ++i) {
        std::stringstream in(kTransducers[pick(6)]);
        std::string type, unit, name;
        std::getline(in, type, '|');
        std::getline(in, unit, '|');
        std::getline(in, name, '|');
        out +=
            "," + type + "," + (empty() ? "" : number(-99.99, 99.99, 2)) + "," + unit + "," + name;
      }
      return out;
    }
    if (kind == "R") {  // a route's sentence
      const int total = 1 + static_cast<int>(pick(3));
      // The sentence's number runs from 1 to the total, since pick(total) gives 0 to total - 1.
      std::string out = "," + std::to_string(total) + "," + std::to_string(1 + pick(total)) + "," +
                        (pick(2) ? "c" : "w") + "," + id();
      const int n = static_cast<int>(pick(6));
      for (int i = 0; i < n; ++i) out += "," + id();
      return out;
    }
    const bool blank = empty();
    if (kind == "POS") {  // latitude and longitude, both or neither
      // Four commas, one for each of the two values and their two hemispheres, keep the later
      // fields in place.
      if (blank) return ",,,,";
      char text[64];
      // Minutes are drawn in ten-thousandths up to 59.9999, so they cannot print as 60. Degrees 7
      // with a draw of 53042 give "0705.3042".
      std::snprintf(text, sizeof text, ",%02d%07.4f,%c,%03d%07.4f,%c", static_cast<int>(pick(90)),
                    static_cast<double>(pick(600000)) / 10000, pick(2) ? 'N' : 'S',
                    static_cast<int>(pick(180)), static_cast<double>(pick(600000)) / 10000,
                    pick(2) ? 'E' : 'W');
      return text;
    }
    if (blank) return ",";
    if (kind == "A") return "," + number(0, 359.9, 1);
    if (kind == "H") return "," + number(0, 180, 1);
    if (kind == "P1") return "," + number(0, 999.9, 1);
    if (kind == "P2") return "," + number(0, 9.99, 2);
    if (kind == "S1") return "," + number(-99.9, 99.9, 1);
    if (kind == "N2") return "," + number(10, 99, 0);
    if (kind == "S2") return "," + number(-9.99, 9.99, 2);
    if (kind == "B") return "," + number(0.9, 1.1, 4);
    if (kind == "ID") return "," + id();
    if (kind == "T") {
      char text[16];
      std::snprintf(text, sizeof text, ",%02d%02d%02d", static_cast<int>(pick(24)),
                    static_cast<int>(pick(60)), static_cast<int>(pick(60)));
      return text;
    }
    const std::string set = kind.substr(2);  // "L:set"
    // The set must hold at least one letter, as pick(0) has no valid range.
    return "," + std::string(1, set[pick(set.size())]);
  }
  std::string number(double low, double high, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Draws a point on the grid of the printed decimals, so the text carries the value exactly as
    // chosen: for 0 to 180 with one decimal there are 1800 steps, and step 455 prints "45.5".
    const auto steps = static_cast<long long>((high - low) * scale);
    const double v = low + static_cast<double>(pick(steps + 1)) / scale;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
  }
  std::string id() {
    static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    const int n = 1 + static_cast<int>(pick(8));
    // The size less one leaves out the terminator. Letters and digits alone cannot break the
    // sentence's framing.
    for (int i = 0; i < n; ++i) out += kCharacters[pick(sizeof kCharacters - 1)];
    return out;
  }
  bool empty() { return pick(7) == 0; }
  // Gives 0 to n - 1. With n = 0 the subtraction would wrap to the largest 64-bit number.
  std::uint64_t pick(std::uint64_t n) {
    return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_);
  }
  // The checksum is the exclusive or of the bytes between '$' and '*', two hexadecimal digits. No
  // line ending is added, so the caller supplies one if its reader needs it.
  static std::string framed(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
  }
  std::mt19937_64 rng_;
};

}  // namespace nmea_test

#endif  // NMEAKIT_TESTS_INSTRUMENT_RANDOM_H
