/*
 * Opens the places that sentences go to (a file, TCP clients, a UDP address, a pseudo-terminal)
 * and writes to them through the Output interface. destination_of splits an option's text into an
 * address and its streams; an open_ function takes the address or path, opens it and hands the
 * result to an Output object. A failure to open throws OutputError, and so does a failed file
 * write. The other outputs don't wait for a slow reader: TCP queues a bounded amount for each
 * client and then drops the client, while UDP and the terminal drop the data.
 */
#include "output.h"

#include <nmea/tag.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace nmea_sim {
namespace {

// In bytes, and used twice: for the queue kept here for each client and for the socket's send
// buffer requested from the kernel.
constexpr std::size_t kMostQueued = 64 * 1024;
constexpr std::size_t kMostClients = 64;

// A file descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  // The source is set to -1 so that only one of the two objects closes the descriptor.
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  // The swap leaves the old descriptor with `other`, whose destructor closes it. Erasing from the
  // vector of clients depends on this, as it moves the later elements down by assignment.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The port stays text because getaddrinfo takes it that way; an IPv6 host is held without its
// brackets.
struct HostPort {
  std::string host;
  std::string port;
};

// "8080" gives the default host and port 8080; "[::1]:8080" gives "::1" and 8080. The default
// applies only where there is no colon at all, so ":8080" gives an empty host.
HostPort split(const std::string& address, const char* default_host) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos) return {default_host, address};
  std::string host = address.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return {host, address.substr(colon + 1)};
}

// The first address of `where` that a socket of `type` can use; throws when there is none.
addrinfo* resolve(const HostPort& where, int type, bool passive) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = type;
  hints.ai_flags = passive ? AI_PASSIVE : 0;
  addrinfo* found = nullptr;
  const int error = getaddrinfo(where.host.c_str(), where.port.c_str(), &hints, &found);
  if (error != 0) throw OutputError(where.host + ":" + where.port + ": " + gai_strerror(error));
  // The caller owns the list and must release it with freeaddrinfo.
  return found;
}

std::string error_text(const std::string& what) { return what + ": " + std::strerror(errno); }

// "host:port" of a socket's own address.
std::string address_of(int fd) {
  sockaddr_storage address = {};
  socklen_t length = sizeof address;
  // Asks the kernel and not the option, so that a requested port 0 shows as the port really
  // assigned.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  char host[NI_MAXHOST] = "?", port[NI_MAXSERV] = "?";
  // The numeric flags avoid a name lookup; should the call fail, the "?" placeholders are there to
  // print.
  getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, port, sizeof port,
              NI_NUMERICHOST | NI_NUMERICSERV);
  const bool six = address.ss_family == AF_INET6;
  std::string text = six ? "[" : "";  // appended: GCC 12 warns of "[" + std::string at -O3
  text += host;
  text += six ? "]:" : ":";
  return text + port;
}

class FileOutput : public Output {
 public:
  FileOutput(std::FILE* file, bool owned, std::string name)
      : file_(file), owned_(owned), name_(std::move(name)) {}
  ~FileOutput() override {
    if (owned_) std::fclose(file_);
  }
  void write(std::string_view sentences) override {
    // Flushing after each write lets a reader see every update at once, and brings errors such as
    // a full disk to light here.
    if (std::fwrite(sentences.data(), 1, sentences.size(), file_) != sentences.size() ||
        std::fflush(file_) != 0) {
      throw OutputError(error_text(name_));
    }
  }

 private:
  std::FILE* file_;
  bool owned_;
  std::string name_;
};

class TcpServer : public Output {
 public:
  explicit TcpServer(Descriptor listener) : listener_(std::move(listener)) {}

  void write(std::string_view sentences) override {
    // Accepts waiting clients first, so that one that has just connected gets this update too.
    serve();
    for (auto client = clients_.begin(); client != clients_.end();) {
      // Goes behind whatever is still unsent, so a slow client sees the bytes in order.
      client->queued.append(sentences);
      // The queue is measured after sending, so only what the client failed to take counts against
      // the limit.
      if (flush(*client) && client->queued.size() <= kMostQueued) {
        ++client;
      } else {
        client = clients_.erase(client);  // gone, or too far behind: its socket closes
      }
    }
  }
  // Not watched for a second after the process ran out of descriptors: the waiting client
  // stays in the backlog, and polling it would wake at once, again and again.
  int watched() const override {
    return std::chrono::steady_clock::now() < paused_until_ ? -1 : listener_.get();
  }
  void serve() override {
    if (std::chrono::steady_clock::now() < paused_until_) return;
    // Empties the backlog in one call. This ends only because the listener is non-blocking:
    // accept4 then fails when nobody is waiting.
    for (;;) {
      Descriptor fd(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (fd.get() < 0 &&
          (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) {
        paused_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        return;
      }
      if (fd.get() < 0) return;                       // none waiting, or a failed handshake
      if (clients_.size() >= kMostClients) continue;  // closed at once
      // A bounded kernel queue too, so that a client that does not read shows soon.
      const int bytes = static_cast<int>(kMostQueued);
      setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
      // A new client starts with an empty queue and gets nothing written before it connected.
      clients_.push_back({std::move(fd), {}});
    }
  }
  // A client that has gone still counts until a write finds its socket failed or its queue too
  // long.
  int clients() const override { return static_cast<int>(clients_.size()); }

 private:
  struct Client {
    Descriptor socket;
    std::string queued;
  };
  std::chrono::steady_clock::time_point paused_until_{};
  // Sends what the client can take now; false where it has gone.
  static bool flush(Client& c) {
    while (!c.queued.empty()) {
      const ssize_t sent =
          send(c.socket.get(), c.queued.data(), c.queued.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      // A full buffer is no failure: the rest stays queued for the next write. Any other error
      // means the client is dropped.
      if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      // A send may be partial: with 5000 bytes queued and 3000 taken, 2000 remain for the next
      // round.
      c.queued.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
  }

  Descriptor listener_;
  std::vector<Client> clients_;
};

class UdpOutput : public Output {
 public:
  UdpOutput(Descriptor socket, sockaddr_storage to, socklen_t length, bool iec450)
      : socket_(std::move(socket)), to_(to), length_(length), iec450_(iec450) {
    tag_.present = NMEA_TAG_HAS_SOURCE | NMEA_TAG_HAS_LINE;
    std::snprintf(tag_.source, sizeof tag_.source, "SI0001");
    tag_.line = 1;
  }

  void write(std::string_view sentences) override {
    // Without 450, the whole update goes out as a single datagram.
    if (!iec450_) return send(sentences.data(), sentences.size());
    // IEC 61162-450: its header and the lines with TAG blocks (s:, n:), as many datagrams of
    // at most 1472 bytes as they take.
    while (!sentences.empty()) {
      char datagram[NMEA_DATAGRAM_MAX];
      int taken = 0;
      const int n = nmea_datagram_write(datagram, sizeof datagram, &tag_, sentences.data(),
                                        static_cast<int>(sentences.size()), &taken);
      // Gives up on the rest of the update; with nothing taken, the loop would otherwise never
      // end.
      if (n <= 0 || taken <= 0) return;
      send(datagram, static_cast<std::size_t>(n));
      // `taken` counts the bytes of input used, while `n` is the datagram's length with header and
      // tags, so the two mustn't be swapped.
      sentences.remove_prefix(static_cast<std::size_t>(taken));
    }
  }

 private:
  void send(const char* data, std::size_t size) {
    // A datagram that cannot go now is lost, as UDP allows.
    sendto(socket_.get(), data, size, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to_),
           length_);
  }
  Descriptor socket_;
  sockaddr_storage to_;
  socklen_t length_;
  bool iec450_;
  nmea_tag tag_ = {};
};

class PtyOutput : public Output {
 public:
  PtyOutput(Descriptor master, Descriptor slave)
      : master_(std::move(master)), slave_(std::move(slave)) {}
  void write(std::string_view sentences) override {
    // Non-blocking: what does not fit in the terminal's queue now is dropped.
    const ssize_t written = ::write(master_.get(), sentences.data(), sentences.size());
    static_cast<void>(written);
  }

 private:
  Descriptor master_;
  Descriptor slave_;  // kept open, so that the terminal lives between readers
};

}  // namespace

Destination destination_of(const std::string& text, bool udp, std::string* why) {
  Destination d;
  why->clear();
  const std::size_t comma = text.find(',');
  d.address = text.substr(0, comma);
  if (comma == std::string::npos) return d;
  // Starts from none, so that only the named streams are carried.
  d.streams = 0;
  std::string rest = text.substr(comma + 1);
  // The <= lets a trailing comma yield an empty token, which is refused as not a stream.
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t end = std::min(rest.find(',', at), rest.size());
    const std::string token = rest.substr(at, end - at);
    if (token == "gnss") {
      d.streams |= kGnss;
    } else if (token == "ais") {
      d.streams |= kAis;
    } else if (token == "instruments") {
      d.streams |= kInstruments;
    } else if (token == "450" && udp) {
      d.iec450 = true;
    } else {
      *why = "not a stream (gnss, ais, instruments" + std::string(udp ? ", or 450" : "") +
             "): " + token;
      // The result is only partly filled here; callers have to look at `why` first.
      return d;
    }
    at = end + 1;
  }
  // "HOST:PORT,450" names a format but no stream, and so carries all of them.
  if (d.streams == 0) d.streams = kAllStreams;
  return d;
}

int port_of(const std::string& address) {
  const std::string port = split(address, "").port;
  // Five digits at most keep std::stoi within an int; a value such as 70000 is then refused by the
  // range test below.
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int value = std::stoi(port);
  return value <= 65535 ? value : -1;
}

std::unique_ptr<Output> open_file(const std::string& path) {
  // Not owned, so standard output stays open when the object goes.
  if (path == "-") return std::make_unique<FileOutput>(stdout, false, "standard output");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw OutputError(error_text(path));
  return std::make_unique<FileOutput>(file, true, path);
}

std::unique_ptr<Output> open_tcp_server(const std::string& address) {
  // The default host is the loopback address, so a bare port serves only this machine.
  addrinfo* found = resolve(split(address, "127.0.0.1"), SOCK_STREAM, true);
  Descriptor listener(socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int yes = 1;
  // The chain stops at the first step that fails. SO_REUSEADDR lets a restarted run bind its port
  // while old connections are still in TIME_WAIT.
  const bool ready = listener.get() >= 0 &&
                     setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                     bind(listener.get(), found->ai_addr, found->ai_addrlen) == 0 &&
                     listen(listener.get(), 128) == 0;
  freeaddrinfo(found);
  if (!ready) throw OutputError(error_text("tcp " + address));
  // Goes to standard error because standard output may be carrying the sentences.
  std::fprintf(stderr, "nmea-sim: serving TCP on %s\n", address_of(listener.get()).c_str());
  return std::make_unique<TcpServer>(std::move(listener));
}

std::unique_ptr<Output> open_udp(const std::string& address, bool iec450) {
  addrinfo* found = resolve(split(address, "127.0.0.1"), SOCK_DGRAM, false);
  Descriptor socket_fd(socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_storage to = {};
  // Copied because the list is freed below, while UdpOutput needs the address for every datagram.
  std::memcpy(&to, found->ai_addr, found->ai_addrlen);
  const socklen_t length = found->ai_addrlen;
  freeaddrinfo(found);
  if (socket_fd.get() < 0) throw OutputError(error_text("udp " + address));
  return std::make_unique<UdpOutput>(std::move(socket_fd), to, length, iec450);
}

std::unique_ptr<Output> open_pty() {
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw OutputError(error_text("pty"));
  // Owned from here on, so both ends are closed if something later throws.
  Descriptor m(master), s(slave);
  termios raw = {};
  tcgetattr(slave, &raw);
  // Raw mode stops the terminal from echoing or translating line ends, so a reader gets the bytes
  // as written.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  // PtyOutput relies on this: without it, a write would block once the terminal's queue is full
  // and nobody reads.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  std::fprintf(stderr, "nmea-sim: writing to the pseudo-terminal %s\n", name);
  return std::make_unique<PtyOutput>(std::move(m), std::move(s));
}

}  // namespace nmea_sim
