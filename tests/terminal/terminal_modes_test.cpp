#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "terminal/terminal.h"
#include "terminal/terminal_rescue.h"
#include "tests/terminal/terminal_pty.h"

namespace sq {
namespace {

using testing::GlyphScreen;
using testing::Pty;
using testing::SameModes;
using testing::TerminalTest;

TEST_F(TerminalTest, FinishGivesTheModesBack) {
  for (const bool screen : {true, false}) {
    Pty pty(25, 80);
    const termios before = pty.Modes();
    auto terminal = Terminal::Open(pty.Slave(), screen ? pty.Slave() : -1, true);
    ASSERT_NE(terminal, nullptr);
    EXPECT_FALSE(SameModes(pty.Modes(), before)) << "raw mode while open";
    terminal->Show(GlyphScreen(), {true, CursorShape::Insert});
    terminal->Finish(GlyphScreen());
    terminal->Finish(GlyphScreen());
    EXPECT_TRUE(SameModes(pty.Modes(), before));
    const std::string out = pty.Drawn();
    if (screen) {
      const std::size_t enter = out.rfind("\x1b[?1049h");
      ASSERT_NE(enter, std::string::npos);
      EXPECT_NE(out.find("\x1b[?1049l", enter), std::string::npos) << "alternate screen left";
      EXPECT_NE(out.find("\x1b[2 q", enter), std::string::npos) << "cursor shape reset";
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

// A terminal the screen cannot be drawn on (unknown to terminfo, unable to place the cursor, or
// not named at all) is refused with everything left as it was and the cause named; keys alone
// can still be read from it.
TEST_F(TerminalTest, UnknownTerminalLeavesEverythingAsItWas) {
  struct Case {
    const char* term;  // nullptr: TERM unset
    std::string problem;
  };
  const std::string advice = "; set TERM to your terminal, e.g. xterm-256color";
  const Case cases[] = {
      {"dumb", "terminal type 'dumb' cannot place the cursor" + advice},
      {"lpr", "terminal type 'lpr' cannot place the cursor" + advice},  // a hard-copy terminal
      {"no-such-terminal-anywhere",
       "terminal type 'no-such-terminal-anywhere' is not known to terminfo" + advice},
      {"bad\x1b[2Jtype", "terminal type 'bad?[2Jtype' is not known to terminfo" + advice},
      {"", "TERM is not set" + advice},
      {nullptr, "TERM is not set" + advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
    if (c.term != nullptr) {
      ::setenv("TERM", c.term, 1);
    } else {
      ::unsetenv("TERM");
    }
    Pty pty(25, 80);
    const termios before = pty.Modes();
    std::string problem = "left over";
    EXPECT_EQ(Terminal::Open(pty.Slave(), pty.Slave(), true, &problem), nullptr);
    EXPECT_EQ(problem, c.problem);
    EXPECT_TRUE(SameModes(pty.Modes(), before));
    EXPECT_EQ(pty.Drawn(), "");

    auto keys = Terminal::Open(pty.Slave(), -1, true, &problem);
    ASSERT_NE(keys, nullptr) << "keys need no terminfo";
    EXPECT_EQ(problem, "");
    pty.Type("k");
    EXPECT_EQ(keys->Take(true), KeyEvent::Char('k'));
    keys->Finish(ScreenModel());
  }
  ::setenv("TERM", "xterm-256color", 1);
  std::string problem = "left over";
  auto terminal = Terminal::Open(-1, -1, false, &problem);
  EXPECT_NE(terminal, nullptr);
  EXPECT_EQ(problem, "");
}

TEST_F(TerminalTest, SignalsGiveTheTerminalBackBeforeTheyEndTheProcess) {
  for (const int signal :
       {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
        SIGPROF, SIGSYS, SIGTRAP, SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMAX}) {
    Pty pty(25, 80);
    const termios before = pty.Modes();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(signal, SIG_DFL);  // whatever a sanitizer put there
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
      if (!terminal) ::_exit(2);
      terminal->Show(GlyphScreen(), {true, CursorShape::Insert});
      std::raise(signal);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << "signal " << signal;
    const std::string out = pty.Drawn();
    const std::size_t drawn = out.find("¥");
    ASSERT_NE(drawn, std::string::npos);
    for (const char* restore : {"\x1b[2 q", "\x1b[?25h", "\x1b[m", "\x1b[?1049l"}) {
      EXPECT_NE(out.find(restore, drawn), std::string::npos) << "signal " << signal;
    }
  }
}

TEST_F(TerminalTest, ASignalTheCallerIgnoresStaysIgnored) {
  Pty pty(25, 80);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGUSR1, SIG_IGN);
    auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
    if (!terminal) ::_exit(2);
    std::raise(SIGUSR1);
    terminal->Finish(GlyphScreen());
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

// A child that has the terminal in its own process group (which a stop does stop: an orphaned
// one would not) and waits for one key; it ends with 0 when that key is 'q'. A check that fails
// part way leaves no child behind.
struct KeyChild {
  KeyChild(const Pty& pty, const std::function<void()>& before) {
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      before();
      auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
      if (!terminal) ::_exit(2);
      terminal->Show(GlyphScreen(), {});
      if (::write(ready[1], "d", 1) != 1) ::_exit(4);
      const auto key = terminal->Take(true);  // the stop and the going on come meanwhile
      terminal->Finish(GlyphScreen());
      ::_exit(key == KeyEvent::Char('q') ? 0 : 5);
    }
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) std::abort();
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~KeyChild() {
    if (reaped) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // Waits until the child stops or ends; its status.
  int Wait() {
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) != pid) std::abort();
    reaped = !WIFSTOPPED(status);
    return status;
  }
  pid_t pid = -1;
  bool reaped = false;
};

TEST_F(TerminalTest, AStopGivesTheTerminalBackAndGoingOnTakesItAgain) {
  struct Case {
    const char* what;
    std::function<void(const Pty&, pid_t)> stop;
  };
  const Case cases[] = {
      {"SIGTSTP sent from outside", [](const Pty&, pid_t child) { ::kill(child, SIGTSTP); }},
      {"the suspend key, Ctrl+Z", [](const Pty& pty, pid_t) { pty.Type("\x1a"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty(25, 80);
    const termios before = pty.Modes();
    KeyChild child(pty, [] {
      ::setpgid(0, 0);
      std::signal(SIGTSTP, SIG_DFL);
    });
    EXPECT_NE(pty.Drawn().find("\u00a5"), std::string::npos);
    const termios raw = pty.Modes();
    EXPECT_FALSE(SameModes(raw, before));

    c.stop(pty, child.pid);
    int status = child.Wait();
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_TRUE(SameModes(pty.Modes(), before)) << "the modes given back before the stop";
    EXPECT_NE(pty.Drawn().find("\x1b[?1049l"), std::string::npos) << "the alternate screen left";

    ::kill(child.pid, SIGCONT);
    // Drawn anew once it goes on: the full-screen mode entered again, every cell drawn.
    const std::string again = pty.ReadUntil("\u00a5");
    const std::size_t enter = again.find("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos) << "the alternate screen entered again";
    EXPECT_NE(again.find("\u00a5", enter), std::string::npos) << "the screen drawn again";
    EXPECT_TRUE(SameModes(pty.Modes(), raw)) << "the raw modes taken again";
    pty.Type("q");
    status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the key typed after the stop, Ctrl+Z no key";
  }
}

TEST_F(TerminalTest, CtrlZDoesNothingWhereTheProgramCannotBeStopped) {
  struct Case {
    const char* what;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"SIGTSTP ignored at the start",
       [] {
         ::setpgid(0, 0);
         std::signal(SIGTSTP, SIG_IGN);
       }},
      // A session of its own: nothing above it can bring it back, as under a shell without job
      // control.
      {"no job control above", [] { ::setsid(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty(25, 80);
    const termios before = pty.Modes();
    KeyChild child(pty, c.before);
    pty.Type("\x1a");
    pty.Type("q");
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "not stopped: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "Ctrl+Z no key, the next key taken";
    // The alternate screen left once, at the end: the terminal was never given back before.
    const std::string out = pty.Drawn();
    const std::size_t left = out.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(out.find("\x1b[?1049l", left + 1), std::string::npos);
    EXPECT_TRUE(SameModes(pty.Modes(), before));
  }
}

// A terminal that can no longer be written, or read, is lost: the run is to end, and once the
// terminal is given back as far as it can be (a terminal hung up takes nothing more) standard
// error says so, once.
TEST_F(TerminalTest, ALostTerminalEndsTheRunAndSaysSoOnceGivenBack) {
  for (const bool screen : {true, false}) {
    SCOPED_TRACE(screen ? "drawing" : "reading keys");
    Pty pty(25, 80);
    auto terminal = Terminal::Open(pty.Slave(), screen ? pty.Slave() : -1, true);
    ASSERT_NE(terminal, nullptr);
    pty.HangUp();
    if (screen) {
      terminal->Show(GlyphScreen(), {});
    } else {
      EXPECT_EQ(terminal->Take(true), KeyEvent::End());
    }
    EXPECT_TRUE(terminal->Lost());
    testing::StandardErrorCapture errors;
    terminal->Finish(GlyphScreen());
    terminal->Finish(GlyphScreen());
    EXPECT_EQ(errors.Taken(), "stridequillary: the terminal was lost: Input/output error\n");
  }
}

// Only a descriptor of the terminal that cannot take them fails to put its modes back: through
// another of the same terminal they come back all the same.
TEST_F(TerminalTest, ModesComeBackThroughAnyDescriptorOfTheTerminal) {
  Pty pty(25, 80);
  const termios before = pty.Modes();
  const int other = ::dup(pty.Slave());
  ASSERT_GE(other, 0);
  rescue::ForgetTerminal();
  rescue::SaveModes(other);
  rescue::SaveModes(pty.Slave());
  termios raw = before;
  ::cfmakeraw(&raw);
  ASSERT_TRUE(rescue::SetModes(pty.Slave(), raw));
  ::close(other);
  EXPECT_TRUE(rescue::RestoreModes());
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  rescue::ForgetTerminal();
}

// A library that ends the process with exit() while the program holds the terminal: the
// exit-time restore gives it back.
TEST_F(TerminalTest, AnExitFromALibraryGivesTheTerminalBack) {
  Pty pty(25, 80);
  const termios before = pty.Modes();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
    if (!terminal) ::_exit(2);
    terminal->Show(GlyphScreen(), {true, CursorShape::Insert});
    std::exit(7);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  const std::string out = pty.Drawn();
  const std::size_t drawn = out.find("¥");
  ASSERT_NE(drawn, std::string::npos);
  for (const char* restore : {"\x1b[2 q", "\x1b[?25h", "\x1b[?1049l"}) {
    EXPECT_NE(out.find(restore, drawn), std::string::npos) << restore;
  }
}

}  // namespace
}  // namespace sq
