#include "printer/device_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/printer.h"
#include "numbers/failure.h"
#include "printer/busy_spell.h"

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

// How often a busy device is asked again to open, and the longest single wait for a write.
constexpr std::chrono::milliseconds kRetryOpen{50};
constexpr std::chrono::milliseconds kWriteStep{250};

// Every byte is written the moment it is printed; a device that is busy or not ready gets the
// busy limit for each write before it counts as timed out.
class DevicePrinter final : public PrinterSink {
 public:
  DevicePrinter(const std::string& path, bool create, std::chrono::milliseconds busyLimit,
                PrinterWait& wait)
      : busyLimit_(busyLimit), wait_(wait) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (create) flags |= O_CREAT;
    BusySpell busy(busyLimit_, wait_);
    for (;;) {
      fd_ = ::open(path.c_str(), flags, 0644);
      if (fd_ >= 0) return;
      const int error = errno;
      if (error == EINTR) continue;
      // A path that cannot be opened is an unavailable printer, unless the device told why.
      if (error == ENOSPC || error == EIO) Fail(PrinterMessage(error));
      if (error != EBUSY && error != EAGAIN) Fail(kDeviceUnavailable);
      busy.Wait(-1, kRetryOpen);
    }
  }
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
    BusySpell busy(busyLimit_, wait_);
    while (count > 0) {
      const ssize_t written = ::write(fd_, bytes, count);
      if (written > 0) {
        bytes += written;
        count -= static_cast<std::size_t>(written);
        continue;
      }
      if (written == 0) Fail(kDeviceUnavailable);
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EAGAIN && error != EBUSY) Fail(PrinterMessage(error));
      busy.Wait(fd_, kWriteStep);
    }
  }

  std::chrono::milliseconds busyLimit_;
  PrinterWait& wait_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenDevicePrinter(const std::string& path, bool create,
                                               std::chrono::milliseconds busyLimit,
                                               PrinterWait& wait) {
  return std::make_unique<DevicePrinter>(path, create, busyLimit, wait);
}

}  // namespace sq
