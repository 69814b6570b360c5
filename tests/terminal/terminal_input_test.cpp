#include "terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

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

TEST(TerminalInput, ALongEscapeDelayKeepsASlowSequenceWhole) {
  ::setenv("ESCDELAY", "300", 1);
  RawPty pty;
  FakeWindow window;
  TerminalInput input(pty.Slave(), true, window);
  ::unsetenv("ESCDELAY");
  pty.Type("\x1b");
  std::thread rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the usual 25 ms
    pty.Type("[D");
  });
  EXPECT_EQ(input.Take(true), KeyEvent::Scan(scan::kLeft));
  rest.join();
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
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

TEST(TerminalInput, AHangUpEndsEveryWait) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "too small" : "in view");
    RawPty pty;
    FakeWindow window;
    window.hidden = hidden;
    TerminalInput input(pty.Slave(), true, window);
    std::thread hangUp([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pty.CloseMaster();
    });
    input.Sleep(std::chrono::hours(1));
    hangUp.join();
    EXPECT_TRUE(input.Lost());
    EXPECT_EQ(input.LostError(), EIO);
    EXPECT_EQ(input.Take(true), KeyEvent::End());
    input.AwaitInput();
  }
}

}  // namespace
}  // namespace sq
