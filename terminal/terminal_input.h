#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"

namespace sq {

// What the key reader asks of the screen while it reads and waits.
class InputWindow {
 public:
  virtual ~InputWindow() = default;
  // The window has a new size: draw it anew.
  virtual void Resized() = 0;
  // The process was stopped and goes on: take the terminal again and draw it anew.
  virtual void Resumed() = 0;
  // Whether the screen cannot be seen (the window is too small): keys and pauses hold.
  virtual bool Hidden() const = 0;
};

// The suspend key when the terminal names none: Ctrl+Z.
inline constexpr std::uint8_t kDefaultSuspendCode = control::Ctrl('Z');

// How long an Esc waits for the rest of a key sequence: the ESCDELAY environment variable, in
// milliseconds as curses programs read it, 0 to 10000; 25 ms when it is unset or not such a
// number.
std::chrono::milliseconds EscapeDelay(const char* setting);

// The keys typed on a terminal: read as the program takes them, decoded through the key table
// (an Esc waits the escape delay for the rest of its sequence) and queued; waits block in poll
// on the terminal and on the wake-up pipe the signal handlers write to. No more is read than
// about one read's worth ahead of what the program has taken, so a paste of any size costs
// the same memory; while the screen cannot be seen, what is typed is read (up to a limit) and
// kept as bytes, for Ctrl+C to end the run at once. A hang-up of the terminal, its input coming
// to an end or a read that fails loses the keyboard: every wait then ends. The suspend key is
// no key: it stops the program, where it can be stopped, as soon as it is read.
class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;
  // Where the time comes from: the steady clock (SteadyNow), unless a test hands its own.
  using TimeSource = std::function<Clock::time_point()>;
  static Clock::time_point SteadyNow();

  // The most keys decoded ahead of the program, and the most bytes kept while the screen
  // cannot be seen.
  static constexpr std::size_t kReadSize = 4096;
  static constexpr std::size_t kHiddenLimit = 1 << 20;

  // keys: whether keys are read from inputFd at all (without, only wake-ups are watched).
  TerminalInput(int inputFd, bool keys, InputWindow& window, TimeSource now = SteadyNow);
  ~TerminalInput() { CloseWakePipe(); }
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  bool OpenWakePipe();
  void CloseWakePipe();
  // The end the signal handlers write to.
  int WakeFd() const { return wake_[1]; }
  void SetBreakCode(std::uint8_t code);
  void SetSuspendCode(std::uint8_t code) { suspendCode_ = code; }
  // The terminal's own key sequences, on top of the built-in ones.
  void AddKeySequences(const std::vector<KeySequence>& sequences) {
    decoder_.AddSequences(sequences);
  }
  // No keys are read any more.
  void Stop() { stopped_ = true; }

  // Handles the wake-ups that came (a resize, a stop that is over); true when there were any.
  bool WakeUps();

  std::optional<KeyEvent> Take(bool wait);
  void AwaitInput();
  void Sleep(std::chrono::milliseconds time);
  void DiscardQueued();
  // Waits until fd can be written to (a busy printer; fd < 0: only the time passes), at
  // most `time`, keeping up with the window and queuing what is typed. False when the break
  // key (or Ctrl+C) is typed, or was typed while the wait went on: the wait is given up.
  bool AwaitWritable(int fd, std::chrono::milliseconds time);
  // Waits until fd (the screen, a transcript) can be written to, reading what is typed
  // meanwhile and keeping it, the break key too, for later. Nothing is drawn meanwhile: the
  // wake-ups wait until the writing is done.
  void AwaitOutput(int fd);
  // Whether a key can be taken at once: one is queued, or typed and not read yet.
  bool KeyWaiting();
  // The keyboard is gone (the terminal hung up or its input ended), or Ctrl+C was typed while
  // the screen could not be seen: the run is to end.
  bool Lost() const { return lost_; }
  // What lost the keyboard, as an error number: 0 while it is there, and when the user asked
  // for the end.
  int LostError() const { return lostError_; }

  // Keys decoded and not taken yet, and bytes read and not decoded yet.
  std::size_t QueuedKeys() const { return queue_.size(); }
  std::size_t QueuedBytes() const { return bytes_.size() - bytesStart_; }

 private:
  bool Reading() const { return readsKeys_ && !lost_ && !stopped_; }
  // Whether the next read may take more: always while the screen cannot be seen (up to the
  // limit), otherwise once the keys and bytes ahead are used up.
  bool MayRead(bool hidden) const;
  // Reads what the terminal has, once, without waiting; false when nothing came. While hidden,
  // a break key read ends the run, unless breakEnds is false.
  bool ReadOnce(bool hidden, bool breakEnds = true);
  // Decodes queued bytes into keys, a read's worth at a time, while no key is queued.
  void DecodeAhead(Clock::time_point now);
  // Whether the start of a sequence the decoder holds is a key as it stands at `now` (an Esc
  // is then the Esc key): once the escape delay has passed since its last byte came, or at
  // once when no more bytes can come.
  bool SequenceOver(Clock::time_point now) const;
  // Takes the suspend keys out of the queue, stopping for them.
  void TakeSuspends();
  void Pump(Clock::time_point now);
  void LoseKeyboard(int error) {
    lost_ = true;
    lostError_ = error;
  }
  // Forgets the bytes read and not decoded.
  void ForgetBytes();
  // Empties the wake-up pipe once poll has said it holds something.
  void DrainWakePipe();
  // Blocks until input or a wake-up arrives, the escape delay of a pending sequence runs out,
  // or the deadline passes.
  void WaitForInput(std::optional<Clock::time_point> deadline);
  bool Deliverable() const;
  // Takes a break key out of what was typed and not taken yet; false when there is none.
  bool TakeBreak();

  int inputFd_;
  bool readsKeys_;
  InputWindow& window_;
  TimeSource now_;
  bool stopped_ = false;
  bool lost_ = false;
  int lostError_ = 0;
  int wake_[2] = {-1, -1};
  std::uint8_t breakCode_ = kDefaultBreakCode;
  std::uint8_t suspendCode_ = kDefaultSuspendCode;
  std::chrono::milliseconds escapeDelay_;
  KeyDecoder decoder_{KeyDecoder::Mode::Terminal};
  std::deque<KeyEvent> queue_;
  std::string bytes_;  // read, not yet decoded, from bytesStart_ on
  std::size_t bytesStart_ = 0;
  Clock::time_point lastByte_{};
};

}  // namespace sq
