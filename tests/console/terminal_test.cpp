#include "console/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace sq {
namespace {

constexpr std::string_view kDrawn = "<<drawn>>";

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A pseudo-terminal: the program's side is the slave, the test types and reads on the master.
class Pty {
 public:
  Pty(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
  }
  ~Pty() {
    ::close(master_);
    ::close(slave_);
  }
  int Slave() const { return slave_; }

  termios Modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }
  void Type(std::string_view bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
  // Blocks until what was typed has reached the program's side.
  void AwaitTyped() const {
    pollfd ready{slave_, POLLIN, 0};
    ::poll(&ready, 1, -1);
  }
  void Resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
    std::raise(SIGWINCH);  // the test process has no controlling terminal to send it
  }
  // Reads what the program writes until the text has come (or ten seconds have passed, a
  // safety net only).
  std::string ReadUntil(std::string_view text) const {
    std::string out;
    while (out.find(text) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) break;
      char bytes[4096];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      out.append(bytes, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Everything the program has written so far: a marker is written after it on the program's
  // side and the master is read up to the marker.
  std::string Drawn() const {
    if (::write(slave_, kDrawn.data(), kDrawn.size()) < 0) std::abort();
    std::string out;
    while (out.find(kDrawn) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) break;  // a safety net only: never reached when right
      char bytes[4096];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      out.append(bytes, static_cast<std::size_t>(n));
    }
    const std::size_t end = out.find(kDrawn);
    EXPECT_NE(end, std::string::npos) << "the marker never came back";
    return out.substr(0, end);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
};

// A narrow blue screen with a few glyphs that a terminal must never get as raw bytes.
ScreenModel GlyphScreen() {
  ScreenModel model;
  model.Reset(40);
  model.SetBackground(1);
  model.MoveTo(3, 5);
  for (std::uint8_t code : {157, 1, 27, 127, 219}) model.PutCode(code);
  return model;
}

TEST(TerminalLayout, PlacesTheScreenInTheMiddleOrReportsItTooSmall) {
  struct Case {
    int rows, columns, width;
    ScreenPlacement place;
  };
  const Case cases[] = {
      {25, 40, 40, {0, 0, true}},         {25, 80, 40, {0, 20, true}},
      {30, 100, 80, {2, 10, true}},       {51, 81, 40, {13, 20, true}},
      {24, 80, 40, {0, 20, true, true}},  {24, 80, 80, {0, 0, true, true}},
      {23, 80, 40, {0, 0, false}},        {25, 79, 80, {0, 0, false}},
      {24, 39, 40, {0, 0, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceScreen(c.rows, c.columns, c.width), c.place)
        << c.rows << " x " << c.columns << " for width " << c.width;
  }
  EXPECT_EQ(TooSmallMessage(40, 20, 30),
            "This screen needs 40 x 24; the terminal is 30 x 20.\nCtrl+C ends the program.");
}

// A screen from its rows as text ("" for a blank row), the cursor at the given row.
ScreenModel ScreenOf(const std::vector<std::string>& rows, int cursorRow) {
  ScreenModel model;
  model.Reset(40);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    model.MoveTo(static_cast<int>(i) + 1, 1);
    for (const char c : rows[i]) model.PutCode(static_cast<std::uint8_t>(c));
  }
  model.MoveTo(cursorRow, 1);
  return model;
}

TEST(TerminalLayout, LeavesOutABlankRowThatIsNotTheCursorsAndKeepsIt) {
  // The entry form's first page: a banner, the name question, the bottom line.
  std::vector<std::string> entry(25, "");
  entry[0] = entry[2] = "====";
  entry[1] = "  ** STRIDEQUILLARY **";
  entry[4] = "No.& Name >";
  entry[24] = "<TYPE 'XXX' TO EXIT>";
  std::vector<std::string> full(25, "text");
  std::vector<std::string> onlyRow7(25, "text");
  onlyRow7[6] = "";
  std::vector<std::string> codes(25, "text");
  codes[9] = std::string("\0\xff  ", 4);  // codes that draw as blanks
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int cursorRow;
    int kept;
    int omitted;
  };
  const Case cases[] = {
      {"the first blank row", entry, 5, 0, 4},
      {"not the cursor's row", entry, 4, 0, 6},
      {"a blank screen, the cursor at the top", std::vector<std::string>(25, ""), 1, 0, 2},
      {"the row left out before, while still blank", entry, 5, 17, 17},
      {"chosen again when it gets text", entry, 5, 5, 4},
      {"chosen again when the cursor comes onto it", entry, 17, 17, 4},
      {"the bottom row when it is the only blank one",
       [&] {
         auto rows = full;
         rows[24] = "";
         return rows;
       }(),
       3, 0, 25},
      {"a row of codes that draw as blanks", codes, 3, 0, 10},
      {"no blank row: row 1", full, 12, 0, 1},
      {"no blank row, the cursor on row 1: row 2", full, 1, 0, 2},
      {"the only blank row holds the cursor: row 1", onlyRow7, 7, 7, 1},
      {"row 1 kept while no blank row comes", full, 12, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OmittedRow(ScreenOf(c.rows, c.cursorRow), c.kept), c.omitted) << c.what;
  }
}

TEST(TerminalLayout, RowsBelowTheRowLeftOutMoveUpOne) {
  const ScreenPlacement whole{2, 10, true};
  const ScreenPlacement short24{0, 20, true, true};
  EXPECT_EQ(TerminalRow(whole, 0, 1), 2);
  EXPECT_EQ(TerminalRow(whole, 0, 25), 26);
  EXPECT_EQ(TerminalRow(short24, 4, 3), 2);
  EXPECT_EQ(TerminalRow(short24, 4, 5), 3);
  EXPECT_EQ(TerminalRow(short24, 4, 25), 23);
  EXPECT_EQ(TerminalRow(short24, 25, 24), 23);
}

TEST(TerminalLayout, ScreenColoursMapToTheTerminalPalette) {
  const int sixteen[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(TerminalColour(colour, 256), sixteen[colour]) << colour;
    EXPECT_EQ(TerminalColour(colour, 8), sixteen[colour] & 7) << colour;
  }
  EXPECT_EQ(TerminalColour(16 + 4, 16), 1);
}

TEST_F(TerminalTest, ABusyPrinterWaitEndsAtTheBreakKeyAndKeepsTheOtherKeys) {
  for (const std::string_view breakKey : {"\x03", "\x1c"}) {
    SCOPED_TRACE(breakKey == "\x03" ? "Ctrl+C" : "the quit character");
    Pty pty(25, 80);
    auto terminal = Terminal::Open(pty.Slave(), -1, true);
    ASSERT_NE(terminal, nullptr);
    // Nothing typed: the whole time passes and the printer may be tried again.
    EXPECT_TRUE(terminal->AwaitPrinter(-1, std::chrono::milliseconds(20)));
    pty.Type(std::string("a") + std::string(breakKey) + "b");
    pty.AwaitTyped();
    // Typed while the printer is busy: the break key gives the wait up at once.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(terminal->AwaitPrinter(-1, std::chrono::seconds(20)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The other keys stay typed ahead, in order.
    EXPECT_EQ(terminal->Take(true), KeyEvent::Char('a'));
    EXPECT_EQ(terminal->Take(true), KeyEvent::Char('b'));
    EXPECT_TRUE(terminal->AwaitPrinter(-1, std::chrono::milliseconds(1)));
    // A break key read along with a key already taken gives the next wait up too, and is gone.
    pty.Type("c" + std::string(breakKey));
    pty.AwaitTyped();
    EXPECT_EQ(terminal->Take(true), KeyEvent::Char('c'));
    EXPECT_FALSE(terminal->AwaitPrinter(-1, std::chrono::seconds(20)));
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
      {"ctrl keys the line discipline would take",
       "\x03\x1a\x11\x13\x16",
       {C(3), C(26), C(17), C(19), C(22)}},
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
  // A move, the two colours, the glyph and ncurses' return to plain attributes: about 34 bytes.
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

TEST_F(TerminalTest, AStopGivesTheTerminalBackAndGoingOnTakesItAgain) {
  Pty pty(25, 80);
  const termios before = pty.Modes();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process group of its own, which a stop does stop (an orphaned one would not).
    ::setpgid(0, 0);
    std::signal(SIGTSTP, SIG_DFL);
    auto terminal = Terminal::Open(pty.Slave(), pty.Slave(), true);
    if (!terminal) ::_exit(2);
    terminal->Show(GlyphScreen(), {});
    if (::write(ready[1], "d", 1) != 1) ::_exit(4);
    const auto key = terminal->Take(true);  // the stop and the going on come meanwhile
    terminal->Finish(GlyphScreen());
    ::_exit(key == KeyEvent::Char('q') ? 0 : 5);
  }
  // A check that fails part way leaves no child behind.
  struct Reaper {
    pid_t pid;
    bool reaped = false;
    ~Reaper() {
      if (reaped) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_NE(pty.Drawn().find("\u00a5"), std::string::npos);
  const termios raw = pty.Modes();
  EXPECT_FALSE(SameModes(raw, before));

  ::kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(SameModes(pty.Modes(), before)) << "the modes given back before the stop";
  EXPECT_NE(pty.Drawn().find("\x1b[?1049l"), std::string::npos) << "the alternate screen left";

  ::kill(child, SIGCONT);
  // Drawn anew once it goes on: the full-screen mode entered again, every cell drawn.
  const std::string again = pty.ReadUntil("\u00a5");
  const std::size_t enter = again.find("\x1b[?1049h");
  ASSERT_NE(enter, std::string::npos) << "the alternate screen entered again";
  EXPECT_NE(again.find("\u00a5", enter), std::string::npos) << "the screen drawn again";
  EXPECT_TRUE(SameModes(pty.Modes(), raw)) << "the raw modes taken again";
  pty.Type("q");
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  reaper.reaped = true;
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the key typed after the stop";
  EXPECT_TRUE(SameModes(pty.Modes(), before));
}

}  // namespace
}  // namespace sq
