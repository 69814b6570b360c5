#include "run/signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace sq::signals {

namespace {

static_assert(std::atomic<bool (*)()>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the handler reads what it calls through lock-free atomics");

constexpr Handled kTable[] = {
    {SIGTERM, Role::Ends},     {SIGHUP, Role::Ends},     {SIGINT, Role::Ends},
    {SIGQUIT, Role::Ends},     {SIGALRM, Role::Ends},    {SIGUSR1, Role::Ends},
    {SIGUSR2, Role::Ends},     {SIGXCPU, Role::Ends},    {SIGVTALRM, Role::Ends},
    {SIGPROF, Role::Ends},     {SIGSYS, Role::Ends},     {SIGTRAP, Role::Ends},
#ifdef SIGPWR
    {SIGPWR, Role::Ends},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Role::Ends},
#endif
// SIGIO is SIGPOLL where both are there, as on Linux.
#ifdef SIGPOLL
    {SIGPOLL, Role::Ends},
#endif
#if defined(SIGIO) && (!defined(SIGPOLL) || SIGIO != SIGPOLL)
    {SIGIO, Role::Ends},
#endif
#ifdef SIGLOST
    {SIGLOST, Role::Ends},
#endif
#ifdef SIGEMT
    {SIGEMT, Role::Ends},
#endif
    {SIGABRT, Role::Aborts},   {SIGSEGV, Role::Crashes}, {SIGBUS, Role::Crashes},
    {SIGFPE, Role::Crashes},   {SIGILL, Role::Crashes},  {SIGPIPE, Role::Ignored},
    {SIGXFSZ, Role::Ignored},  {SIGTSTP, Role::Stops},   {SIGCONT, Role::Continues},
    {SIGWINCH, Role::Resizes},
};

struct State {
  int armed = 0;  // the Arm calls not yet disarmed
  // Every signal whose action Arm changed, by number, with its role and the action it had.
  std::array<bool, NSIG> taken{};
  std::array<Role, NSIG> roles{};
  std::array<struct sigaction, NSIG> previous{};
  std::atomic<bool (*)()> giveBack{nullptr};
  std::atomic<bool (*)()> lastWords{nullptr};
  std::atomic<bool> wordsWritten{false};
};

State gState;

bool Valid(int signal) {
  return signal > 0 && signal < NSIG;
}

// Whether the signal was sent (kill, raise, abort) rather than made by a fault.
bool Sent(const siginfo_t* info) {
  return info == nullptr || info->si_code <= 0;
}

void Unblock(int signal) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// The one handler of the signals that end the run. Async-signal-safe: it calls what was
// registered (async-signal-safe too), sigaction, sigprocmask, getpid and raise only.
void OnEndingSignal(int signal, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  const struct sigaction& previous = gState.previous[static_cast<std::size_t>(signal)];
  // Handled although the caller ignores it, for the run's own abort or fault; one another
  // process sends is left ignored, as the caller asked.
  if (previous.sa_handler == SIG_IGN && Sent(info) && info != nullptr &&
      info->si_pid != ::getpid()) {
    errno = savedErrno;
    return;
  }
  if (bool (*giveBack)() = gState.giveBack.load()) giveBack();
  if (bool (*lastWords)() = gState.lastWords.load()) {
    if (!gState.wordsWritten.exchange(true)) lastWords();
  }
  ::sigaction(signal, &previous, nullptr);
  if (gState.roles[static_cast<std::size_t>(signal)] != Role::Crashes || Sent(info)) {
    Unblock(signal);
    ::raise(signal);
  }
  errno = savedErrno;
}

// Takes the signal over for its role, keeping the action it had; false when sigaction fails.
bool Take(int signal, Role role) {
  const auto at = static_cast<std::size_t>(signal);
  if (!Valid(signal) || gState.taken[at]) return true;
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) != 0) return false;
  struct sigaction action {};
  if (role == Role::Ignored) {
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
  } else {
    // A signal the caller chose to ignore (nohup, say) stays ignored.
    if (role == Role::Ends && previous.sa_handler == SIG_IGN) return true;
    action.sa_sigaction = OnEndingSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
  }
  gState.previous[at] = previous;
  gState.roles[at] = role;
  if (::sigaction(signal, &action, nullptr) != 0) return false;
  gState.taken[at] = true;
  return true;
}

void PutBack() {
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto at = static_cast<std::size_t>(signal);
    if (gState.taken[at]) ::sigaction(signal, &gState.previous[at], nullptr);
    gState.taken[at] = false;
  }
}

}  // namespace

std::span<const Handled> Table() {
  return kTable;
}

Role RoleOf(int signal) {
  for (const Handled& handled : kTable) {
    if (handled.signal == signal) return handled.role;
  }
  return Role::Ends;
}

bool Arm() {
  if (gState.armed++ > 0) return true;
  gState.wordsWritten = false;
  bool armed = true;
  for (const Role role : {Role::Ends, Role::Aborts, Role::Crashes, Role::Ignored}) {
    ForEach(role, [&armed, role](int signal) { armed = Take(signal, role) && armed; });
  }
  if (armed) return true;
  const int error = errno;
  PutBack();
  gState.armed = 0;
  errno = error;
  return false;
}

void Disarm() {
  if (gState.armed == 0 || --gState.armed > 0) return;
  PutBack();
}

void IgnoreFailedWrites() {
  ForEach(Role::Ignored, [](int signal) { ::signal(signal, SIG_IGN); });
}

void SetGiveBack(bool (*giveBack)()) {
  gState.giveBack = giveBack;
}

void SetLastWords(bool (*write)()) {
  gState.lastWords = write;
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const Role role : {Role::Ends, Role::Aborts}) {
    ForEach(role, [&held](int signal) { sigaddset(&held, signal); });
  }
  ::sigprocmask(SIG_BLOCK, &held, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace sq::signals
