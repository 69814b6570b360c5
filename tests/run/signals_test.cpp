#include "run/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "tests/run/child_ending.h"

namespace sq::signals {
namespace {

using child::EndedBy;
using child::Ending;
using child::InChild;
using child::WentOn;

void Say(const char* text) {
  if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
  }
}

// What the terminal and the session register, each saying that it ran.
const char* volatile gWords = "the words\n";
bool GiveBackSaid() {
  Say("terminal back\n");
  return true;
}
bool WordsSaid() {
  Say(gWords);
  return true;
}

// Armed as the program arms it: the terminal's give-back and the session's words registered.
void ArmAsTheRunDoes() {
  SetGiveBack(GiveBackSaid);
  SetLastWords(WordsSaid);
  ASSERT_TRUE(Arm());
}

// A signal sent by another process, once that process has ended.
void SentFromOutside(int signal) {
  const pid_t parent = ::getpid();
  const pid_t sender = ::fork();
  if (sender == 0) {
    ::kill(parent, signal);
    ::_exit(0);
  }
  while (::waitpid(sender, nullptr, 0) < 0 && errno == EINTR) {
  }
}

TEST(Signals, EachSignalHasTheRoleItsArrivalCallsFor) {
  struct Case {
    int signal;
    Role role;
  };
  const Case cases[] = {
      {SIGTERM, Role::Ends},    {SIGHUP, Role::Ends},       {SIGINT, Role::Ends},
      {SIGQUIT, Role::Ends},    {SIGALRM, Role::Ends},      {SIGUSR1, Role::Ends},
      {SIGUSR2, Role::Ends},    {SIGXCPU, Role::Ends},      {SIGVTALRM, Role::Ends},
      {SIGPROF, Role::Ends},    {SIGSYS, Role::Ends},       {SIGTRAP, Role::Ends},
      {SIGPWR, Role::Ends},     {SIGSTKFLT, Role::Ends},    {SIGPOLL, Role::Ends},
      {SIGRTMIN, Role::Ends},   {SIGRTMAX, Role::Ends},     {SIGABRT, Role::Aborts},
      {SIGSEGV, Role::Crashes}, {SIGBUS, Role::Crashes},    {SIGFPE, Role::Crashes},
      {SIGILL, Role::Crashes},  {SIGPIPE, Role::Ignored},   {SIGXFSZ, Role::Ignored},
      {SIGTSTP, Role::Stops},   {SIGCONT, Role::Continues}, {SIGWINCH, Role::Resizes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoleOf(c.signal), c.role) << ::sigabbrev_np(c.signal);
  }
  std::set<int> listed;
  for (const Handled& handled : Table()) {
    EXPECT_TRUE(listed.insert(handled.signal).second) << ::sigabbrev_np(handled.signal);
  }
}

// The one handler: the terminal first, then the words, then the signal takes its course and
// the process ends by it. A crash signal sent from outside is no fault of the program's own:
// it too ends the process, rather than returning to code that never faulted.
TEST(Signals, EverySignalThatEndsTheRunGivesTheTerminalBackThenWritesTheWords) {
  for (const Role role : {Role::Ends, Role::Aborts, Role::Crashes}) {
    ForEach(role, [](int signal) {
      const Ending ending = InChild([signal] {
        // The signal's own action under the handler, not a sanitizer's.
        ::signal(signal, SIG_DFL);
        ArmAsTheRunDoes();
        ::kill(::getpid(), signal);
      });
      EXPECT_EQ(ending.standardError, "terminal back\nthe words\n") << ::sigabbrev_np(signal);
      EXPECT_TRUE(EndedBy(ending, signal)) << ::sigabbrev_np(signal) << " " << ending.status;
    });
  }
}

// What the caller ignores, and what a failed write sends.
TEST(Signals, ACallersIgnoringIsKeptWhereTheRunCanGoOn) {
  enum class Arrival { Raised, SentByAnother, Aborted };
  struct Case {
    const char* name;
    int signal;
    bool ignoredBefore;
    Arrival arrival;
    bool ends;  // the terminal back, the words, and the process ended by the signal
  };
  const Case cases[] = {
      {"an ending signal the caller ignores", SIGHUP, true, Arrival::Raised, false},
      {"a reader gone", SIGPIPE, false, Arrival::Raised, false},
      {"a file past its limit", SIGXFSZ, false, Arrival::Raised, false},
      {"an abort sent where the caller ignores it", SIGABRT, true, Arrival::SentByAnother, false},
      {"the program's own abort where the caller ignores it", SIGABRT, true, Arrival::Aborted,
       true},
      {"a crash signal sent where the caller ignores it", SIGSEGV, true, Arrival::SentByAnother,
       false},
  };
  for (const Case& c : cases) {
    const Ending ending = InChild([&c] {
      ::signal(c.signal, c.ignoredBefore ? SIG_IGN : SIG_DFL);
      ArmAsTheRunDoes();
      switch (c.arrival) {
        case Arrival::Raised:
          ::raise(c.signal);
          break;
        case Arrival::SentByAnother:
          SentFromOutside(c.signal);
          break;
        case Arrival::Aborted:
          std::abort();
      }
    });
    if (c.ends) {
      EXPECT_EQ(ending.standardError, "terminal back\nthe words\n") << c.name;
      EXPECT_TRUE(EndedBy(ending, c.signal)) << c.name << " " << ending.status;
    } else {
      EXPECT_EQ(ending.standardError, "") << c.name;
      EXPECT_TRUE(WentOn(ending)) << c.name << " " << ending.status;
    }
  }
}

// A signal that comes while the words are being brought up to date waits for them.
TEST(Signals, ASignalWhileHeldIsHandledWithTheWordsAfterIt) {
  for (const int signal : {SIGTERM, SIGABRT, SIGRTMIN}) {
    const Ending ending = InChild([signal] {
      ::signal(signal, SIG_DFL);
      gWords = "two rows wait\n";
      ArmAsTheRunDoes();
      {
        const EndingSignalsHeld held;
        ::raise(signal);
        gWords = "one row waits\n";
      }
    });
    EXPECT_EQ(ending.standardError, "terminal back\none row waits\n") << ::sigabbrev_np(signal);
    EXPECT_TRUE(EndedBy(ending, signal)) << ::sigabbrev_np(signal) << " " << ending.status;
  }
}

// The terminal arms while the session has: the actions go back at the last Disarm alone.
TEST(Signals, ArmedTwiceTheHandlerStaysUntilTheLastDisarm) {
  const Ending stillArmed = InChild([] {
    ArmAsTheRunDoes();
    ASSERT_TRUE(Arm());
    Disarm();
    ::raise(SIGTERM);
  });
  EXPECT_EQ(stillArmed.standardError, "terminal back\nthe words\n");
  EXPECT_TRUE(EndedBy(stillArmed, SIGTERM)) << stillArmed.status;

  const Ending disarmed = InChild([] {
    ::signal(SIGPIPE, SIG_DFL);
    ArmAsTheRunDoes();
    Disarm();
    ::raise(SIGPIPE);
  });
  EXPECT_EQ(disarmed.standardError, "");
  EXPECT_TRUE(EndedBy(disarmed, SIGPIPE)) << disarmed.status;
}

}  // namespace
}  // namespace sq::signals
