// JSON objects written straight into an Output, one a line: members in the order written, text
// escaped (bytes past ASCII as \u00XX, so that any input gives valid JSON), numbers in the C
// locale with a stated count of decimals.
#ifndef NMEA_DECODE_JSON_H
#define NMEA_DECODE_JSON_H

#include <string_view>

#include "output.h"

namespace nmea_decode {

class Json {
 public:
  explicit Json(Output& out) : out_(out) {}

  // {"class":"CLASS","device":"DEVICE"
  void open(std::string_view cls, std::string_view device) {
    depth_ = 0;
    first_[0] = true;
    out_.put('{');
    text("class", cls);
    if (!device.empty()) text("device", device);
  }
  void close() {
    out_.put('}');
    out_.put('\n');
  }

  void key(std::string_view name) {
    if (!first_[depth_]) out_.put(',');
    first_[depth_] = false;
    if (name.empty()) return;  // an element of an array
    out_.put('"');
    out_.put(name);
    out_.put("\":");
  }
  void integer(std::string_view name, long long value) {
    key(name);
    out_.integer(value);
  }
  void number(std::string_view name, double value, int decimals) {
    key(name);
    out_.fixed(value, decimals);
  }
  void boolean(std::string_view name, bool value) {
    key(name);
    out_.put(value ? "true" : "false");
  }
  void text(std::string_view name, std::string_view value) {
    key(name);
    quoted(value);
  }
  void object(std::string_view name) {
    key(name);
    out_.put('{');
    first_[++depth_] = true;
  }
  void array(std::string_view name) {
    key(name);
    out_.put('[');
    first_[++depth_] = true;
  }
  void end_object() {
    out_.put('}');
    --depth_;
  }
  void end_array() {
    out_.put(']');
    --depth_;
  }
  void quoted(std::string_view value);
  // The output, for a member written straight into it (after a key, or in an array).
  Output& output() {
    first_[depth_] = false;
    return out_;
  }

 private:
  Output& out_;
  int depth_ = 0;
  bool first_[8] = {true};
};

inline void Json::quoted(std::string_view value) {
  static const char kHex[] = "0123456789abcdef";
  out_.put('"');
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x80 && c != '"' && c != '\\') {
      out_.put(c);
    } else if (c == '"' || c == '\\') {
      out_.put('\\');
      out_.put(c);
    } else {
      const char escaped[6] = {'\\', 'u', '0', '0', kHex[u >> 4], kHex[u & 15]};
      out_.put(std::string_view(escaped, 6));
    }
  }
  out_.put('"');
}

}  // namespace nmea_decode

#endif  // NMEA_DECODE_JSON_H
