/*
 * Writes a whole text by repeated write calls, asking a WriteWait after a refusal whether to try
 * again; the overload without one waits through poll with no time limit.
 */
#include "run/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace sq {

namespace {

// A write nobody watches waits as long as it takes.
class PollWait final : public WriteWait {
 public:
  bool AwaitRoom(int fd, int error) override {
    if (!WouldBlock(error)) return false;
    PollWritable(fd, -1);
    return true;
  }
};

}  // namespace

void PollWritable(int fd, int timeoutMs) {
  pollfd ready{fd, POLLOUT, 0};
  ::poll(&ready, fd >= 0 ? 1 : 0, timeoutMs);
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
    // A write of 0 bytes sets no errno, so 0 stands for it and ends as EIO unless the wait
    // retries.
    const int error = n == 0 ? 0 : errno;
    if (error == EINTR || wait.AwaitRoom(fd, error)) continue;
    // AwaitRoom may have changed errno.
    errno = error == 0 ? EIO : error;
    return false;
  }
  return true;
}

}  // namespace sq
