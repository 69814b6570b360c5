#include "console/terminal_rescue.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "console/write_all.h"

namespace sq::rescue {

namespace {

// Signals after which the terminal is given back before the process goes on to its end.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every signal whose action the terminal changes (ncurses itself takes SIGTSTP and others),
// put back as it was at the end.
constexpr int kTouchedSignals[] = {SIGTERM, SIGHUP, SIGINT,  SIGSEGV,  SIGBUS,
                                   SIGFPE,  SIGILL, SIGABRT, SIGWINCH, SIGTSTP};
constexpr std::size_t kTouchedCount = std::size(kTouchedSignals);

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
  struct Modes {
    int fd = -1;
    termios modes{};
  };
  std::array<Modes, 2> ttys{};
  int ttyCount = 0;
  int outputFd = -1;
  FixedText leave;   // attributes off, alternate screen left
  FixedText cursor;  // the normal cursor
  FixedText shape;   // the terminal's own cursor shape
  volatile sig_atomic_t cursorChanged = 0;
  volatile sig_atomic_t shapeChanged = 0;
  volatile sig_atomic_t wakeFd = -1;
  std::array<struct sigaction, kTouchedCount> previous{};
};

State gState;

void RestorePreviousAction(int signal) {
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    if (kTouchedSignals[i] == signal) ::sigaction(signal, &gState.previous[i], nullptr);
  }
}

// Gives the terminal back, then lets the signal take its course as if nothing had caught it.
// Async-signal-safe: write, tcsetattr, sigaction, sigprocmask and raise only.
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (gState.outputFd >= 0) {
    if (gState.shapeChanged) WriteAll(gState.outputFd, gState.shape.View());
    if (gState.cursorChanged) WriteAll(gState.outputFd, gState.cursor.View());
    WriteAll(gState.outputFd, gState.leave.View());
  }
  RestoreModes();
  RestorePreviousAction(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

// A resize only wakes the key reader, which redraws outside the handler.
void OnResize(int) {
  const int savedErrno = errno;
  const int fd = gState.wakeFd;
  const char byte = 'r';
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

bool PreviouslyIgnored(int signal) {
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    if (kTouchedSignals[i] == signal) return gState.previous[i].sa_handler == SIG_IGN;
  }
  return false;
}

}  // namespace

void Reset() {
  gState.ttyCount = 0;
  gState.outputFd = -1;
  gState.leave.Set({});
  gState.cursor.Set({});
  gState.shape.Set({});
  gState.cursorChanged = 0;
  gState.shapeChanged = 0;
}

void SaveModes(int fd) {
  if (fd < 0 || ::isatty(fd) == 0 || SavedModes(fd) != nullptr) return;
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) return;
  gState.ttys[gState.ttyCount++] = {fd, modes};
}

const termios* SavedModes(int fd) {
  for (int i = 0; i < gState.ttyCount; ++i) {
    if (gState.ttys[i].fd == fd) return &gState.ttys[i].modes;
  }
  return nullptr;
}

void RestoreModes() {
  for (int i = 0; i < gState.ttyCount; ++i) {
    ::tcsetattr(gState.ttys[i].fd, TCSANOW, &gState.ttys[i].modes);
  }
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

void SaveActions() {
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    ::sigaction(kTouchedSignals[i], nullptr, &gState.previous[i]);
  }
}

void RestoreActions() {
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    ::sigaction(kTouchedSignals[i], &gState.previous[i], nullptr);
  }
}

void InstallHandlers(int wakeFd, bool resize) {
  gState.wakeFd = wakeFd;
  // A signal the caller chose to ignore (nohup, say) stays ignored.
  for (int signal : kEndSignals) {
    if (!PreviouslyIgnored(signal)) Install(signal, OnEndingSignal);
  }
  for (int signal : kCrashSignals) Install(signal, OnEndingSignal);
  if (resize) Install(SIGWINCH, OnResize);
}

void Clear() {
  gState.wakeFd = -1;
  gState.outputFd = -1;
  gState.ttyCount = 0;
}

}  // namespace sq::rescue
