/*
 * Writes printer codes straight to a device or file and turns system errors into the printer's
 * failure messages. The constructor opens the path, retrying while it is busy; after that PutCode
 * and LineEnd both go through Send, which returns once every byte is written or else fails. The
 * destructor closes the descriptor.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "console/printer.h"
#include "console/printer_sink.h"
#include "numbers/failure.h"

namespace sq {

const char* PrinterMessage(int error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kOutOfPaper;
    case EIO:
      return kDeviceFault;
    case ETIMEDOUT:
      return kDeviceTimeout;
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EPIPE:
      return kDeviceUnavailable;
    default:
      return kDeviceIoError;
  }
}

namespace {

// Every byte is written the moment it is printed; a device that is busy or not ready gets the
// busy limit for each write before it counts as timed out.
class DevicePrinter final : public PrinterSink {
 public:
  DevicePrinter(const std::string& path, bool create, std::chrono::milliseconds busyLimit)
      : busyLimit_(busyLimit) {
    // Without O_NONBLOCK an open or write could hang in the system and the busy limit would never
    // be checked. O_APPEND keeps what a file already holds, and O_NOCTTY stops a terminal device
    // from becoming the controlling terminal.
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (create) flags |= O_CREAT;
    const auto deadline = std::chrono::steady_clock::now() + busyLimit_;
    for (;;) {
      fd_ = ::open(path.c_str(), flags, 0644);
      if (fd_ >= 0) return;
      const int error = errno;
      if (error == EINTR) continue;
      // A path that cannot be opened is an unavailable printer, unless the device told why.
      if (error == ENOSPC || error == EIO) Fail(PrinterMessage(error));
      if (error != EBUSY && error != EAGAIN) Fail(kDeviceUnavailable);
      // Checked after an attempt, so even a limit of zero tries the path once.
      if (std::chrono::steady_clock::now() >= deadline) Fail(kDeviceTimeout);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // A constructor that fails never gets here, and it holds no descriptor then.
  ~DevicePrinter() override { ::close(fd_); }
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  void PutCode(std::uint8_t code) override {
    const char byte = static_cast<char>(code);
    Send(&byte, 1);
  }
  void LineEnd() override { Send("\r\n", 2); }
  // Nothing is held back, so nothing is left to send.
  void Finish() override {}

 private:
  void Send(const char* bytes, std::size_t count) {
    // One deadline covers the whole call, partial writes included: if only the CR of a line end
    // goes out, the LF has just the time left.
    const auto deadline = std::chrono::steady_clock::now() + busyLimit_;
    while (count > 0) {
      const ssize_t written = ::write(fd_, bytes, count);
      if (written > 0) {
        bytes += written;
        count -= static_cast<std::size_t>(written);
        continue;
      }
      // No progress and no error: retrying could loop forever.
      if (written == 0) Fail(kDeviceUnavailable);
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EAGAIN && error != EBUSY) Fail(PrinterMessage(error));
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) Fail(kDeviceTimeout);
      // The poll result is not needed, because the next write tells whether the device is ready or
      // why it failed. Waiting at most 1000 ms a turn also keeps the count within an int.
      pollfd ready{fd_, POLLOUT, 0};
      ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    }
  }

  std::chrono::milliseconds busyLimit_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenDevicePrinter(const std::string& path, bool create,
                                               std::chrono::milliseconds busyLimit) {
  return std::make_unique<DevicePrinter>(path, create, busyLimit);
}

}  // namespace sq
