#include "terminal/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "run/run_end.h"
#include "terminal/terminal_draw.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_rescue.h"
#include "terminal/terminfo.h"

namespace sq {

namespace {

// The modes the program runs the terminal in. For the screen: no echo and no line editing, so
// that typing cannot write over it. For the keys, raw besides: every byte as typed, at once, no
// signals, flow control or CR to LF. Nothing happens to a descriptor that is no terminal.
// False, with errno, when the modes cannot be set.
bool TakeModes(int fd, bool raw, std::optional<termios>& taken) {
  termios modes{};
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &modes) != 0) return true;
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
  if (raw) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
  }
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (!rescue::SetModes(fd, modes)) return false;
  taken = modes;
  return true;
}

// Sets the modes taken before again, where there were any.
bool TakeAgain(int fd, const std::optional<termios>& taken) {
  return !taken || rescue::SetModes(fd, *taken);
}

// A wait for the terminal, or a transcript, that takes nothing for now: the keys typed
// meanwhile are kept.
class KeptKeysWait final : public WriteWait {
 public:
  explicit KeptKeysWait(TerminalInput& input) : input_(input) {}
  bool AwaitRoom(int fd, int error) override {
    if (!WouldBlock(error)) return false;
    input_.AwaitOutput(fd);
    return true;
  }

 private:
  TerminalInput& input_;
};

std::string Because(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

class TerminalScreen final : public Terminal, private InputWindow {
 public:
  TerminalScreen(int inputFd, int outputFd, bool keys)
      : inputFd_(inputFd),
        outputFd_(outputFd),
        readsKeys_(keys),
        input_(inputFd, keys, *this),
        output_(outputFd, wait_),
        painter_(output_) {}
  ~TerminalScreen() override { Shutdown(); }

  // Takes the terminal over; false, with the terminal as it was, when it cannot be set up.
  bool Start();
  // Why Start failed.
  const std::string& Problem() const { return problem_; }

  void Show(const ScreenModel& model, CursorMark mark) override;
  void Bell(const ScreenModel& model) override;
  void Finish(const ScreenModel& /*model*/) override { Shutdown(); }
  // Lost, besides: the terminal's modes could not be put back at the end.
  bool Lost() const override { return input_.Lost() || LostError() != 0 || restoreError_ != 0; }

  std::optional<KeyEvent> Take(bool wait) override { return input_.Take(wait); }
  void AwaitInput() override { input_.AwaitInput(); }
  void Sleep(std::chrono::milliseconds time) override { input_.Sleep(time); }
  void DiscardQueued() override { input_.DiscardQueued(); }
  bool Interactive() const override { return true; }
  bool DropsTypedAhead() const override { return readsKeys_; }
  bool KeyWaiting() override { return readsKeys_ && input_.KeyWaiting(); }
  bool AwaitWritable(int fd, std::chrono::milliseconds time) override {
    return input_.AwaitWritable(fd, time);
  }
  WriteWait& OutputWait() override { return wait_; }

 private:
  // InputWindow
  void Resized() override;
  void Resumed() override;
  bool Hidden() const override { return Drawing() && painter_.TooSmall(); }

  bool Drawing() const { return screen_ && !finished_ && output_.LostError() == 0; }
  // The error that lost the terminal, 0 while it is there.
  int LostError() const {
    for (const int error : {output_.LostError(), leaveError_, modesError_}) {
      if (error != 0) return error;
    }
    return input_.LostError();
  }
  void RememberModes();
  void ChooseControlKeys();
  bool PrepareScreen();
  bool TakeTerminal();
  bool ApplyModes();
  bool Fail(std::string problem);
  void Shutdown();
  void Report() const;

  int inputFd_;
  int outputFd_;
  bool readsKeys_;
  bool screen_ = false;
  bool finished_ = false;
  int modesError_ = 0;    // modes that could not be taken again after a stop
  int leaveError_ = 0;    // the screen could not be left at the end
  int restoreError_ = 0;  // the modes could not be put back at the end
  std::string problem_;
  std::optional<termios> screenModes_;  // the modes taken, while the terminal is held
  std::optional<termios> keyModes_;

  TerminalInput input_;
  KeptKeysWait wait_{input_};
  TerminalOutput output_;
  TerminalPainter painter_;
};

bool gOpen = false;

void TerminalScreen::RememberModes() {
  rescue::ForgetTerminal();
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

// Everything the screen is drawn with, asked before anything is touched.
bool TerminalScreen::PrepareScreen() {
  terminfo::Lookup lookup = terminfo::Load(outputFd_);
  if (!lookup.problem.empty()) return Fail(std::move(lookup.problem));
  if (readsKeys_) input_.AddKeySequences(lookup.keys);
  painter_.Prepare(std::move(lookup.capabilities));
  if (!painter_.FitToWindow()) return Fail(Because("cannot read the terminal's size", errno));
  screen_ = true;
  return true;
}

bool TerminalScreen::ApplyModes() {
  if (screen_ && !TakeModes(outputFd_, false, screenModes_)) return false;
  return !readsKeys_ || TakeModes(inputFd_, true, keyModes_);
}

// The modes change and the full-screen mode is entered only once the rescue is in place.
bool TerminalScreen::TakeTerminal() {
  if (!rescue::Arm(input_.WakeFd(), screen_)) {
    return Fail(Because("cannot take over the signals", errno));
  }
  gOpen = true;
  if (!ApplyModes()) return Fail(Because("cannot set the terminal's modes", errno));
  if (screen_) {
    painter_.Enter();
    if (!output_.Flush()) return Fail(Because("the terminal was lost", output_.LostError()));
  }
  return true;
}

// Gives back what Start took before it failed (the modes: nothing was drawn), and keeps the
// cause.
bool TerminalScreen::Fail(std::string problem) {
  problem_ = std::move(problem);
  if (gOpen) {
    rescue::RestoreModes();
    rescue::Disarm();
    rescue::ForgetTerminal();
    gOpen = false;
  }
  input_.CloseWakePipe();
  finished_ = true;
  return false;
}

bool TerminalScreen::Start() {
  try {
    if (outputFd_ >= 0 && !PrepareScreen()) return false;
    // Keys without the screen: the type's key sequences where terminfo knows it, else the
    // built-in ones alone.
    if (outputFd_ < 0 && readsKeys_) input_.AddKeySequences(terminfo::Load(inputFd_).keys);
    RememberModes();
    ChooseControlKeys();
    if (!input_.OpenWakePipe()) return Fail(Because("cannot open a pipe", errno));
    return TakeTerminal();
  } catch (...) {
    Fail({});
    throw;
  }
}

void TerminalScreen::Shutdown() {
  if (finished_) return;
  finished_ = true;
  input_.Stop();
  output_.Drop();  // a drawing cut short stays unfinished
  if (!rescue::LeaveScreen()) leaveError_ = errno;
  if (!rescue::RestoreModes()) restoreError_ = errno;
  rescue::Disarm();
  rescue::ForgetTerminal();
  gOpen = false;
  input_.CloseWakePipe();
  Report();
}

// Said once the terminal is back, so that it stays in view.
void TerminalScreen::Report() const {
  if (const int error = LostError(); error != 0) {
    std::fprintf(stderr, "%sthe terminal was lost: %s\n", kMessagePrefix, std::strerror(error));
  } else if (restoreError_ != 0) {
    std::fprintf(stderr, "%sthe terminal's modes could not be put back: %s\n", kMessagePrefix,
                 std::strerror(restoreError_));
  }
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
  DrawingScope drawing;
  const bool held = TakeAgain(outputFd_, screenModes_) && TakeAgain(inputFd_, keyModes_);
  if (!held) modesError_ = errno;
  if (held && Drawing()) painter_.Resumed();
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
