#include "console/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace sq {

namespace {

// Waiting with poll alone: until the descriptor can be written to, reports an error or hangs up
// (the write that follows then says why). A poll that fails is simply tried again by the write.
class PollWait final : public WriteWait {
 public:
  bool Retry(int fd, int error) override {
    if (!WouldBlock(error)) return false;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, -1);
    return true;
  }
};

}  // namespace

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
