/*
 * Sends bytes to the descriptor until none are left: a short write moves on past what was taken,
 * and one interrupted by a signal is tried again.
 */
#include "output.h"

#include <unistd.h>

#include <cerrno>

namespace nmea_decode {

void Output::write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) throw ReaderGone();
    if (n <= 0) {
      throw OutputError("cannot write to " + name_ + ": " + std::strerror(n < 0 ? errno : EIO));
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace nmea_decode
