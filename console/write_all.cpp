#include "console/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "console/printer_sink.h"

namespace sq {

namespace {

// Waiting with poll alone, for output nobody watches: until the descriptor can be written to,
// reports an error or hangs up (the write that follows then says why), or the time is up. A
// poll that fails is simply tried again by the write. A write waits as long as it takes; a
// printer, at most the time it asks for (and without a descriptor, the time alone).
class PollWait final : public WriteWait, public PrinterWait {
 public:
  bool Retry(int fd, int error) override {
    if (!WouldBlock(error)) return false;
    Poll(fd, -1);
    return true;
  }
  bool Wait(int fd, std::chrono::milliseconds time) override {
    Poll(fd, static_cast<int>(time.count()));
    return true;
  }

 private:
  static void Poll(int fd, int timeout) {
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, fd >= 0 ? 1 : 0, timeout);
  }
};

}  // namespace

PrinterWait& PlainPrinterWait() {
  static PollWait wait;
  return wait;
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

bool WriteAll(int fd, std::string_view text) {
  PollWait wait;
  return WriteAll(fd, text, wait);
}

bool WriteAll(int fd, std::string_view text, WriteWait& wait) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    const int error = n == 0 ? 0 : errno;
    if (error == EINTR || wait.Retry(fd, error)) continue;
    errno = error == 0 ? EIO : error;
    return false;
  }
  return true;
}

}  // namespace sq
