// Where the simulator's sentences go: standard output, a file, the clients of a TCP server,
// or UDP datagrams.
#ifndef NMEA_SIM_OUTPUT_H
#define NMEA_SIM_OUTPUT_H

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nmea_sim {

// A destination that cannot be opened; the message says why.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Output {
 public:
  virtual ~Output() = default;
  // Writes one update: the sentences of a batch, each ended by CR LF.
  virtual void write(std::string_view sentences) = 0;
};

// Standard output (`path` "-") or a file, flushed after every update.
std::unique_ptr<Output> open_file(const std::string& path);

// A TCP server on `address` ("[host:]port", host 127.0.0.1 when left out) that sends every
// update to all connected clients. A client that cannot take an update at once, or has
// gone, is dropped: it never holds up the others or the feed.
std::unique_ptr<Output> open_tcp_server(const std::string& address);

// One UDP datagram per sentence to `address` ("host:port").
std::unique_ptr<Output> open_udp(const std::string& address);

// The port of "[host:]port", or -1 when it is none of 1 to 65535.
int port_of(const std::string& address);

}  // namespace nmea_sim

#endif  // NMEA_SIM_OUTPUT_H
