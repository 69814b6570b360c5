// The system's open and write stand in for a printer device that is busy: this test program's
// own definitions, which every call of the program's code reaches, fail the calls on one path as
// the test asks and hand every other call to the system as it is. The library's inline forms of
// open would bypass them.
#undef _FORTIFY_SOURCE

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <string>
#include <vector>

#include "console/line_printer.h"
#include "printer/printer_setting.h"
#include "run/failure.h"
#include "tests/printer/file_printer.h"
#include "tests/support/screen_text.h"

namespace sq {
namespace {

// A device at one path that refuses its first opens, or its first writes once open, with the
// error a busy device gives (-1 refusals: all of them).
struct BusyDevice {
  std::string path;
  int error = EBUSY;
  int opensRefused = 0;
  int writesRefused = 0;
  int fd = -1;  // the device's descriptor, once open
};
std::atomic<BusyDevice*> gBusy{nullptr};

// Whether one more call is refused, counting it.
bool Refuses(int& refusals) {
  if (refusals == 0) return false;
  if (refusals > 0) --refusals;
  return true;
}

}  // namespace
}  // namespace sq

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    va_end(arguments);
  }
  sq::BusyDevice* busy = sq::gBusy.load();
  const bool device = busy != nullptr && busy->path == path;
  if (device && sq::Refuses(busy->opensRefused)) {
    errno = busy->error;
    return -1;
  }
  const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
  if (device && fd >= 0) busy->fd = fd;
  return fd;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  sq::BusyDevice* busy = sq::gBusy.load();
  if (busy != nullptr && fd == busy->fd && sq::Refuses(busy->writesRefused)) {
    errno = busy->error;
    return -1;
  }
  return ::syscall(SYS_write, fd, bytes, count);
}

namespace sq {
namespace {

// The printer's wait, called with each descriptor waited for; given up at the call numbered
// giveUpAt (the break key; 0: never). It takes no time: the device is ready when asked again.
struct RecordedWait final : PrinterWait {
  std::vector<int> waitedFor;
  int giveUpAt = 0;
  bool Wait(int fd, std::chrono::milliseconds /*time*/) override {
    waitedFor.push_back(fd);
    return static_cast<int>(waitedFor.size()) != giveUpAt;
  }
};

// A busy device is waited for through the printer's wait, and asked again after each wait,
// until it takes the report or the wait is given up; any other refusal fails at once.
TEST(BusyDevice, IsWaitedForThroughThePrintersWait) {
  enum class Call { Open, Write };
  struct Case {
    const char* what;
    Call call;
    int error;
    int refusals;         // -1: every call
    int giveUpAt;         // 0: never
    const char* message;  // "": printed
    int waits;
  };
  const Case cases[] = {
      {"busy at open", Call::Open, EBUSY, 3, 0, "", 3},
      {"not ready at open", Call::Open, EAGAIN, 3, 0, "", 3},
      {"busy at a write", Call::Write, EBUSY, 3, 0, "", 3},
      {"full at a write", Call::Write, EAGAIN, 3, 0, "", 3},
      {"busy at open till given up", Call::Open, EBUSY, -1, 2, "Device timeout", 2},
      {"busy at a write till given up", Call::Write, EBUSY, -1, 2, "Device timeout", 2},
      {"no such device", Call::Open, ENXIO, -1, 0, "Device unavailable", 0},
      {"a device fault at a write", Call::Write, EIO, -1, 0, "Device fault", 0},
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sq-busy-device-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / "lp0").string();
    std::filesystem::remove(path);
    BusyDevice busy{path, c.error};
    (c.call == Call::Open ? busy.opensRefused : busy.writesRefused) = c.refusals;
    RecordedWait wait;
    wait.giveUpAt = c.giveUpAt;
    std::string failure;
    {
      PrinterSetting setting = testing::PrinterFor(path);
      setting.busyLimit = std::chrono::seconds(30);
      LinePrinter p(OpenerFor(setting));
      p.SetWait(wait);
      gBusy = &busy;
      try {
        p.PutText("*");
        p.Close();
      } catch (const Failure& f) {
        failure = f.message;
      }
      gBusy = nullptr;
    }
    EXPECT_EQ(failure, c.message);
    EXPECT_EQ(static_cast<int>(wait.waitedFor.size()), c.waits);
    // Opening, only the time passes; writing, the wait watches the device itself.
    for (const int fd : wait.waitedFor) EXPECT_EQ(fd, c.call == Call::Open ? -1 : busy.fd);
    if (*c.message == '\0') {
      EXPECT_EQ(testing::ReadFile(path), "*");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sq
