#include "console/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/keys.h"

// Functions only: the curses macros (clear, erase, move, ...) would collide with C++ names.
#define NCURSES_NOMACROS 1
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace sq {

ScreenPlacement PlaceScreen(int rows, int columns, int width) {
  ScreenPlacement place;
  place.fits = rows >= ScreenModel::kRows && columns >= width;
  place.top = place.fits ? (rows - ScreenModel::kRows) / 2 : 0;
  place.left = place.fits ? (columns - width) / 2 : 0;
  return place;
}

std::string TooSmallMessage(int width, int rows, int columns) {
  return "This screen needs " + std::to_string(width) + " x " + std::to_string(ScreenModel::kRows) +
         "; the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + ".";
}

int TerminalColour(int screenColour, int colours) {
  // The screen's colour order (black, blue, green, cyan, red, magenta, brown, white) against
  // the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
  static constexpr int kDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int colour = screenColour & 15;
  const int dark = kDark[colour & 7];
  return colour >= 8 && colours >= 16 ? dark + 8 : dark;
}

namespace {

using Clock = std::chrono::steady_clock;

// Whether terminfo knows the terminal named by TERM; defined at the end of this file.
bool TerminalKnown(int outputFd);

// How long an Esc waits for the rest of a key sequence before it counts as the Esc key.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);
// The break key when the terminal has no quit character: Ctrl+\.
constexpr std::uint8_t kDefaultBreak = 28;

// Signals after which the terminal is given back before the process goes on to its end.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every signal whose action the terminal changes (ncurses itself takes SIGTSTP and others),
// put back as it was at the end.
constexpr int kTouchedSignals[] = {SIGTERM, SIGHUP, SIGINT,  SIGSEGV,  SIGBUS,
                                   SIGFPE,  SIGILL, SIGABRT, SIGWINCH, SIGTSTP};
constexpr std::size_t kTouchedCount = std::size(kTouchedSignals);

// A fixed-size text the signal handlers can write without allocating.
struct FixedText {
  char bytes[192] = {};
  std::size_t length = 0;
  void Set(std::string_view text) {
    length = std::min(text.size(), sizeof bytes);
    if (length > 0) std::memcpy(bytes, text.data(), length);
  }
};

// Everything a signal handler needs to give the terminal back, prepared before the handlers
// are installed. Only one terminal is open at a time.
struct Rescue {
  struct Modes {
    int fd = -1;
    termios modes{};
  };
  std::array<Modes, 2> ttys{};
  int ttyCount = 0;
  int outputFd = -1;
  FixedText leave;   // attributes off, alternate screen left
  FixedText cursor;  // the normal cursor
  FixedText shape;   // the terminal's own cursor shape
  volatile sig_atomic_t cursorChanged = 0;
  volatile sig_atomic_t shapeChanged = 0;
  volatile sig_atomic_t wakeFd = -1;
  std::array<struct sigaction, kTouchedCount> previous{};
};

Rescue gRescue;
bool gOpen = false;

void WriteFromHandler(int fd, const FixedText& text) {
  std::size_t done = 0;
  while (done < text.length) {
    const ssize_t n = ::write(fd, text.bytes + done, text.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void RestorePreviousAction(int signal) {
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    if (kTouchedSignals[i] == signal) ::sigaction(signal, &gRescue.previous[i], nullptr);
  }
}

// Gives the terminal back, then lets the signal take its course as if nothing had caught it.
// Async-signal-safe: write, tcsetattr, sigaction, sigprocmask and raise only.
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (gRescue.outputFd >= 0) {
    if (gRescue.shapeChanged) WriteFromHandler(gRescue.outputFd, gRescue.shape);
    if (gRescue.cursorChanged) WriteFromHandler(gRescue.outputFd, gRescue.cursor);
    WriteFromHandler(gRescue.outputFd, gRescue.leave);
  }
  for (int i = 0; i < gRescue.ttyCount; ++i) {
    ::tcsetattr(gRescue.ttys[i].fd, TCSANOW, &gRescue.ttys[i].modes);
  }
  RestorePreviousAction(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

// A resize only wakes the key reader, which redraws outside the handler.
void OnResize(int) {
  const int savedErrno = errno;
  const int fd = gRescue.wakeFd;
  const char byte = 'r';
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

// Drops the "$<...>" delays of terminfo strings; the terminals in question need none.
std::string WithoutPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A string capability of the current terminal, or empty when it has none.
std::string Capability(const char* name) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

void WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool Utf8Locale() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Greedy word wrap; a word longer than the width is left for the terminal to cut.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int MillisecondsUntil(Clock::time_point when) {
  const auto left = when - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

class TerminalScreen final : public Terminal {
 public:
  TerminalScreen(int inputFd, int outputFd, bool keys)
      : inputFd_(inputFd), outputFd_(outputFd), keys_(keys) {}
  ~TerminalScreen() override { Shutdown(); }

  // Takes the terminal over; false, with nothing changed, when it cannot be set up.
  bool Start();

  void Show(const ScreenModel& model, CursorMark mark) override;
  void Bell(const ScreenModel& model) override;
  void Finish(const ScreenModel& /*model*/) override { Shutdown(); }

  std::optional<KeyEvent> Take(bool wait) override;
  void AwaitInput() override;
  void Sleep(std::chrono::milliseconds time) override;
  void DiscardQueued() override;
  bool Interactive() const override { return true; }

 private:
  void SaveModes(int fd);
  void RestoreModes();
  void MakeRaw(int fd);
  bool StartScreen();
  void PrepareColours();
  void PrepareCursorShapes();
  void InstallHandlers();
  void Shutdown();

  // Drawing.
  void Render(const ScreenModel& model, CursorMark mark);
  void DrawCells(const ScreenModel& model, ScreenPlacement place, bool full);
  void DrawMessage(int width);
  void PlaceCursor(bool visible, CursorShape shape);
  void SendShape(bool visible, CursorShape shape);
  cchar_t MakeCell(wchar_t glyph, short pair) const;
  short PairFor(int terminalColour) const {
    return colour_ ? static_cast<short>(terminalColour + 1) : 0;
  }
  bool TooSmall() const;
  void HandleResize();

  // Keys.
  void Pump();
  void ReadAvailable();
  bool WakeUps();
  // Blocks until input or a resize arrives, the escape delay of a pending sequence runs out,
  // or the deadline passes.
  void WaitForInput(std::optional<Clock::time_point> deadline);
  bool InputOpen() const { return keys_ && !inputEnded_ && !finished_; }

  int inputFd_;
  int outputFd_;
  bool keys_;
  bool finished_ = false;
  int wake_[2] = {-1, -1};
  std::string savedLocale_;
  bool localeChanged_ = false;

  SCREEN* screen_ = nullptr;
  FILE* outFile_ = nullptr;
  FILE* inFile_ = nullptr;
  bool colour_ = false;
  int colours_ = 8;
  std::array<wchar_t, 256> glyphs_{};
  std::string insertShape_, overwriteShape_, resetShape_;
  int cursorVisibility_ = -1;  // as curs_set has it; -1 while untouched
  std::optional<CursorShape> sentShape_;

  ScreenModel shown_;  // the model as last drawn
  CursorMark shownMark_;
  bool haveShown_ = false;
  bool needFull_ = true;
  bool messageShown_ = false;

  KeyDecoder decoder_{KeyDecoder::Mode::Terminal};
  std::deque<KeyEvent> queue_;
  bool inputEnded_ = false;
  Clock::time_point lastByte_{};
};

void TerminalScreen::SaveModes(int fd) {
  if (fd < 0 || ::isatty(fd) == 0) return;
  for (int i = 0; i < gRescue.ttyCount; ++i) {
    if (gRescue.ttys[i].fd == fd) return;
  }
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) return;
  gRescue.ttys[gRescue.ttyCount++] = {fd, modes};
}

void TerminalScreen::RestoreModes() {
  for (int i = 0; i < gRescue.ttyCount; ++i) {
    ::tcsetattr(gRescue.ttys[i].fd, TCSANOW, &gRescue.ttys[i].modes);
  }
}

void TerminalScreen::MakeRaw(int fd) {
  termios modes{};
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &modes) != 0) return;
  // Every byte as typed, at once: no line editing, echo, signals, flow control or CR to LF.
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &modes);
}

bool TerminalScreen::Start() {
  gRescue.ttyCount = 0;
  gRescue.outputFd = -1;
  gRescue.leave.Set({});
  gRescue.cursor.Set({});
  gRescue.shape.Set({});
  gRescue.cursorChanged = 0;
  gRescue.shapeChanged = 0;
  if (keys_) SaveModes(inputFd_);
  if (outputFd_ >= 0) SaveModes(outputFd_);

  std::uint8_t breakCode = kDefaultBreak;
  for (int i = 0; i < gRescue.ttyCount; ++i) {
    const cc_t quit = gRescue.ttys[i].modes.c_cc[VQUIT];
    if (keys_ && gRescue.ttys[i].fd == inputFd_ && quit != _POSIX_VDISABLE) breakCode = quit;
  }
  decoder_ = KeyDecoder(KeyDecoder::Mode::Terminal, breakCode);

  if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
    finished_ = true;
    return false;
  }
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    ::sigaction(kTouchedSignals[i], nullptr, &gRescue.previous[i]);
  }
  if (outputFd_ >= 0 && !StartScreen()) {
    for (std::size_t i = 0; i < kTouchedCount; ++i) {
      ::sigaction(kTouchedSignals[i], &gRescue.previous[i], nullptr);
    }
    RestoreModes();
    ::close(wake_[0]);
    ::close(wake_[1]);
    finished_ = true;
    return false;
  }
  if (keys_ && outputFd_ < 0) MakeRaw(inputFd_);
  gOpen = true;
  InstallHandlers();
  return true;
}

bool TerminalScreen::StartScreen() {
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  savedLocale_ = locale != nullptr ? locale : "C";
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  localeChanged_ = true;

  const int outCopy = ::fcntl(outputFd_, F_DUPFD_CLOEXEC, 0);
  const int inCopy =
      keys_ ? ::fcntl(inputFd_, F_DUPFD_CLOEXEC, 0) : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (outCopy >= 0) outFile_ = ::fdopen(outCopy, "w");
  if (inCopy >= 0) inFile_ = ::fdopen(inCopy, "r");
  // Asked first: a newterm that fails keeps memory of its own for good.
  if (outFile_ != nullptr && inFile_ != nullptr && TerminalKnown(outputFd_)) {
    screen_ = ::newterm(nullptr, outFile_, inFile_);
  }
  if (screen_ == nullptr) {
    if (outFile_ != nullptr) {
      std::fclose(outFile_);
    } else if (outCopy >= 0) {
      ::close(outCopy);
    }
    if (inFile_ != nullptr) {
      std::fclose(inFile_);
    } else if (inCopy >= 0) {
      ::close(inCopy);
    }
    outFile_ = inFile_ = nullptr;
    std::setlocale(LC_CTYPE, savedLocale_.c_str());
    localeChanged_ = false;
    return false;
  }
  ::set_term(screen_);
  if (keys_) ::raw();
  ::noecho();
  ::nonl();
  ::typeahead(-1);  // keys are read here, not by ncurses
  ::set_escdelay(static_cast<int>(kEscapeDelay.count()));
  ::leaveok(stdscr, TRUE);
  if (keys_) MakeRaw(inputFd_);
  ::def_prog_mode();

  for (int code = 0; code < 256; ++code) {
    const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    // A glyph the locale cannot show in one cell would upset the layout.
    glyphs_[code] = ::wcwidth(glyph) == 1 ? glyph : L'?';
  }
  PrepareColours();
  PrepareCursorShapes();

  gRescue.outputFd = outputFd_;
  gRescue.leave.Set(Capability("sgr0") + (colour_ ? Capability("op") : "") + Capability("rmcup"));
  gRescue.cursor.Set(Capability("cnorm"));
  gRescue.shape.Set(resetShape_);

  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
  return true;
}

void TerminalScreen::PrepareColours() {
  if (!::has_colors() || ::start_color() == ERR) return;
  // Pair 0, which ncurses returns to after every update, is the terminal's own default: the
  // cheapest reset.
  ::use_default_colors();
  colours_ = COLORS;
  const int used = colours_ >= 16 ? 16 : 8;
  if (COLOR_PAIRS <= used) return;
  for (int colour = 0; colour < used; ++colour) {
    ::init_pair(static_cast<short>(colour + 1), COLOR_WHITE, static_cast<short>(colour));
  }
  colour_ = true;
}

void TerminalScreen::PrepareCursorShapes() {
  const char* set = ::tigetstr("Ss");
  if (set == nullptr || set == reinterpret_cast<const char*>(-1)) return;
  // Blinking block for insert, blinking underline for overwrite, as on a PC.
  insertShape_ = WithoutPadding(::tiparm(set, 1));
  overwriteShape_ = WithoutPadding(::tiparm(set, 3));
  resetShape_ = Capability("Se");
  if (resetShape_.empty()) resetShape_ = WithoutPadding(::tiparm(set, 0));
}

void TerminalScreen::InstallHandlers() {
  gRescue.wakeFd = wake_[1];
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    const int signal = kEndSignals[i];
    // A signal the caller chose to ignore (nohup, say) stays ignored.
    for (std::size_t j = 0; j < kTouchedCount; ++j) {
      if (kTouchedSignals[j] == signal && gRescue.previous[j].sa_handler != SIG_IGN) {
        Install(signal, OnEndingSignal);
      }
    }
  }
  for (int signal : kCrashSignals) Install(signal, OnEndingSignal);
  if (screen_ != nullptr) Install(SIGWINCH, OnResize);
}

void TerminalScreen::Shutdown() {
  if (finished_) return;
  finished_ = true;
  if (screen_ != nullptr) {
    if (sentShape_ && !resetShape_.empty()) WriteAll(outputFd_, resetShape_);
    if (cursorVisibility_ >= 0) ::curs_set(1);
    ::endwin();  // leaves the alternate screen and gives back the modes ncurses found
    ::delscreen(screen_);
    screen_ = nullptr;
  }
  if (outFile_ != nullptr) std::fclose(outFile_);
  if (inFile_ != nullptr) std::fclose(inFile_);
  outFile_ = inFile_ = nullptr;
  RestoreModes();
  for (std::size_t i = 0; i < kTouchedCount; ++i) {
    ::sigaction(kTouchedSignals[i], &gRescue.previous[i], nullptr);
  }
  gRescue.wakeFd = -1;
  gRescue.outputFd = -1;
  gRescue.ttyCount = 0;
  gOpen = false;
  ::close(wake_[0]);
  ::close(wake_[1]);
  if (localeChanged_) std::setlocale(LC_CTYPE, savedLocale_.c_str());
}

// ---- Drawing ----

cchar_t TerminalScreen::MakeCell(wchar_t glyph, short pair) const {
  cchar_t cell{};
  const wchar_t text[2] = {glyph, L'\0'};
  ::setcchar(&cell, text, A_NORMAL, pair, nullptr);
  return cell;
}

bool TerminalScreen::TooSmall() const {
  return screen_ != nullptr && haveShown_ && !PlaceScreen(LINES, COLS, shown_.Width()).fits;
}

void TerminalScreen::Show(const ScreenModel& model, CursorMark mark) {
  if (screen_ == nullptr || finished_) return;
  WakeUps();
  Render(model, mark);
}

void TerminalScreen::Bell(const ScreenModel& /*model*/) {
  if (screen_ != nullptr && !finished_) ::beep();
}

void TerminalScreen::Render(const ScreenModel& model, CursorMark mark) {
  const ScreenPlacement place = PlaceScreen(LINES, COLS, model.Width());
  if (!place.fits) {
    if (!messageShown_) DrawMessage(model.Width());
    messageShown_ = true;
    needFull_ = true;  // the screen comes back whole once the window is large enough
    PlaceCursor(false, mark.shape);
  } else {
    messageShown_ = false;
    const bool full = needFull_ || !haveShown_ || model.Width() != shown_.Width() ||
                      model.Background() != shown_.Background();
    DrawCells(model, place, full);
    needFull_ = false;
    if (mark.visible) {
      const int column = std::min(model.Column(), model.Width());
      ::wmove(stdscr, place.top + model.Row() - 1, place.left + column - 1);
    }
    PlaceCursor(mark.visible, mark.shape);
  }
  if (&model != &shown_) shown_ = model;
  shownMark_ = mark;
  haveShown_ = true;
  ::wnoutrefresh(stdscr);
  ::doupdate();
  SendShape(place.fits && mark.visible, mark.shape);
}

void TerminalScreen::DrawCells(const ScreenModel& model, ScreenPlacement place, bool full) {
  const int colour = model.Wide() ? 0 : TerminalColour(model.Background(), colours_);
  const short pair = PairFor(colour);
  if (full) {
    const cchar_t blank = MakeCell(L' ', pair);
    ::wbkgrndset(stdscr, &blank);
    ::werase(stdscr);
  }
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= model.Width(); ++column) {
      const std::uint8_t code = model.Cell(row, column);
      if (!full && code == shown_.Cell(row, column)) continue;
      const cchar_t cell = MakeCell(glyphs_[code], pair);
      ::mvwadd_wchnstr(stdscr, place.top + row - 1, place.left + column - 1, &cell, 1);
    }
  }
}

void TerminalScreen::DrawMessage(int width) {
  const short pair = PairFor(0);
  const cchar_t blank = MakeCell(L' ', pair);
  ::wbkgrndset(stdscr, &blank);
  ::werase(stdscr);
  const auto lines = WrapWords(TooSmallMessage(width, LINES, COLS), std::max(COLS, 1));
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  ::wattr_set(stdscr, A_NORMAL, pair, nullptr);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    const int length = static_cast<int>(lines[i].size());
    ::mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - length) / 2),
                 lines[i].c_str(), std::min(length, COLS));
  }
  ::wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalScreen::PlaceCursor(bool visible, CursorShape shape) {
  ::leaveok(stdscr, visible ? FALSE : TRUE);
  const bool shapes = !insertShape_.empty();
  int wanted = 0;
  if (visible) wanted = shapes || shape == CursorShape::Overwrite ? 1 : 2;
  if (wanted == cursorVisibility_) return;
  if (::curs_set(wanted) == ERR && wanted == 2) ::curs_set(1);
  cursorVisibility_ = wanted;
  gRescue.cursorChanged = 1;
}

void TerminalScreen::SendShape(bool visible, CursorShape shape) {
  if (!visible || insertShape_.empty() || sentShape_ == shape) return;
  gRescue.shapeChanged = 1;
  WriteAll(outputFd_, shape == CursorShape::Insert ? insertShape_ : overwriteShape_);
  sentShape_ = shape;
}

void TerminalScreen::HandleResize() {
  if (screen_ == nullptr || finished_) return;
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
  ::clearok(curscr, TRUE);  // what the terminal shows after a resize is not known: all anew
  needFull_ = true;
  messageShown_ = false;
  if (haveShown_) Render(shown_, shownMark_);
}

// ---- Keys ----

bool TerminalScreen::WakeUps() {
  bool resized = false;
  char bytes[64];
  while (::read(wake_[0], bytes, sizeof bytes) > 0) resized = true;
  if (resized) HandleResize();
  return resized;
}

void TerminalScreen::ReadAvailable() {
  while (InputOpen()) {
    pollfd ready{inputFd_, POLLIN, 0};
    const int got = ::poll(&ready, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    char bytes[4096];
    const ssize_t n = ::read(inputFd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      inputEnded_ = true;  // the terminal has gone: what is pending is all there will be
      decoder_.Decode(queue_, true);
      return;
    }
    decoder_.Feed({bytes, static_cast<std::size_t>(n)});
    decoder_.Decode(queue_, false);
    lastByte_ = Clock::now();
  }
}

void TerminalScreen::Pump() {
  WakeUps();
  ReadAvailable();
  if (decoder_.Pending() && (!InputOpen() || Clock::now() - lastByte_ >= kEscapeDelay)) {
    decoder_.Decode(queue_, true);
  }
}

void TerminalScreen::WaitForInput(std::optional<Clock::time_point> deadline) {
  pollfd watched[2] = {{wake_[0], POLLIN, 0}, {inputFd_, POLLIN, 0}};
  const nfds_t count = InputOpen() ? 2 : 1;
  int timeout = -1;
  if (deadline) timeout = MillisecondsUntil(*deadline);
  if (decoder_.Pending() && InputOpen()) {
    const int escape = MillisecondsUntil(lastByte_ + kEscapeDelay);
    timeout = timeout < 0 ? escape : std::min(timeout, escape);
  }
  ::poll(watched, count, timeout);  // an interruption (a resize, say) is handled by the caller
}

std::optional<KeyEvent> TerminalScreen::Take(bool wait) {
  for (;;) {
    Pump();
    if (!TooSmall()) {
      if (!queue_.empty()) {
        KeyEvent key = std::move(queue_.front());
        queue_.pop_front();
        return key;
      }
      if (!InputOpen()) return KeyEvent::End();
    }
    if (!wait) return std::nullopt;
    WaitForInput(std::nullopt);
  }
}

void TerminalScreen::AwaitInput() {
  for (;;) {
    Pump();
    if (!TooSmall() && (!queue_.empty() || !InputOpen())) return;
    WaitForInput(std::nullopt);
  }
}

void TerminalScreen::Sleep(std::chrono::milliseconds time) {
  // Only time with the screen in view counts: while the window is too small the pause holds,
  // and it goes on where it was once the screen can be seen again.
  auto left = std::chrono::duration_cast<Clock::duration>(time);
  for (;;) {
    Pump();
    if (left <= Clock::duration::zero()) return;
    const bool hidden = TooSmall();
    const auto start = Clock::now();
    WaitForInput(hidden ? std::nullopt : std::optional<Clock::time_point>(start + left));
    if (!hidden) left -= Clock::now() - start;
  }
}

void TerminalScreen::DiscardQueued() {
  Pump();
  queue_.clear();
  decoder_.Clear();
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(int inputFd, int outputFd, bool keysFromTerminal) {
  if (gOpen) return nullptr;
  auto terminal = std::make_unique<TerminalScreen>(inputFd, outputFd, keysFromTerminal);
  if (!terminal->Start()) return nullptr;
  return terminal;
}

}  // namespace sq

// term.h names a macro after every capability (lines, columns, bell, ...): included last, so
// that none of them reaches the code above.
#include <term.h>

namespace sq {
namespace {

bool TerminalKnown(int outputFd) {
  TERMINAL* const before = cur_term;
  int status = 0;
  const bool known = ::setupterm(nullptr, outputFd, &status) == OK;
  if (known) ::del_curterm(::set_curterm(before));
  return known;
}

}  // namespace
}  // namespace sq
