#include "terminal/terminal_rescue.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "run/write_all.h"

namespace sq::rescue {

namespace {

// What a handled signal does.
enum class Role {
  Ends,      // its default ends the process: the terminal is given back first (where the
             // caller ignores it, it stays ignored)
  Crash,     // a fault of the program itself: handled even where the caller ignored it, since
             // it ends the process all the same
  Stop,      // the terminal is given back, the process stops, and takes it again later
  Continue,  // the process goes on after any stop
  Resize,    // the window has a new size (only with a screen)
};

struct Handled {
  int signal;
  Role role;
};

// Every signal whose action the terminal changes, and all are put back as they were at the end;
// the real-time signals, which end the process too, come on top.
constexpr Handled kHandled[] = {
    {SIGTERM, Role::Ends},     {SIGHUP, Role::Ends},     {SIGINT, Role::Ends},
    {SIGQUIT, Role::Ends},     {SIGALRM, Role::Ends},    {SIGUSR1, Role::Ends},
    {SIGUSR2, Role::Ends},     {SIGPIPE, Role::Ends},    {SIGXCPU, Role::Ends},
    {SIGXFSZ, Role::Ends},     {SIGVTALRM, Role::Ends},  {SIGPROF, Role::Ends},
    {SIGSYS, Role::Ends},      {SIGTRAP, Role::Ends},
#ifdef SIGPWR
    {SIGPWR, Role::Ends},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Role::Ends},
#endif
#ifdef SIGIO
    {SIGIO, Role::Ends},
#elif defined(SIGPOLL)
    {SIGPOLL, Role::Ends},
#endif
#ifdef SIGLOST
    {SIGLOST, Role::Ends},
#endif
#ifdef SIGEMT
    {SIGEMT, Role::Ends},
#endif
    {SIGSEGV, Role::Crash},    {SIGBUS, Role::Crash},    {SIGFPE, Role::Crash},
    {SIGILL, Role::Crash},     {SIGABRT, Role::Crash},   {SIGTSTP, Role::Stop},
    {SIGCONT, Role::Continue}, {SIGWINCH, Role::Resize},
};

template <typename Each>
void ForEachHandled(Each each) {
  for (const Handled& handled : kHandled) each(handled.signal, handled.role);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal, Role::Ends);
}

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
  bool stopCaught = false;
  // Every signal whose action the terminal changes, by number, with the action it had.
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

bool InstallWithInfo(int signal, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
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

// Gives the terminal back and the signal the action it had; raised again, it then takes its
// course as if nothing had caught it. Async-signal-safe: write, tcsetattr, sigaction,
// sigprocmask and raise only.
void GiveBackFor(int signal, bool raiseAgain) {
  const int savedErrno = errno;
  GiveBack();
  if (Valid(signal)) ::sigaction(signal, &gState.previous[signal], nullptr);
  if (raiseAgain) {
    Unblock(signal);
    ::raise(signal);
  }
  errno = savedErrno;
}

void OnEndingSignal(int signal) {
  GiveBackFor(signal, true);
}

// A fault of the program's own is not raised again: once the handler returns the faulting
// instruction runs again and takes its course there, so that a core dump shows where it
// happened. A crash signal sent or raised (abort) is raised again.
void OnCrash(int signal, siginfo_t* info, void* /*context*/) {
  GiveBackFor(signal, info == nullptr || info->si_code <= 0);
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

bool SaveActions() {
  gState.touched.fill(false);
  bool saved = true;
  ForEachHandled([&saved](int signal, Role) {
    if (!Valid(signal) || gState.touched[signal]) return;
    if (::sigaction(signal, nullptr, &gState.previous[signal]) == 0) {
      gState.touched[signal] = true;
    } else {
      saved = false;
    }
  });
  return saved;
}

bool InstallHandlers(bool resize) {
  bool installed = true;
  ForEachHandled([&installed, resize](int signal, Role role) {
    switch (role) {
      case Role::Ends:
        // A signal the caller chose to ignore (nohup, say) stays ignored.
        if (!PreviouslyIgnored(signal)) installed = Install(signal, OnEndingSignal) && installed;
        break;
      case Role::Crash:
        installed = InstallWithInfo(signal, OnCrash) && installed;
        break;
      case Role::Stop:
        gState.stopCaught = !PreviouslyIgnored(signal);
        if (gState.stopCaught) installed = Install(signal, OnStop) && installed;
        break;
      case Role::Continue:
        installed = Install(signal, OnContinue) && installed;
        break;
      case Role::Resize:
        if (resize) installed = Install(signal, OnResize) && installed;
        break;
    }
  });
  return installed;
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
  if (SaveActions() && InstallHandlers(resize)) return true;
  const int error = errno;
  Disarm();
  errno = error;
  return false;
}

void Disarm() {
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
