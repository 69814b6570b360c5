// The terminals' modes as the program found them, for the rescue to put back: its part that
// needs no signal.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "terminal/terminal_rescue.h"

namespace sq::rescue {

namespace {

struct Remembered {
  struct Modes {
    int fd = -1;
    termios modes{};
    dev_t device = 0;  // the terminal itself, which two descriptors may share
  };
  std::array<Modes, 2> ttys{};
  int count = 0;
};

Remembered gModes;

}  // namespace

void SaveModes(int fd) {
  if (fd < 0 || ::isatty(fd) == 0 || SavedModes(fd) != nullptr) return;
  termios modes{};
  struct stat device {};
  if (::tcgetattr(fd, &modes) != 0 || ::fstat(fd, &device) != 0) return;
  gModes.ttys[gModes.count++] = {fd, modes, device.st_rdev};
}

const termios* SavedModes(int fd) {
  for (int i = 0; i < gModes.count; ++i) {
    if (gModes.ttys[i].fd == fd) return &gModes.ttys[i].modes;
  }
  return nullptr;
}

bool SetModes(int fd, const termios& modes) {
  int result = ::tcsetattr(fd, TCSANOW, &modes);
  while (result != 0 && errno == EINTR) result = ::tcsetattr(fd, TCSANOW, &modes);
  return result == 0;
}

bool RestoreModes() {
  // Through every descriptor remembered: a terminal is back once one of its own has taken them.
  std::array<bool, 2> set{};
  int error = 0;
  for (int i = 0; i < gModes.count; ++i) {
    set[i] = SetModes(gModes.ttys[i].fd, gModes.ttys[i].modes);
    if (!set[i]) error = errno;
  }
  for (int i = 0; i < gModes.count; ++i) {
    bool back = false;
    for (int j = 0; j < gModes.count; ++j) {
      back = back || (set[j] && gModes.ttys[j].device == gModes.ttys[i].device);
    }
    if (!back) {
      errno = error;
      return false;
    }
  }
  return true;
}

void ForgetModes() {
  gModes.count = 0;
}

}  // namespace sq::rescue
