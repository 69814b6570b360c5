#include "console/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "console/failure.h"
#include "console/line_fit.h"

namespace sq {

namespace {
constexpr const char* kDeviceTimeout = "Device timeout";
constexpr const char* kDeviceUnavailable = "Device unavailable";
}  // namespace

PrinterSetting PrinterSetting::FromEnvironment() {
  PrinterSetting setting;
  if (const char* named = std::getenv("STRIDEQUILLARY_PRINTER");
      named != nullptr && *named != '\0') {
    setting.path = named;
    setting.named = true;
    return setting;
  }
  struct stat info {};
  setting.path = stat("/dev/usb/lp0", &info) == 0 ? "/dev/usb/lp0" : "/dev/lp0";
  return setting;
}

const char* PrinterMessage(int error) {
  switch (error) {
    case ENOSPC:
      return "Out of paper";
    case EIO:
      return "Device fault";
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
      return "Device I/O error";
  }
}

Printer::Printer(PrinterSetting setting) : setting_(std::move(setting)) {}

Printer::~Printer() {
  Close();
}

void Printer::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Printer::Open() {
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (setting_.named) flags |= O_CREAT;
  const auto deadline = std::chrono::steady_clock::now() + setting_.busyLimit;
  for (;;) {
    fd_ = ::open(setting_.path.c_str(), flags, 0644);
    if (fd_ >= 0) return;
    const int error = errno;
    if (error == EINTR) continue;
    // A path that cannot be opened is an unavailable printer, unless the device told why.
    if (error == ENOSPC || error == EIO) Fail(PrinterMessage(error));
    if (error != EBUSY && error != EAGAIN) Fail(kDeviceUnavailable);
    // A printer that is busy or not ready gets until the deadline.
    if (std::chrono::steady_clock::now() >= deadline) Fail(kDeviceTimeout);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void Printer::Send(const char* bytes, std::size_t count) {
  if (fd_ < 0) Open();
  const auto deadline = std::chrono::steady_clock::now() + setting_.busyLimit;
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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) Fail(kDeviceTimeout);
    pollfd ready{fd_, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
  }
}

void Printer::PutCode(unsigned char code) {
  const char byte = static_cast<char>(code);
  Send(&byte, 1);
  // Only printable characters take a column; a control code typed into a name goes as it is.
  if (code >= 32 && ++column_ == kWidth) LineEnd();
}

void Printer::LineEnd() {
  Send("\r\n", 2);
  column_ = 0;
}

void Printer::PutText(std::string_view text) {
  if (StartsOnNextLine(text.size(), column_ + 1, kWidth)) LineEnd();
  for (char c : text) PutCode(static_cast<unsigned char>(c));
}

void Printer::PutLine(std::string_view text) {
  PutText(text);
  LineEnd();
}

void Printer::TabTo(int column) {
  const TabMove move = TabMoveTo(column, column_ + 1, kWidth);
  if (move.lineEnd) LineEnd();
  for (int i = 0; i < move.blanks; ++i) PutCode(' ');
}

}  // namespace sq
