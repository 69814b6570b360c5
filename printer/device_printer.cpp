#include "printer/device_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/line_printer.h"
#include "printer/busy_waiting_time.h"
#include "run/failure.h"
#include "run/write_all.h"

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

// A write to a device that is busy or not ready waits, within the busy limit of that write,
// before the device counts as timed out.
class BusyWrite final : public WriteWait {
 public:
  BusyWrite(std::chrono::milliseconds limit, PrinterWait& wait) : busy_(limit, wait) {}
  bool AwaitRoom(int fd, int error) override {
    wroteNothing_ = error == 0;
    if (!WouldBlock(error) && error != EBUSY) return false;
    busy_.Wait(fd, kWriteStep);
    return true;
  }
  // The message for the write that was given up: one that wrote nothing gave no reason.
  const char* Message(int error) const {
    return wroteNothing_ ? kDeviceUnavailable : PrinterMessage(error);
  }

 private:
  BusyWaitingTime busy_;
  bool wroteNothing_ = false;
};

// Every byte is written the moment it is printed.
class DevicePrinter final : public PrinterSink {
 public:
  DevicePrinter(const std::string& path, bool create, std::chrono::milliseconds busyLimit,
                PrinterWait& wait)
      : busyLimit_(busyLimit), wait_(wait) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (create) flags |= O_CREAT;
    BusyWaitingTime busy(busyLimit_, wait_);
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
  // A report that failed: it is over whatever closing says.
  ~DevicePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  // Every code goes out on its own, the moment it is printed, and each line end as a CR LF.
  void PutLines(const LaidLines& lines) override {
    ForEachLine(lines, [this](std::string_view codes, bool ended) {
      for (std::size_t at = 0; at < codes.size(); ++at) Send(codes.substr(at, 1));
      if (ended) Send(LineLayout::kPaperLineEnd);
    });
  }
  // Nothing is held back; but what a file system has not stored yet may fail now (on a network
  // file system, say). An interrupted close has closed all the same.
  void Finish() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail(kDeviceIoError);
  }

 private:
  void Send(std::string_view bytes) {
    BusyWrite busy(busyLimit_, wait_);
    if (!WriteAll(fd_, bytes, busy)) Fail(busy.Message(errno));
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
