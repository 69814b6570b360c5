#include "main/parting_words.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace sq::parting {
namespace {

struct Ending {
  std::string standardError;
  int status;  // as waitpid gives it
};

// Runs the body in a child process whose standard error is kept, until the child ends.
Ending InChild(const std::function<void()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {"no pipe", -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    body();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Ending ending{{}, -1};
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    ending.standardError.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  ::waitpid(pid, &ending.status, 0);
  return ending;
}

bool EndedBy(const Ending& ending, int signal) {
  return WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == signal;
}

TEST(PartingWords, ASignalWritesTheLatestWordsAndStillEndsTheProcess) {
  const Ending ending = InChild([] {
    Set("the first words\n");
    Arm();
    Set("rows not written\n1,2026-05-01T19:30:12,Night Pacer\r\n");
    ::raise(SIGTERM);
  });
  EXPECT_EQ(ending.standardError, "rows not written\n1,2026-05-01T19:30:12,Night Pacer\r\n");
  EXPECT_TRUE(EndedBy(ending, SIGTERM)) << ending.status;
}

// A crash signal sent from outside is no fault of the program's own: it too ends the process,
// after the words, rather than returning to code that never faulted.
TEST(PartingWords, ACrashSignalSentFromOutsideEndsTheProcessWithTheWords) {
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    const Ending ending = InChild([signal] {
      // The signal's own action under the handler, not a sanitizer's, which would report it.
      ::signal(signal, SIG_DFL);
      Arm();
      Set("rows not written\n");
      ::kill(::getpid(), signal);
      ::_exit(7);
    });
    EXPECT_EQ(ending.standardError, "rows not written\n") << ::sigabbrev_np(signal);
    EXPECT_TRUE(EndedBy(ending, signal)) << ::sigabbrev_np(signal) << " " << ending.status;
  }
}

// A signal that comes while the words are being brought up to date waits for them.
TEST(PartingWords, ASignalWhileHeldIsHandledWithTheWordsAfterIt) {
  const Ending ending = InChild([] {
    Set("two rows wait\n");
    Arm();
    {
      const Held held;
      ::raise(SIGTERM);
      Set("one row waits\n");
    }
    ::_exit(7);
  });
  EXPECT_EQ(ending.standardError, "one row waits\n");
  EXPECT_TRUE(EndedBy(ending, SIGTERM)) << ending.status;
}

// A handler installed later over the same signal (the terminal's, which gives the terminal
// back) runs first and hands the signal on.
TEST(PartingWords, AHandlerInstalledAfterThemRunsFirstAndHandsOn) {
  static struct sigaction before {};
  const Ending ending = InChild([] {
    Set("the words\n");
    Arm();
    struct sigaction later {};
    later.sa_handler = [](int signal) {
      const char text[] = "terminal back\n";
      if (::write(STDERR_FILENO, text, sizeof text - 1) < 0) {
      }
      ::sigaction(signal, &before, nullptr);
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, signal);
      ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
      ::raise(signal);
    };
    sigfillset(&later.sa_mask);
    ::sigaction(SIGHUP, &later, &before);
    ::raise(SIGHUP);
  });
  EXPECT_EQ(ending.standardError, "terminal back\nthe words\n");
  EXPECT_TRUE(EndedBy(ending, SIGHUP)) << ending.status;
}

// Standard error that takes nothing more (its reader gone), or that was closed at start: the
// words go to the first rescue place that takes them, a file made new with mode 0600 after its
// folders; a file there already, a link, or a folder that cannot be made passes the place over.
TEST(PartingWords, WordsThatStandardErrorCannotTakeGoToAFileOfTheirOwn) {
  char pattern[] = "/tmp/sq-parting.XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string taken = folder + "/taken.csv";
  std::ofstream(taken) << "kept";
  ASSERT_EQ(::symlink(taken.c_str(), (folder + "/link.csv").c_str()), 0);
  std::ofstream(folder + "/plain") << "a file";
  const std::vector<RescuePlace> places = {
      {{folder + "/plain", folder + "/plain/state"}, folder + "/plain/state/rows.csv"},
      {{}, taken},
      {{}, folder + "/link.csv"},
      {{folder + "/state", folder + "/state/stridequillary"},
       folder + "/state/stridequillary/rows.csv"},
      {{}, folder + "/last.csv"},
  };
  struct Case {
    bool closedAtStart;
    bool signalled;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    const Ending ending = InChild([&places, c] {
      ::signal(SIGPIPE, SIG_IGN);
      int gone[2];
      if (c.closedAtStart || ::pipe(gone) != 0 || ::dup2(gone[1], STDERR_FILENO) < 0) {
        if (!c.closedAtStart) ::_exit(3);
      } else {
        ::close(gone[0]);
      }
      SetRescue(places, c.closedAtStart);
      Arm();
      Set("stridequillary: 1 horse not written\nrace\r\n1\r\n");
      if (c.signalled) ::raise(SIGTERM);
      const char* file = nullptr;
      ::_exit(Deliver(&file) && file != nullptr ? 0 : 4);
    });
    const std::string rows = folder + "/state/stridequillary/rows.csv";
    std::ifstream read(rows);
    const std::string got((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "stridequillary: 1 horse not written\nrace\r\n1\r\n");
    struct stat info {};
    EXPECT_EQ(::stat(rows.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    if (c.signalled) {
      EXPECT_TRUE(EndedBy(ending, SIGTERM)) << ending.status;
    } else {
      EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0) << ending.status;
    }
    std::ifstream kept(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    EXPECT_FALSE(std::filesystem::exists(folder + "/last.csv"));
    std::filesystem::remove(rows);
  }
  // Standard error that takes them: no file.
  const Ending told = InChild([&places] {
    SetRescue(places, false);
    Set("the words\n");
    ::_exit(Deliver() ? 0 : 4);
  });
  EXPECT_EQ(told.standardError, "the words\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/state/stridequillary/rows.csv"));
  std::filesystem::remove_all(folder);
}

TEST(PartingWords, ASignalIgnoredStaysIgnoredAndDisarmingPutsTheActionsBack) {
  const Ending ignored = InChild([] {
    ::signal(SIGHUP, SIG_IGN);
    Set("the words\n");
    Arm();
    ::raise(SIGHUP);
    ::_exit(7);
  });
  EXPECT_EQ(ignored.standardError, "");
  EXPECT_TRUE(WIFEXITED(ignored.status) && WEXITSTATUS(ignored.status) == 7) << ignored.status;

  const Ending disarmed = InChild([] {
    Set("the words\n");
    Arm();
    Disarm();
    ::raise(SIGTERM);
  });
  EXPECT_EQ(disarmed.standardError, "");
  EXPECT_TRUE(EndedBy(disarmed, SIGTERM)) << disarmed.status;
}

}  // namespace
}  // namespace sq::parting
