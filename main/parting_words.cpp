#include "main/parting_words.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <string>

#include "run/write_all.h"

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

constexpr int kRescueFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

std::array<std::string, 2> gWords;
std::vector<RescuePlace> gRescue;
bool gStandardErrorGone = false;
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
  if (!gWritten.exchange(true)) Deliver();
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

void SetRescue(std::vector<RescuePlace> places, bool standardErrorGone) {
  gRescue = std::move(places);
  gStandardErrorGone = standardErrorGone;
}

namespace {

// The words written into a new file at the place; a file they went into only in part is taken
// away again.
bool WriteRescue(const RescuePlace& place) {
  for (const std::string& folder : place.folders) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  int fd = -1;
  while ((fd = ::open(place.file.c_str(), kRescueFlags, 0600)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return false;
  const bool written = Write(fd) && ::fsync(fd) == 0;
  if (::close(fd) != 0 && errno != EINTR) {
    ::unlink(place.file.c_str());
    return false;
  }
  if (!written) ::unlink(place.file.c_str());
  return written;
}

}  // namespace

bool Deliver(const char** rescuedIn) {
  if (rescuedIn != nullptr) *rescuedIn = nullptr;
  if (Words().empty()) return true;
  if (!gStandardErrorGone && Write(STDERR_FILENO)) return true;
  for (const RescuePlace& place : gRescue) {
    if (WriteRescue(place)) {
      if (rescuedIn != nullptr) *rescuedIn = place.file.c_str();
      return true;
    }
  }
  return false;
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
