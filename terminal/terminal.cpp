#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/write_all.h"
#include "terminal/curses_api.h"
#include "terminal/terminal_draw.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_rescue.h"
#include "terminal/terminfo.h"

namespace sq {

namespace {

bool Utf8Locale() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Every byte as typed, at once: no line editing, echo, signals, flow control or CR to LF.
void MakeRaw(int fd) {
  termios modes{};
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &modes);
}

class TerminalScreen final : public Terminal, private InputWindow {
 public:
  TerminalScreen(int inputFd, int outputFd, bool keys)
      : inputFd_(inputFd),
        outputFd_(outputFd),
        readsKeys_(keys),
        painter_(outputFd),
        input_(inputFd, keys, *this) {}
  ~TerminalScreen() override { Shutdown(); }

  // Takes the terminal over; false, with nothing changed, when it cannot be set up.
  bool Start();
  // Why Start failed, when the user can mend it.
  const std::string& Problem() const { return problem_; }

  void Show(const ScreenModel& model, CursorMark mark) override;
  void Bell(const ScreenModel& model) override;
  void Finish(const ScreenModel& /*model*/) override { Shutdown(); }

  std::optional<KeyEvent> Take(bool wait) override { return input_.Take(wait); }
  void AwaitInput() override { input_.AwaitInput(); }
  void Sleep(std::chrono::milliseconds time) override { input_.Sleep(time); }
  void DiscardQueued() override { input_.DiscardQueued(); }
  bool Interactive() const override { return true; }
  bool KeyWaiting() override { return readsKeys_ && input_.KeyWaiting(); }
  bool Lost() const override { return input_.Lost(); }
  bool AwaitWritable(int fd, std::chrono::milliseconds time) override {
    return input_.AwaitWritable(fd, time);
  }

 private:
  // InputWindow
  void Resized() override;
  void Resumed() override;
  bool Hidden() const override { return Drawing() && painter_.TooSmall(); }

  bool Drawing() const { return screen_ != nullptr && !finished_; }
  void RememberModes();
  void ChooseControlKeys();
  void UseUtf8Locale();
  void RestoreLocale();
  bool OpenCursesStreams();
  void CloseCursesStreams();
  bool StartCurses();
  bool StartScreen();
  void Abandon();
  void Shutdown();

  int inputFd_;
  int outputFd_;
  bool readsKeys_;
  bool finished_ = false;
  std::string savedLocale_;
  bool localeChanged_ = false;
  std::string problem_;
  termios rawModes_{};       // the keyboard's modes while the program has it
  std::string enterScreen_;  // the text that enters the full-screen mode again

  SCREEN* screen_ = nullptr;
  FILE* outFile_ = nullptr;
  FILE* inFile_ = nullptr;

  TerminalPainter painter_;
  TerminalInput input_;
};

bool gOpen = false;

void TerminalScreen::RememberModes() {
  rescue::Reset();
  if (readsKeys_) rescue::SaveModes(inputFd_);
  if (outputFd_ >= 0) rescue::SaveModes(outputFd_);
}

// The break key is the terminal's quit character and the suspend key its suspend character, as
// the user has them set.
void TerminalScreen::ChooseControlKeys() {
  const termios* modes = readsKeys_ ? rescue::SavedModes(inputFd_) : nullptr;
  const auto character = [modes](int which, std::uint8_t otherwise) {
    if (modes == nullptr || modes->c_cc[which] == _POSIX_VDISABLE) return otherwise;
    return static_cast<std::uint8_t>(modes->c_cc[which]);
  };
  input_.SetBreakCode(character(VQUIT, kDefaultBreakCode));
  input_.SetSuspendCode(character(VSUSP, kDefaultSuspendCode));
}

void TerminalScreen::UseUtf8Locale() {
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  savedLocale_ = locale != nullptr ? locale : "C";
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  localeChanged_ = true;
}

void TerminalScreen::RestoreLocale() {
  if (localeChanged_) std::setlocale(LC_CTYPE, savedLocale_.c_str());
  localeChanged_ = false;
}

// Curses gets streams of its own on copies of the descriptors; without keys from the terminal
// it reads from nowhere.
bool TerminalScreen::OpenCursesStreams() {
  const int outCopy = ::fcntl(outputFd_, F_DUPFD_CLOEXEC, 0);
  const int inCopy = readsKeys_ ? ::fcntl(inputFd_, F_DUPFD_CLOEXEC, 0)
                                : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (outCopy >= 0) outFile_ = ::fdopen(outCopy, "w");
  if (inCopy >= 0) inFile_ = ::fdopen(inCopy, "r");
  if (outFile_ == nullptr && outCopy >= 0) ::close(outCopy);
  if (inFile_ == nullptr && inCopy >= 0) ::close(inCopy);
  return outFile_ != nullptr && inFile_ != nullptr;
}

void TerminalScreen::CloseCursesStreams() {
  if (outFile_ != nullptr) std::fclose(outFile_);
  if (inFile_ != nullptr) std::fclose(inFile_);
  outFile_ = inFile_ = nullptr;
}

bool TerminalScreen::StartCurses() {
  screen_ = ::newterm(nullptr, outFile_, inFile_);
  if (screen_ == nullptr) return false;
  ::set_term(screen_);
  if (readsKeys_) ::raw();
  ::noecho();
  ::nonl();
  ::typeahead(-1);  // keys are read by the key reader, not by ncurses
  ::leaveok(stdscr, TRUE);
  if (readsKeys_) MakeRaw(inputFd_);
  ::def_prog_mode();
  enterScreen_ = terminfo::Capability("smcup");
  return true;
}

bool TerminalScreen::StartScreen() {
  UseUtf8Locale();
  if (!OpenCursesStreams() || !StartCurses()) {
    CloseCursesStreams();
    RestoreLocale();
    return false;
  }
  painter_.Prepare();
  painter_.FitToWindow();
  return true;
}

// Undoes what Start did before it failed.
void TerminalScreen::Abandon() {
  rescue::RestoreActions();
  rescue::RestoreModes();
  input_.CloseWakePipe();
  finished_ = true;
}

bool TerminalScreen::Start() {
  // Asked before anything is touched; and a newterm that fails keeps memory of its own for good.
  if (outputFd_ >= 0) problem_ = terminfo::Unsuitable(outputFd_);
  if (!problem_.empty()) {
    finished_ = true;
    return false;
  }
  RememberModes();
  ChooseControlKeys();
  if (!input_.OpenWakePipe()) {
    finished_ = true;
    return false;
  }
  rescue::SaveActions();
  if (outputFd_ >= 0 && !StartScreen()) {
    Abandon();
    return false;
  }
  if (readsKeys_ && outputFd_ < 0) MakeRaw(inputFd_);
  if (readsKeys_) ::tcgetattr(inputFd_, &rawModes_);
  gOpen = true;
  rescue::InstallHandlers(input_.WakeFd(), screen_ != nullptr);
  return true;
}

void TerminalScreen::Shutdown() {
  if (finished_) return;
  finished_ = true;
  input_.Stop();
  if (screen_ != nullptr) {
    painter_.GiveBack();
    ::endwin();  // leaves the alternate screen and gives back the modes ncurses found
    ::delscreen(screen_);
    screen_ = nullptr;
  }
  CloseCursesStreams();
  rescue::RestoreModes();
  rescue::RestoreActions();
  rescue::Clear();
  gOpen = false;
  input_.CloseWakePipe();
  RestoreLocale();
}

// What is written to the screen is whole before a stop gives the terminal back.
class DrawingScope {
 public:
  DrawingScope() { rescue::BeginDrawing(); }
  ~DrawingScope() { rescue::EndDrawing(); }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;
};

void TerminalScreen::Show(const ScreenModel& model, CursorMark mark) {
  if (!Drawing()) return;
  input_.WakeUps();
  DrawingScope drawing;
  painter_.Render(model, mark);
}

void TerminalScreen::Bell(const ScreenModel& /*model*/) {
  if (!Drawing()) return;
  DrawingScope drawing;
  painter_.Bell();
}

void TerminalScreen::Resized() {
  if (!Drawing()) return;
  DrawingScope drawing;
  painter_.Resized();
}

// After a stop the terminal is as whoever had it left it: the modes, the full-screen mode and
// the screen are all taken again.
void TerminalScreen::Resumed() {
  if (finished_) return;
  if (Drawing()) {
    DrawingScope drawing;
    ::reset_prog_mode();
    if (readsKeys_) ::tcsetattr(inputFd_, TCSANOW, &rawModes_);
    WriteAll(outputFd_, enterScreen_);
    painter_.Resumed();
  } else if (readsKeys_) {
    ::tcsetattr(inputFd_, TCSANOW, &rawModes_);
  }
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(int inputFd, int outputFd, bool keysFromTerminal,
                                         std::string* problem) {
  if (problem != nullptr) problem->clear();
  if (gOpen) return nullptr;
  auto terminal = std::make_unique<TerminalScreen>(inputFd, outputFd, keysFromTerminal);
  if (!terminal->Start()) {
    if (problem != nullptr) *problem = terminal->Problem();
    return nullptr;
  }
  return terminal;
}

}  // namespace sq
