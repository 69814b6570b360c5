#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "console/keys.h"

namespace sq {

// What the key reader asks of the screen while it reads and waits.
class InputWindow {
 public:
  virtual ~InputWindow() = default;
  // The window has a new size: draw it anew.
  virtual void Resized() = 0;
  // Whether the screen cannot be seen (the window is too small): keys and pauses hold.
  virtual bool Hidden() const = 0;
};

// The keys typed on a terminal: read as they come, decoded through the key table (an Esc waits
// a little for the rest of its sequence) and queued; waits block in poll on the terminal and
// on the wake-up pipe the resize handler writes to.
class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;

  // keys: whether keys are read from inputFd at all (without, only wake-ups are watched).
  TerminalInput(int inputFd, bool keys, InputWindow& window)
      : inputFd_(inputFd), keys_(keys), window_(window) {}
  ~TerminalInput() { CloseWakePipe(); }
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  bool OpenWakePipe();
  void CloseWakePipe();
  // The end the resize handler writes to.
  int WakeFd() const { return wake_[1]; }
  void SetBreakCode(std::uint8_t code) { decoder_ = KeyDecoder(KeyDecoder::Mode::Terminal, code); }
  // No keys are read any more.
  void Stop() { stopped_ = true; }

  // Handles the resize wake-ups that came; true when there were any.
  bool WakeUps();

  std::optional<KeyEvent> Take(bool wait);
  void AwaitInput();
  void Sleep(std::chrono::milliseconds time);
  void DiscardQueued();

 private:
  bool InputOpen() const { return keys_ && !inputEnded_ && !stopped_; }
  void Pump();
  void ReadAvailable();
  // Blocks until input or a resize arrives, the escape delay of a pending sequence runs out,
  // or the deadline passes.
  void WaitForInput(std::optional<Clock::time_point> deadline);

  int inputFd_;
  bool keys_;
  InputWindow& window_;
  bool stopped_ = false;
  int wake_[2] = {-1, -1};
  KeyDecoder decoder_{KeyDecoder::Mode::Terminal};
  std::deque<KeyEvent> queue_;
  bool inputEnded_ = false;
  Clock::time_point lastByte_{};
};

}  // namespace sq
