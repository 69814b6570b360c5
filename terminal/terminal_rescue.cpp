#include "terminal/terminal_rescue.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "run/signals.h"
#include "run/write_all.h"

namespace sq::rescue {

namespace {

// A fixed-size text the signal handlers can write without allocating.
struct FixedText {
  char bytes[192] = {};
  std::size_t length = 0;
  void Set(std::string_view text) {
    length = std::min(text.size(), sizeof bytes);
    if (length > 0) std::memcpy(bytes, text.data(), length);
  }
  std::string_view View() const { return {bytes, length}; }
};

struct State {
  int outputFd = -1;
  FixedText leave;   // attributes off, alternate screen left
  FixedText cursor;  // the normal cursor
  FixedText shape;   // the terminal's own cursor shape
  volatile sig_atomic_t cursorChanged = 0;
  volatile sig_atomic_t shapeChanged = 0;
  volatile sig_atomic_t wakeFd = -1;
  volatile sig_atomic_t drawing = 0;
  volatile sig_atomic_t stopPending = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  // Whether the terminal is held: the handlers and the exit-time restore give it back.
  volatile sig_atomic_t held = 0;
  bool exitRestoreRegistered = false;
  bool endingArmed = false;  // the one handler of the signals that end the run gives it back
  bool stopCaught = false;
  // Every signal whose action the terminal changes itself (a stop, going on, a resize), by
  // number, with the action it had; the signals that end the run are the one handler's.
  std::array<bool, NSIG> touched{};
  std::array<struct sigaction, NSIG> previous{};
};

State gState;

bool Valid(int signal) {
  return signal > 0 && signal < NSIG;
}

bool Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  return ::sigaction(signal, &action, nullptr) == 0;
}

// Tells the key reader; a full pipe already holds a wake-up.
void Wake() {
  const int fd = gState.wakeFd;
  const char byte = 'w';
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
  }
}

void Unblock(int signal) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// Gives the terminal back and stops; once the process goes on, the key reader takes the
// terminal again and draws the screen anew, outside the handler.
void OnStop(int) {
  const int savedErrno = errno;
  if (gState.drawing) {
    gState.stopPending = 1;  // EndDrawing stops once the screen is whole
    errno = savedErrno;
    return;
  }
  GiveBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, nullptr);
  ::raise(SIGTSTP);
  Unblock(SIGTSTP);  // the stop takes place here, until SIGCONT
  Install(SIGTSTP, OnStop);
  gState.continued = 1;
  Wake();
  errno = savedErrno;
}

// After any stop, SIGSTOP included, the terminal may have been changed by whoever had it.
void OnContinue(int) {
  const int savedErrno = errno;
  gState.continued = 1;
  Wake();
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  gState.resized = 1;
  Wake();
  errno = savedErrno;
}

// The terminal's own signals, each with its handler: with a screen, a resize too.
template <typename Each>
void ForEachOwn(bool resize, Each each) {
  using signals::Role;
  signals::ForEach(Role::Stops, [&each](int signal) { each(signal, OnStop); });
  signals::ForEach(Role::Continues, [&each](int signal) { each(signal, OnContinue); });
  if (resize) signals::ForEach(Role::Resizes, [&each](int signal) { each(signal, OnResize); });
}

bool TakeOwnSignals(bool resize) {
  gState.touched.fill(false);
  bool taken = true;
  ForEachOwn(resize, [&taken](int signal, void (*handler)(int)) {
    if (!Valid(signal) || gState.touched[signal]) return;
    if (::sigaction(signal, nullptr, &gState.previous[signal]) != 0) {
      taken = false;
      return;
    }
    gState.touched[signal] = true;
    // A stop the caller chose to ignore stays ignored: the program then cannot be stopped.
    if (signals::RoleOf(signal) == signals::Role::Stops) {
      gState.stopCaught = gState.previous[signal].sa_handler != SIG_IGN;
      if (!gState.stopCaught) return;
    }
    taken = Install(signal, handler) && taken;
  });
  return taken;
}

// Gives the terminal back when a library ends the process with exit() while it is held.
void RestoreAtExit() {
  if (gState.held) GiveBack();
}

}  // namespace

void ForgetTerminal() {
  ForgetModes();
  gState.held = 0;
  gState.stopCaught = false;
  gState.wakeFd = -1;
  gState.outputFd = -1;
  gState.leave.Set({});
  gState.cursor.Set({});
  gState.shape.Set({});
  gState.cursorChanged = 0;
  gState.shapeChanged = 0;
  gState.drawing = 0;
  gState.stopPending = 0;
  gState.resized = 0;
  gState.continued = 0;
}

void SetOutput(int fd, std::string_view leave, std::string_view cursor, std::string_view shape) {
  gState.outputFd = fd;
  gState.leave.Set(leave);
  gState.cursor.Set(cursor);
  gState.shape.Set(shape);
}

void MarkCursorChanged() {
  gState.cursorChanged = 1;
}
void MarkShapeChanged() {
  gState.shapeChanged = 1;
}

bool Arm(int wakeFd, bool resize) {
  // Registered once for the process; it does nothing while no terminal is held.
  if (!gState.exitRestoreRegistered) {
    if (std::atexit(RestoreAtExit) != 0) {
      errno = ENOMEM;
      return false;
    }
    gState.exitRestoreRegistered = true;
  }
  gState.wakeFd = wakeFd;
  gState.held = 1;
  if (!signals::Arm()) {
    const int error = errno;
    gState.held = 0;
    errno = error;
    return false;
  }
  gState.endingArmed = true;
  signals::SetGiveBack(GiveBack);
  if (TakeOwnSignals(resize)) return true;
  const int error = errno;
  Disarm();
  errno = error;
  return false;
}

void Disarm() {
  if (gState.endingArmed) {
    signals::SetGiveBack(nullptr);
    signals::Disarm();
    gState.endingArmed = false;
  }
  gState.held = 0;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gState.touched[signal]) ::sigaction(signal, &gState.previous[signal], nullptr);
  }
  gState.touched.fill(false);
}

bool GiveBack() {
  const bool left = LeaveScreen();
  return RestoreModes() && left;
}

bool LeaveScreen() {
  if (gState.outputFd >= 0) {
    // One write: the terminal gets all of it or, lost, none.
    char text[3 * sizeof(FixedText::bytes)];
    std::size_t length = 0;
    const auto add = [&text, &length](std::string_view piece) {
      std::memcpy(text + length, piece.data(), piece.size());
      length += piece.size();
    };
    if (gState.shapeChanged) add(gState.shape.View());
    if (gState.cursorChanged) add(gState.cursor.View());
    add(gState.leave.View());
    return WriteAll(gState.outputFd, {text, length});
  }
  return true;
}

bool StopCaught() {
  return gState.stopCaught;
}

void BeginDrawing() {
  gState.drawing = 1;
}

void EndDrawing() {
  gState.drawing = 0;
  if (gState.stopPending) {
    gState.stopPending = 0;
    ::raise(SIGTSTP);
  }
}

bool WakeUpsPending() {
  return gState.resized != 0 || gState.continued != 0;
}

WakeUps TakeWakeUps() {
  // Cleared before they are acted on: a signal that comes meanwhile is reported again.
  WakeUps taken;
  if (gState.resized) {
    gState.resized = 0;
    taken.resized = true;
  }
  if (gState.continued) {
    gState.continued = 0;
    taken.continued = true;
  }
  return taken;
}

}  // namespace sq::rescue
