#include "terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace sq {
namespace {

// A window that can be made too small at will.
class FakeWindow : public InputWindow {
 public:
  void Resized() override {}
  void Resumed() override {}
  bool Hidden() const override { return hidden; }
  bool hidden = false;
};

// A pseudo-terminal in raw mode, as the program has it: bytes written to the master are read
// on the slave as they come.
class RawPty {
 public:
  RawPty() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
    termios modes{};
    ::tcgetattr(slave_, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(slave_, TCSANOW, &modes);
  }
  ~RawPty() {
    CloseMaster();
    ::close(slave_);
  }
  int Slave() const { return slave_; }
  void Type(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) std::abort();
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Blocks until what was typed can be read on the slave (it is not read here).
  void AwaitTyped() const {
    pollfd ready{slave_, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
  }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(TerminalInput, EscapeDelayComesFromTheEnvironmentWhenItIsAWholeNumber) {
  using std::chrono::milliseconds;
  const struct {
    const char* setting;
    milliseconds delay;
  } cases[] = {
      {nullptr, milliseconds(25)},
      {"", milliseconds(25)},
      {"0", milliseconds(0)},
      {"100", milliseconds(100)},
      {"10000", milliseconds(10000)},
      {"10001", milliseconds(25)},
      {"-5", milliseconds(25)},
      {"abc", milliseconds(25)},
      {"12ms", milliseconds(25)},
      {" 50", milliseconds(25)},
      {"99999999999999999999999", milliseconds(25)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeDelay(c.setting), c.delay) << (c.setting ? c.setting : "(unset)");
  }
}

// The time the key reader is handed: it moves only when the test moves it.
class HandClock {
 public:
  TerminalInput::TimeSource Source() {
    return [this] { return now_; };
  }
  void Advance(std::chrono::milliseconds time) { now_ += time; }

 private:
  TerminalInput::Clock::time_point now_{};
};

// Every key that can be taken now, without waiting.
std::vector<KeyEvent> TakeAll(TerminalInput& input) {
  std::vector<KeyEvent> keys;
  while (auto key = input.Take(false)) keys.push_back(*key);
  return keys;
}

// An Esc, then the rest of a sequence after a while: within the escape delay the sequence is one
// key; once the delay has passed, the Esc is a key of its own and the rest is typed as it comes.
TEST(TerminalInput, AnEscWaitsTheEscapeDelayForTheRestOfItsSequence) {
  using std::chrono::milliseconds;
  const KeyEvent esc = KeyEvent::Char(27);
  const struct {
    const char* setting;
    milliseconds between;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"300", milliseconds(100), {KeyEvent::Scan(scan::kLeft)}},
      {nullptr, milliseconds(24), {KeyEvent::Scan(scan::kLeft)}},
      {nullptr, milliseconds(25), {esc, KeyEvent::Char('['), KeyEvent::Char('D')}},
      {"0", milliseconds(0), {esc, KeyEvent::Char('['), KeyEvent::Char('D')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + ", " +
                 std::to_string(c.between.count()) + " ms");
    if (c.setting) ::setenv("ESCDELAY", c.setting, 1);
    RawPty pty;
    FakeWindow window;
    HandClock clock;
    TerminalInput input(pty.Slave(), true, window, clock.Source());
    ::unsetenv("ESCDELAY");
    pty.Type("\x1b");
    pty.AwaitTyped();
    std::vector<KeyEvent> keys = TakeAll(input);
    clock.Advance(c.between);
    for (const KeyEvent& key : TakeAll(input)) keys.push_back(key);
    pty.Type("[D");
    pty.AwaitTyped();
    for (const KeyEvent& key : TakeAll(input)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
  }
}

// A wait for a key, with a lone Esc typed, ends with the Esc key once the escape delay is over:
// the wait wakes up for it. The clock moves 15 ms each time it is read, so that the delay
// (25 ms) is over by the time the wait would block.
TEST(TerminalInput, AWaitForAKeyEndsWithALoneEscOnceTheDelayIsOver) {
  RawPty pty;
  FakeWindow window;
  TerminalInput::Clock::time_point now{};
  TerminalInput input(pty.Slave(), true, window,
                      [&now] { return now += std::chrono::milliseconds(15); });
  pty.Type("\x1b");
  pty.AwaitTyped();
  EXPECT_EQ(input.Take(true), KeyEvent::Char(27));
}

TEST(TerminalInput, APasteIsReadOnlyAsFastAsItIsTaken) {
  RawPty pty;
  FakeWindow window;
  TerminalInput input(pty.Slave(), true, window);
  constexpr std::size_t kPaste = 256 * 1024;
  std::thread paste([&] { pty.Type(std::string(kPaste, 'p')); });
  std::size_t taken = 0;
  std::size_t mostQueued = 0;
  while (taken < kPaste) {
    const auto key = input.Take(true);
    ASSERT_EQ(key, KeyEvent::Char('p')) << "after " << taken << " keys";
    ++taken;
    mostQueued = std::max(mostQueued, input.QueuedKeys() + input.QueuedBytes());
  }
  paste.join();
  EXPECT_LE(mostQueued, TerminalInput::kReadSize) << "keys read ahead of the program";
  EXPECT_FALSE(input.KeyWaiting());
}

TEST(TerminalInput, CtrlCWhileTheScreenCannotBeSeenEndsTheRunOtherKeysWait) {
  RawPty pty;
  FakeWindow window;
  window.hidden = true;
  TerminalInput input(pty.Slave(), true, window);
  pty.Type("ab");
  pty.AwaitTyped();
  EXPECT_EQ(input.Take(false), std::nullopt);
  EXPECT_FALSE(input.Lost());
  window.hidden = false;
  EXPECT_EQ(input.Take(false), KeyEvent::Char('a'));

  window.hidden = true;
  pty.Type("c\x03");
  input.AwaitInput();  // returns once the run is to end
  EXPECT_TRUE(input.Lost());
  EXPECT_EQ(input.LostError(), 0) << "the user's own end: nothing to tell";
  EXPECT_EQ(input.Take(false), KeyEvent::End());
}

// Once the terminal has hung up, no wait waits (a hang-up in the middle of a wait is the tmux
// journey's: e2e.tmux.hangup).
TEST(TerminalInput, AHangUpEndsEveryWait) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "too small" : "in view");
    RawPty pty;
    FakeWindow window;
    window.hidden = hidden;
    TerminalInput input(pty.Slave(), true, window);
    pty.CloseMaster();
    input.Sleep(std::chrono::hours(1));
    EXPECT_TRUE(input.Lost());
    EXPECT_EQ(input.LostError(), EIO);
    EXPECT_EQ(input.Take(true), KeyEvent::End());
    input.AwaitInput();
  }
}

}  // namespace
}  // namespace sq
