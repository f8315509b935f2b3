#include "inputs.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nmea_decode {
namespace {

struct Address {
  std::string host, port;
};

// "HOST:PORT", "[V6]:PORT" or ":PORT".
bool split(const std::string& text, Address& a) {
  // The last colon is the one before the port, since a V6 host has colons of its own: "[::1]:2000"
  // gives the host "::1", once its brackets are removed, and the port "2000".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  a.host = text.substr(0, colon);
  a.port = text.substr(colon + 1);
  if (a.host.size() >= 2 && a.host.front() == '[' && a.host.back() == ']') {
    a.host = a.host.substr(1, a.host.size() - 2);
  }
  // At most five digits reach stoi, so it can neither throw nor overflow; "70000" gets that far
  // and fails the range test instead.
  if (a.port.empty() || a.port.size() > 5 ||
      a.port.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int port = std::stoi(a.port);
  return port >= 1 && port <= 65535;
}

bool starts(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

class FdSource : public Source {
 public:
  FdSource(int fd, std::string name, unsigned long long size, bool owned)
      : fd_(fd), name_(std::move(name)), size_(size), owned_(owned) {}
  ~FdSource() override {
    // Standard input is not owned and stays open for the rest of the process.
    if (owned_) ::close(fd_);
  }
  long read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return n;
      if (errno == EINTR) return 0;  // asked to stop
      throw InputError("cannot read " + name_ + ": " + std::strerror(errno));
    }
  }
  unsigned long long size() const override { return size_; }

 protected:
  int fd_;
  std::string name_;
  unsigned long long size_;
  bool owned_;
};

class DatagramSource : public FdSource {
 public:
  using FdSource::FdSource;
  long read(char* buffer, std::size_t size) override {
    for (;;) {
      // One call takes one datagram, and what does not fit in the buffer is lost, so `size` must
      // cover the largest one expected.
      const ssize_t n = ::recv(fd_, buffer, size, 0);
      if (n > 0) return n;
      // Returning this 0 would tell the caller that the input had ended.
      if (n == 0) continue;  // an empty datagram says nothing
      if (errno == EINTR) return 0;
      throw InputError("cannot read " + name_ + ": " + std::strerror(errno));
    }
  }
  bool datagrams() const override { return true; }
};

int socket_for(const std::string& name, const Address& a, int type, bool listen) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = type;
  if (listen) hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const int status =
      getaddrinfo(a.host.empty() ? nullptr : a.host.c_str(), a.port.c_str(), &hints, &found);
  if (status != 0) throw InputError("cannot find " + name + ": " + gai_strerror(status));
  int error = 0;
  // A name may have several addresses, V6 and V4 for instance; the first that binds or connects
  // wins, and the last failure is the one reported.
  for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
    const int fd = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const int one = 1;
    if (listen) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if ((listen ? bind(fd, at->ai_addr, at->ai_addrlen)
                : connect(fd, at->ai_addr, at->ai_addrlen)) == 0) {
      freeaddrinfo(found);
      return fd;
    }
    // Saved before close, which may change errno.
    error = errno;
    ::close(fd);
  }
  freeaddrinfo(found);
  throw InputError("cannot " + std::string(listen ? "listen on " : "connect to ") + name + ": " +
                   std::strerror(error));
}

speed_t speed_of(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    // B0 is no usable rate here; it marks a rate as unsupported, and baud_supported tests for it.
    default: return B0;
  }
}

}  // namespace

bool baud_supported(int baud) { return speed_of(baud) != B0; }

std::string input_problem(const std::string& name) {
  Address a;
  if (starts(name, "tcp://")) {
    if (!split(name.substr(6), a) || a.host.empty()) {
      return "expected tcp://HOST:PORT with a port of 1 to 65535: " + name;
    }
  } else if (starts(name, "udp://")) {
    if (!split(name.substr(6), a))
      return "expected udp://[HOST]:PORT with a port of 1 to 65535: " + name;
  } else if (name.empty()) {
    return "an empty input name";
  }
  return "";
}

std::unique_ptr<Source> open_source(const std::string& name, int baud) {
  Address a;
  if (starts(name, "tcp://")) {
    // Only fills in the address: the answer of split is not looked at, as input_problem gives the
    // same test with a message.
    split(name.substr(6), a);
    return std::make_unique<FdSource>(socket_for(name, a, SOCK_STREAM, false), name, 0, true);
  }
  if (starts(name, "udp://")) {
    split(name.substr(6), a);
    return std::make_unique<DatagramSource>(socket_for(name, a, SOCK_DGRAM, true), name, 0, true);
  }
  if (name == "-") return std::make_unique<FdSource>(STDIN_FILENO, "standard input", 0, false);
  // O_NOCTTY keeps a serial device from becoming the process's controlling terminal.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw InputError("cannot open " + name + ": " + std::strerror(errno));
  struct stat st = {};
  // Opening a directory for reading succeeds, so it is turned away here and not at the first read.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw InputError("cannot read " + name + ": " + std::strerror(EISDIR));
  }
  if (isatty(fd)) {
    // A serial device: raw bytes at the rate asked, eight bits, no parity, one stop bit.
    termios t;
    if (tcgetattr(fd, &t) != 0) {
      const int e = errno;
      ::close(fd);
      throw InputError("cannot configure " + name + ": " + std::strerror(e));
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // With VMIN 1 and VTIME 0 a read waits for at least one byte; a quiet line would otherwise
    // give 0, which means the end.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed_of(baud));
    cfsetospeed(&t, speed_of(baud));
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
      const int e = errno;
      ::close(fd);
      throw InputError("cannot configure " + name + ": " + std::strerror(e));
    }
  }
  // st starts zeroed, so if fstat failed this is not a regular file and the size is 0.
  const unsigned long long size =
      S_ISREG(st.st_mode) ? static_cast<unsigned long long>(st.st_size) : 0;
  return std::make_unique<FdSource>(fd, name, size, true);
}

}  // namespace nmea_decode
