// Where nmea-decode reads from: files and standard input, a TCP stream, UDP datagrams (plain
// or IEC 61162-450) and serial devices (configured raw, at --baud).
#ifndef NMEA_DECODE_INPUTS_H
#define NMEA_DECODE_INPUTS_H

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace nmea_decode {

// An input that cannot be opened or read; the message says which and why.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Source {
 public:
  virtual ~Source() = default;
  // Reads what is there: the bytes read (a whole datagram, for UDP), 0 at the end. Throws
  // InputError; a signal that asks the run to stop ends it as its end would.
  virtual long read(char* buffer, std::size_t size) = 0;
  virtual bool datagrams() const { return false; }
  // The size of a regular file, for the progress shown; 0 for any other input.
  virtual unsigned long long size() const { return 0; }
};

// "-", a path (a serial device where it is a terminal), "tcp://HOST:PORT" or
// "udp://[HOST]:PORT".
std::unique_ptr<Source> open_source(const std::string& name, int baud);

// Why `name` cannot be an input ("" where it can): an address without a port, a port outside
// 1 to 65535.
std::string input_problem(const std::string& name);

// The baud rates a serial device can be set to.
bool baud_supported(int baud);

}  // namespace nmea_decode

#endif  // NMEA_DECODE_INPUTS_H
