// Where the simulator's sentences go, several at once: standard output or files, the clients of
// a TCP server, UDP datagrams, pseudo-terminals. A slow or vanished client never holds up the
// others or the feed; a file that cannot be written ends the run.
#ifndef NMEA_SIM_OUTPUT_H
#define NMEA_SIM_OUTPUT_H

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nmea_sim {

// A destination that cannot be opened or written; the message says which and why.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Output {
 public:
  virtual ~Output() = default;
  // Writes one update: the sentences of an epoch, each ended by CR LF. Throws OutputError
  // where a file cannot take it.
  virtual void write(std::string_view sentences) = 0;
  // A descriptor to watch between updates (a TCP listener), or -1.
  virtual int watched() const { return -1; }
  // Takes what the watched descriptor has (new clients).
  virtual void serve() {}
  // Clients connected (TCP), or -1 where the output has none.
  virtual int clients() const { return -1; }
};

// Standard output (`path` "-") or a file, flushed after every update.
std::unique_ptr<Output> open_file(const std::string& path);

// A TCP server on "[host:]port" (host 127.0.0.1 when left out, port 0 for any free one), which
// says on standard error where it listens. Up to 64 clients, each with up to 64 KiB queued
// besides the kernel's 64 KiB: a client that falls further behind, or goes, is dropped.
std::unique_ptr<Output> open_tcp_server(const std::string& address);

// One UDP datagram per update to "host:port"; with `iec450`, IEC 61162-450 datagrams (the
// header "UdPbC", each line after a TAG block with s:SI0001 and its line count n:).
std::unique_ptr<Output> open_udp(const std::string& address, bool iec450 = false);

// What an output carries, a bit each: the receiver's sentences, AIS, the instruments and the
// autopilot's.
constexpr unsigned kGnss = 1, kAis = 2, kInstruments = 4, kAllStreams = 7;

// An output's address and what follows it, "ADDRESS[,STREAM...]" with streams gnss, ais and
// instruments (all where none is named) and, for UDP, 450: the address, the streams, and
// whether 450 was asked; "" in `why` or the reason it is none.
struct Destination {
  std::string address;
  unsigned streams = kAllStreams;
  bool iec450 = false;
};
Destination destination_of(const std::string& text, bool udp, std::string* why);

// A pseudo-terminal in raw mode, whose path (/dev/pts/N) it says on standard error. What a
// reader does not take in time is dropped.
std::unique_ptr<Output> open_pty();

// The port of "[host:]port", or -1 when it is none of 0 to 65535.
int port_of(const std::string& address);

}  // namespace nmea_sim

#endif  // NMEA_SIM_OUTPUT_H
