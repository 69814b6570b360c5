#include "terminal/terminal_rescue.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "console/write_all.h"

namespace sq::rescue {

namespace {

// Signals whose default action ends the process, besides the crash signals below and the
// real-time signals. Where the caller ignores one, it stays ignored.
constexpr int kEndSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,   SIGALRM, SIGUSR1, SIGUSR2,
    SIGPIPE,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#elif defined(SIGPOLL)
    SIGPOLL,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};
// Faults of the program itself: handled even where the caller ignored them, since they end the
// process all the same.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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
  volatile sig_atomic_t drawing = 0;
  volatile sig_atomic_t stopPending = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  bool stopCaught = false;
  // Every signal whose action the terminal changes, by number, with the action it had.
  std::array<bool, NSIG> touched{};
  std::array<struct sigaction, NSIG> previous{};
};

State gState;

bool Valid(int signal) {
  return signal > 0 && signal < NSIG;
}

// The signals whose action the terminal changes: ncurses itself takes SIGTSTP, SIGINT,
// SIGTERM and SIGWINCH, and all are put back as they were at the end.
template <typename Each>
void ForEachTouched(Each each) {
  for (int signal : kEndSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
  for (int signal : kCrashSignals) each(signal);
  for (int signal : {SIGWINCH, SIGTSTP, SIGCONT}) each(signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

// Writes what leaves the screen and puts the modes back. Async-signal-safe.
void GiveBack() {
  if (gState.outputFd >= 0) {
    if (gState.shapeChanged) WriteAll(gState.outputFd, gState.shape.View());
    if (gState.cursorChanged) WriteAll(gState.outputFd, gState.cursor.View());
    WriteAll(gState.outputFd, gState.leave.View());
  }
  RestoreModes();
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

// Gives the terminal back, then lets the signal take its course as if nothing had caught it.
// Async-signal-safe: write, tcsetattr, sigaction, sigprocmask and raise only.
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  GiveBack();
  if (Valid(signal)) ::sigaction(signal, &gState.previous[signal], nullptr);
  Unblock(signal);
  ::raise(signal);
  errno = savedErrno;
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

bool PreviouslyIgnored(int signal) {
  return Valid(signal) && gState.touched[signal] && gState.previous[signal].sa_handler == SIG_IGN;
}

}  // namespace

void Reset() {
  gState.stopCaught = false;
  gState.ttyCount = 0;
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
  gState.touched.fill(false);
  ForEachTouched([](int signal) {
    if (!Valid(signal) || gState.touched[signal]) return;
    if (::sigaction(signal, nullptr, &gState.previous[signal]) == 0) gState.touched[signal] = true;
  });
}

void RestoreActions() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gState.touched[signal]) ::sigaction(signal, &gState.previous[signal], nullptr);
  }
}

void InstallHandlers(int wakeFd, bool resize) {
  gState.wakeFd = wakeFd;
  // A signal the caller chose to ignore (nohup, say) stays ignored.
  auto ending = [](int signal) {
    if (!PreviouslyIgnored(signal)) Install(signal, OnEndingSignal);
  };
  for (int signal : kEndSignals) ending(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) ending(signal);
  for (int signal : kCrashSignals) Install(signal, OnEndingSignal);
  gState.stopCaught = !PreviouslyIgnored(SIGTSTP);
  if (gState.stopCaught) Install(SIGTSTP, OnStop);
  Install(SIGCONT, OnContinue);
  if (resize) Install(SIGWINCH, OnResize);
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

void Clear() {
  gState.stopCaught = false;
  gState.wakeFd = -1;
  gState.outputFd = -1;
  gState.ttyCount = 0;
  gState.drawing = 0;
  gState.stopPending = 0;
}

}  // namespace sq::rescue
