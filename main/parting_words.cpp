#include "main/parting_words.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <string>

#include "console/write_all.h"

namespace sq::parting {

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handlers read the words through lock-free atomics");

// The signals whose default ends the process, and those of a crash.
constexpr int kEnding[] = {
    SIGTERM,   SIGHUP,    SIGINT,  SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
    SIGXCPU,   SIGVTALRM, SIGPROF, SIGABRT, SIGSYS,  SIGTRAP,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
};
constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

bool IsCrash(int signal) {
  return std::find(std::begin(kCrash), std::end(kCrash), signal) != std::end(kCrash);
}

std::array<std::string, 2> gWords;
std::atomic<int> gShown{0};
std::atomic<bool> gWritten{false};
std::array<bool, NSIG> gTaken{};
std::array<struct sigaction, NSIG> gPrevious{};

// The signals that end the process from outside; with the crash signals too when asked.
template <typename Each>
void ForEachSignal(Each each, bool crashes = true) {
  for (const int signal : kEnding) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
  if (crashes) {
    for (const int signal : kCrash) each(signal);
  }
}

// Writes the words once, then lets the signal take its course under the action it had. A fault
// of the program's own is not raised again: once the handler returns, the faulting instruction
// runs again and ends the process there.
void OnSignal(int signal, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  if (!gWritten.exchange(true)) Write(STDERR_FILENO);
  ::sigaction(signal, &gPrevious[static_cast<std::size_t>(signal)], nullptr);
  if (!IsCrash(signal) || info == nullptr || info->si_code <= 0) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

void Set(std::string_view words) {
  const int next = 1 - gShown.load();
  gWords[static_cast<std::size_t>(next)].assign(words);
  gShown.store(next);
}

std::string_view Words() {
  return gWords[static_cast<std::size_t>(gShown.load())];
}

bool Write(int fd) {
  const std::string_view words = Words();
  return words.empty() || WriteAll(fd, words);
}

bool Arm() {
  gWritten = false;
  bool armed = true;
  ForEachSignal([&armed](int signal) {
    const auto at = static_cast<std::size_t>(signal);
    if (gTaken[at] || ::sigaction(signal, nullptr, &gPrevious[at]) != 0) return;
    // A signal the caller chose to ignore (nohup, say) stays ignored.
    if (gPrevious[at].sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    if (::sigaction(signal, &action, nullptr) == 0) {
      gTaken[at] = true;
    } else {
      armed = false;
    }
  });
  if (!armed) {
    const int error = errno;
    Disarm();
    errno = error;
  }
  return armed;
}

void Disarm() {
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto at = static_cast<std::size_t>(signal);
    if (gTaken[at]) ::sigaction(signal, &gPrevious[at], nullptr);
    gTaken[at] = false;
  }
}

Held::Held() {
  sigset_t held;
  sigemptyset(&held);
  ForEachSignal([&held](int signal) { sigaddset(&held, signal); }, false);
  ::sigprocmask(SIG_BLOCK, &held, &before_);
}

Held::~Held() {
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace sq::parting
