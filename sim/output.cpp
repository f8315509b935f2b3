#include "output.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nmea_sim {
namespace {

// A file descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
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

struct HostPort {
  std::string host;
  std::string port;
};

HostPort split(const std::string& address, const char* default_host) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos) return {default_host, address};
  std::string host = address.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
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
  return found;
}

class FileOutput : public Output {
 public:
  FileOutput(std::FILE* file, bool owned) : file_(file), owned_(owned) {}
  ~FileOutput() override {
    if (owned_) std::fclose(file_);
  }
  void write(std::string_view sentences) override {
    std::fwrite(sentences.data(), 1, sentences.size(), file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
  bool owned_;
};

class TcpServer : public Output {
 public:
  explicit TcpServer(Descriptor listener) : listener_(std::move(listener)) {}

  void write(std::string_view sentences) override {
    accept_waiting_clients();
    for (auto client = clients_.begin(); client != clients_.end();) {
      const ssize_t sent =
          send(client->get(), sentences.data(), sentences.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent == static_cast<ssize_t>(sentences.size())) {
        ++client;
      } else {
        client = clients_.erase(client);  // slow or gone: its socket closes
      }
    }
  }

 private:
  void accept_waiting_clients() {
    for (;;) {
      const int fd = accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;  // none waiting (EAGAIN) or a failed handshake
      clients_.emplace_back(fd);
    }
  }

  Descriptor listener_;
  std::vector<Descriptor> clients_;
};

class UdpOutput : public Output {
 public:
  UdpOutput(Descriptor socket, sockaddr_storage to, socklen_t length)
      : socket_(std::move(socket)), to_(to), length_(length) {}

  void write(std::string_view sentences) override {
    for (std::size_t at = 0; at < sentences.size();) {
      std::size_t end = sentences.find('\n', at);
      end = end == std::string_view::npos ? sentences.size() : end + 1;
      // A datagram that cannot go now is lost, as UDP allows.
      sendto(socket_.get(), sentences.data() + at, end - at, MSG_DONTWAIT,
             reinterpret_cast<const sockaddr*>(&to_), length_);
      at = end;
    }
  }

 private:
  Descriptor socket_;
  sockaddr_storage to_;
  socklen_t length_;
};

std::string error_text(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

int port_of(const std::string& address) {
  const std::string port = split(address, "").port;
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int value = std::stoi(port);
  return value >= 1 && value <= 65535 ? value : -1;
}

std::unique_ptr<Output> open_file(const std::string& path) {
  if (path == "-") return std::make_unique<FileOutput>(stdout, false);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw OutputError(error_text(path));
  return std::make_unique<FileOutput>(file, true);
}

std::unique_ptr<Output> open_tcp_server(const std::string& address) {
  addrinfo* found = resolve(split(address, "127.0.0.1"), SOCK_STREAM, true);
  Descriptor listener(socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int yes = 1;
  const bool ready = listener.get() >= 0 &&
                     setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                     bind(listener.get(), found->ai_addr, found->ai_addrlen) == 0 &&
                     listen(listener.get(), 16) == 0;
  freeaddrinfo(found);
  if (!ready) throw OutputError(error_text("tcp " + address));
  return std::make_unique<TcpServer>(std::move(listener));
}

std::unique_ptr<Output> open_udp(const std::string& address) {
  addrinfo* found = resolve(split(address, "127.0.0.1"), SOCK_DGRAM, false);
  Descriptor socket_fd(socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_storage to = {};
  std::memcpy(&to, found->ai_addr, found->ai_addrlen);
  const socklen_t length = found->ai_addrlen;
  freeaddrinfo(found);
  if (socket_fd.get() < 0) throw OutputError(error_text("udp " + address));
  return std::make_unique<UdpOutput>(std::move(socket_fd), to, length);
}

}  // namespace nmea_sim
