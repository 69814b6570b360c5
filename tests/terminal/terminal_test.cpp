#include "terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/terminal_pty.h"

namespace sq {
namespace {

using testing::GlyphScreen;
using testing::Pty;
using testing::SameModes;
using testing::ScreenOf;
using testing::TerminalTest;

TEST_F(TerminalTest, ABusyPrinterWaitEndsAtTheBreakKeyAndKeepsTheOtherKeys) {
  for (const std::string_view breakKey : {"\x03", "\x1c"}) {
    SCOPED_TRACE(breakKey == "\x03" ? "Ctrl+C" : "the quit character");
    Pty pty(25, 80);
    auto terminal = Terminal::Open(pty.Slave(), -1, true);
    ASSERT_NE(terminal, nullptr);
    // Nothing typed: the whole time passes and the printer may be tried again.
    EXPECT_TRUE(terminal->AwaitWritable(-1, std::chrono::milliseconds(20)));
    pty.Type(std::string("a") + std::string(breakKey) + "b");
    pty.AwaitTyped();
    // Typed while the printer is busy: the break key gives the wait up at once.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(terminal->AwaitWritable(-1, std::chrono::seconds(20)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The other keys stay typed ahead, in order.
    EXPECT_EQ(terminal->Take(true), KeyEvent::Char('a'));
    EXPECT_EQ(terminal->Take(true), KeyEvent::Char('b'));
    EXPECT_TRUE(terminal->AwaitWritable(-1, std::chrono::milliseconds(1)));
    // A break key read along with a key already taken gives the next wait up too, and is gone.
    pty.Type("c" + std::string(breakKey));
    pty.AwaitTyped();
    EXPECT_EQ(terminal->Take(true), KeyEvent::Char('c'));
    EXPECT_FALSE(terminal->AwaitWritable(-1, std::chrono::seconds(20)));
    EXPECT_EQ(terminal->Take(false), std::nullopt);
    terminal->Finish(ScreenModel());
  }
}

TEST_F(TerminalTest, BytesTypedComeOutAsKeysWithOrWithoutTheScreen) {
  const auto C = [](int code) { return KeyEvent::Char(static_cast<std::uint8_t>(code)); };
  const auto S = [](int code) { return KeyEvent::Scan(static_cast<std::uint8_t>(code)); };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> keys;
  };
  const std::vector<Case> cases = {
      {"type-ahead in order", "ab\x1b[Bc", {C('a'), C('b'), S(80), C('c')}},
      {"a cursor key", "\x1b[A", {S(72)}},
      {"an F key in SS3 form", "\x1bOP", {S(59)}},
      {"alt with a letter", "\x1bx", {S(45)}},
      {"a lone Esc after the delay", "\x1b", {C(27)}},
      {"the quit character is the break key", "\x1c", {KeyEvent::BreakKey()}},
      {"Enter stays CR", "\r", {C(13)}},
      // Ctrl+Z is no key: it stops the program (terminal_modes_test.cpp).
      {"ctrl keys the line discipline would take", "\x03\x11\x13\x16", {C(3), C(17), C(19), C(22)}},
      {"DEL is Backspace", "\x7f", {C(8)}},
      {"UTF-8 taken by its code-page code", "\xc3\xa9\xc2\xa5", {C(130), C(157)}},
  };
  for (const bool screen : {true, false}) {
    Pty pty(25, 80);
    auto terminal = Terminal::Open(pty.Slave(), screen ? pty.Slave() : -1, true);
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->Interactive());
    EXPECT_EQ(terminal->Take(false), std::nullopt);
    for (const Case& c : cases) {
      pty.Type(c.bytes);
      for (const KeyEvent& key : c.keys) EXPECT_EQ(terminal->Take(true), key) << c.what;
    }
    pty.Type("xy");
    pty.AwaitTyped();
    terminal->DiscardQueued();
    EXPECT_EQ(terminal->Take(false), std::nullopt) << "typed before the discard";
    pty.Type("z");
    terminal->AwaitInput();
    EXPECT_EQ(terminal->Take(false), C('z'));
    terminal->Finish(ScreenModel());
  }
}

TEST_F(TerminalTest, ShowDrawsGlyphsAndThenOnlyWhatChanged) {
  Pty pty(25, 80);
  auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
  ASSERT_NE(terminal, nullptr);
  ScreenModel model = GlyphScreen();
  terminal->Show(model, {});
  const std::string first = pty.Drawn();
  for (const char* glyph : {"¥", "☺", "←", "⌂", "█"}) {
    EXPECT_NE(first.find(glyph), std::string::npos) << glyph;
  }
  EXPECT_NE(first.find("\x1b[44m"), std::string::npos) << "blue background";
  EXPECT_NE(first.find("\x1b[?25l"), std::string::npos) << "cursor hidden";

  model.MoveTo(12, 20);
  model.PutCode(130);
  terminal->Show(model, {});
  const std::string one = pty.Drawn();
  EXPECT_NE(one.find("é"), std::string::npos);
  // A move and the glyph, the colours already set: about ten bytes.
  EXPECT_LT(one.size(), 40u) << one;

  terminal->Show(model, {});
  EXPECT_EQ(pty.Drawn(), "") << "nothing changed";

  terminal->Show(model, {true, CursorShape::Insert});
  const std::string mark = pty.Drawn();
  EXPECT_NE(mark.find("\x1b[?25h"), std::string::npos) << "cursor shown";
  EXPECT_NE(mark.find("\x1b[1 q"), std::string::npos) << "insert shape";
  terminal->Show(model, {true, CursorShape::Overwrite});
  EXPECT_NE(pty.Drawn().find("\x1b[3 q"), std::string::npos) << "overwrite shape";
}

TEST_F(TerminalTest, TooSmallWindowHoldsKeysUntilItIsLargeEnough) {
  Pty pty(25, 50);
  auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
  ASSERT_NE(terminal, nullptr);
  terminal->Show(GlyphScreen(), {});
  pty.Drawn();

  pty.Resize(23, 80);
  pty.Type("a");
  pty.AwaitTyped();
  EXPECT_EQ(terminal->Take(false), std::nullopt);
  const std::string message = pty.Drawn();
  EXPECT_NE(message.find("This screen needs 40 x 24; the terminal is 80 x 23."), std::string::npos);
  EXPECT_NE(message.find("Ctrl+C ends the program."), std::string::npos);

  pty.Resize(25, 40);
  EXPECT_EQ(terminal->Take(false), KeyEvent::Char('a'));
  EXPECT_NE(pty.Drawn().find("¥"), std::string::npos) << "the screen drawn again";
}

// On 24 rows the screen is drawn whole but for one blank row, and the keys are not held: a
// change draws only itself, one row higher below the row left out; when the row left out gets
// text, another is left out and the rows between move to their new places.
TEST_F(TerminalTest, TwentyFourRowsShowTheScreenWithABlankRowLeftOut) {
  Pty pty(24, 80);
  auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
  ASSERT_NE(terminal, nullptr);
  std::vector<std::string> rows(25, "");
  rows[0] = "top row";
  rows[2] = "third row";
  rows[4] = "No.& Name >";
  rows[24] = "bottom row";
  ScreenModel model = ScreenOf(rows, 5);
  model.MoveTo(5, 12);
  const CursorMark mark{true, CursorShape::Overwrite};
  terminal->Show(model, mark);
  const std::string first = pty.Drawn();
  for (const char* text : {"top row", "third row", "No.& Name >", "bottom row"}) {
    EXPECT_NE(first.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(first.find("This screen needs"), std::string::npos);
  pty.Type("a");
  EXPECT_EQ(terminal->Take(true), KeyEvent::Char('a'));

  // Row 12, column 20, below the row left out (2): terminal row 11, column 40 (from 1).
  model.MoveTo(12, 20);
  model.PutCode('Q');
  model.MoveTo(5, 12);
  terminal->Show(model, mark);
  const std::string one = pty.Drawn();
  EXPECT_LT(one.size(), 50u) << one;
  EXPECT_NE(one.find("\x1b[11;40H"), std::string::npos) << one;

  model.MoveTo(2, 1);
  for (const char c : std::string("banner")) model.PutCode(static_cast<std::uint8_t>(c));
  model.MoveTo(5, 12);
  terminal->Show(model, mark);
  // Row 4 is left out now: row 3 moves down to its own place, rows 5 on stay where they are.
  const std::string moved = pty.Drawn();
  for (const char* text : {"banner", "third row"}) {
    EXPECT_NE(moved.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(moved.find("bottom row"), std::string::npos) << moved;

  // A new screen leaves out its own first blank row, not the one the screen before left out:
  // row 1 here, though row 4 is blank too, so row 2 stands on the terminal's first row.
  model.Clear();
  model.MoveTo(2, 1);
  for (const char c : std::string("second")) model.PutCode(static_cast<std::uint8_t>(c));
  model.MoveTo(5, 12);
  terminal->Show(model, mark);
  const std::string next = pty.Drawn();
  EXPECT_NE(next.find("\x1b[1;21Hsecond"), std::string::npos) << next;
  terminal->Finish(model);
}

TEST_F(TerminalTest, PauseHoldsWhileTheWindowIsTooSmall) {
  Pty pty(25, 50);
  auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
  ASSERT_NE(terminal, nullptr);
  terminal->Show(GlyphScreen(), {});
  pty.Drawn();

  pty.Resize(20, 30);
  std::atomic<bool> done{false};
  std::thread pause([&] {
    terminal->Sleep(std::chrono::milliseconds(20));
    done = true;
  });
  // Far longer than the pause: it must still be waiting for the screen to be seen.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  pty.Resize(25, 40);
  pause.join();
  EXPECT_TRUE(done);
}

// A terminal that takes nothing for now (its descriptor made non-blocking by another program,
// and full) is waited for, not lost; what is typed meanwhile is read and kept for later.
TEST_F(TerminalTest, AFullTerminalIsWaitedForAndTheKeysTypedMeanwhileKept) {
  Pty pty(25, 80);
  auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
  ASSERT_NE(terminal, nullptr);
  pty.Drawn();
  ASSERT_EQ(::fcntl(pty.Slave(), F_SETFL, ::fcntl(pty.Slave(), F_GETFL) | O_NONBLOCK), 0);
  // Full once the terminal's buffers behind it have filled up too.
  const std::string filler(4096, ' ');
  for (int quiet = 0; quiet < 5;) {
    if (::write(pty.Slave(), filler.data(), filler.size()) > 0) {
      quiet = 0;
      continue;
    }
    ASSERT_EQ(errno, EAGAIN);
    ++quiet;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::atomic<bool> shown{false};
  std::thread show([&] {
    terminal->Show(GlyphScreen(), {});
    shown = true;
  });
  pty.Type("ab");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(shown) << "the drawing waits for room";
  EXPECT_NE(pty.ReadUntil("\u00a5").find("\u00a5"), std::string::npos) << "drawn once read";
  show.join();
  EXPECT_FALSE(terminal->Lost());
  EXPECT_EQ(terminal->Take(false), KeyEvent::Char('a'));
  EXPECT_EQ(terminal->Take(false), KeyEvent::Char('b'));
  terminal->Finish(GlyphScreen());
}

}  // namespace
}  // namespace sq
