#include "terminal/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "run/write_all.h"
#include "terminal/job_control.h"
#include "terminal/terminal_rescue.h"

namespace sq {

namespace {

constexpr auto kDefaultEscapeDelay = std::chrono::milliseconds(25);
constexpr long kLongestEscapeDelay = 10000;
// Ctrl+C, which ends the run while the screen cannot be seen.
constexpr char kCtrlC = static_cast<char>(control::Ctrl('C'));
// Reads of what was typed ahead that a discard drops at most: a paste still coming in after
// that is kept for later.
constexpr int kDiscardReads = 256;

int MillisecondsUntil(TerminalInput::Clock::time_point when, TerminalInput::Clock::time_point now) {
  const auto left = when - now;
  if (left <= TerminalInput::Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

std::chrono::milliseconds EscapeDelay(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kDefaultEscapeDelay;
  long value = 0;
  for (const char* c = setting; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kDefaultEscapeDelay;
    value = value * 10 + (*c - '0');
    if (value > kLongestEscapeDelay) return kDefaultEscapeDelay;
  }
  return std::chrono::milliseconds(value);
}

// The one place the program reads the time of the key reader.
TerminalInput::Clock::time_point TerminalInput::SteadyNow() {
  return Clock::now();
}

TerminalInput::TerminalInput(int inputFd, bool keys, InputWindow& window, TimeSource now)
    : inputFd_(inputFd),
      readsKeys_(keys),
      window_(window),
      now_(std::move(now)),
      escapeDelay_(EscapeDelay(std::getenv("ESCDELAY"))) {}

bool TerminalInput::OpenWakePipe() {
  return ::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) == 0;
}

void TerminalInput::CloseWakePipe() {
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TerminalInput::SetBreakCode(std::uint8_t code) {
  breakCode_ = code;
  decoder_.SetBreakCode(code);
}

bool TerminalInput::WakeUps() {
  if (!rescue::WakeUpsPending()) return false;
  const rescue::WakeUps taken = rescue::TakeWakeUps();
  // Going on after a stop draws everything anew, in whatever size the window has by then.
  if (taken.continued) {
    window_.Resumed();
  } else if (taken.resized) {
    window_.Resized();
  }
  return taken.continued || taken.resized;
}

bool TerminalInput::MayRead(bool hidden) const {
  if (!Reading()) return false;
  if (hidden) return QueuedBytes() < kHiddenLimit;
  return queue_.empty() && QueuedBytes() == 0;
}

bool TerminalInput::ReadOnce(bool hidden, bool breakEnds) {
  pollfd ready{inputFd_, POLLIN, 0};
  int got = ::poll(&ready, 1, 0);
  while (got < 0 && errno == EINTR) got = ::poll(&ready, 1, 0);
  if (got <= 0) return false;
  if ((ready.revents & POLLIN) == 0) {
    // Hung up, or no terminal any more.
    LoseKeyboard((ready.revents & POLLNVAL) != 0 ? EBADF : EIO);
    return false;
  }
  char bytes[kReadSize];
  const std::size_t room = hidden ? std::min(kReadSize, kHiddenLimit - QueuedBytes()) : kReadSize;
  const ssize_t n = ::read(inputFd_, bytes, room);
  // Nothing for now: poll waits for it.
  if (n < 0 && (errno == EINTR || WouldBlock(errno))) return false;
  if (n <= 0) {
    // The terminal has gone (EIO) or its input has ended, which a terminal does when it hangs up.
    LoseKeyboard(n < 0 ? errno : EIO);
    return false;
  }
  const std::string_view read(bytes, static_cast<std::size_t>(n));
  if (hidden && breakEnds &&
      (read.find(kCtrlC) != std::string_view::npos ||
       read.find(static_cast<char>(breakCode_)) != std::string_view::npos)) {
    lost_ = true;  // the user's own end: nothing lost to tell
    return false;
  }
  if (bytesStart_ == bytes_.size()) ForgetBytes();
  bytes_.append(read);
  lastByte_ = now_();
  return true;
}

void TerminalInput::ForgetBytes() {
  bytes_.clear();
  bytesStart_ = 0;
}

void TerminalInput::DrainWakePipe() {
  char bytes[64];
  while (::read(wake_[0], bytes, sizeof bytes) > 0) {
  }
}

bool TerminalInput::SequenceOver(Clock::time_point now) const {
  return !Reading() || now - lastByte_ >= escapeDelay_;
}

void TerminalInput::DecodeAhead(Clock::time_point now) {
  while (queue_.empty() && QueuedBytes() > 0) {
    const std::size_t count = std::min(kReadSize, QueuedBytes());
    decoder_.Feed(std::string_view(bytes_).substr(bytesStart_, count));
    bytesStart_ += count;
    decoder_.Decode(queue_, false);
    TakeSuspends();
  }
  if (bytesStart_ == bytes_.size()) {
    ForgetBytes();
  } else if (bytesStart_ >= kReadSize && bytesStart_ * 2 >= bytes_.size()) {
    bytes_.erase(0, bytesStart_);
    bytesStart_ = 0;
  }
  if (queue_.empty() && QueuedBytes() == 0 && decoder_.Pending() && SequenceOver(now)) {
    decoder_.Decode(queue_, true);
  }
}

void TerminalInput::TakeSuspends() {
  const auto suspend = std::remove(queue_.begin(), queue_.end(), KeyEvent::Char(suspendCode_));
  if (suspend == queue_.end()) return;
  queue_.erase(suspend, queue_.end());
  // Stopped here, until the program goes on: the wake-up then draws the screen anew.
  SuspendFromKeyboard();
}

void TerminalInput::Pump(Clock::time_point now) {
  WakeUps();
  if (window_.Hidden()) {
    // Read on while the screen cannot be seen, to see Ctrl+C; the keys stay as bytes.
    while (MayRead(true) && ReadOnce(true)) {
    }
    return;
  }
  DecodeAhead(now);
  if (MayRead(false)) {
    ReadOnce(false);
    DecodeAhead(now_());  // the time of what was read
  }
}

bool TerminalInput::Deliverable() const {
  return !queue_.empty() && !window_.Hidden();
}

void TerminalInput::WaitForInput(std::optional<Clock::time_point> deadline) {
  pollfd watched[2] = {{wake_[0], POLLIN, 0}, {inputFd_, 0, 0}};
  nfds_t count = 1;
  if (Reading()) {
    // Not reading, a hang-up is still reported.
    watched[1].events = MayRead(window_.Hidden()) ? POLLIN : 0;
    count = 2;
  }
  const Clock::time_point now = now_();
  int timeout = -1;
  if (deadline) timeout = MillisecondsUntil(*deadline, now);
  if (decoder_.Pending() && Reading() && QueuedBytes() == 0) {
    const int escape = MillisecondsUntil(lastByte_ + escapeDelay_, now);
    timeout = timeout < 0 ? escape : std::min(timeout, escape);
  }
  // An interruption (a resize, say) is handled by the caller.
  if (::poll(watched, count, timeout) <= 0) return;
  if ((watched[0].revents & POLLIN) != 0) DrainWakePipe();
  if (count == 2 && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
      (watched[1].revents & POLLIN) == 0) {
    LoseKeyboard((watched[1].revents & POLLNVAL) != 0 ? EBADF : EIO);
  }
}

std::optional<KeyEvent> TerminalInput::Take(bool wait) {
  for (;;) {
    // The keys of a burst come straight from the queue, without a system call.
    if (!rescue::WakeUpsPending() && Deliverable()) break;
    Pump(now_());
    if (lost_) return KeyEvent::End();
    if (Deliverable()) break;
    if (!window_.Hidden() && !Reading()) return KeyEvent::End();
    if (!wait) return std::nullopt;
    WaitForInput(std::nullopt);
  }
  KeyEvent key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

void TerminalInput::AwaitInput() {
  for (;;) {
    Pump(now_());
    if (lost_ || Deliverable() || (!window_.Hidden() && !Reading())) return;
    WaitForInput(std::nullopt);
  }
}

void TerminalInput::Sleep(std::chrono::milliseconds time) {
  // Only time with the screen in view counts: while the window is too small the pause holds,
  // and it goes on where it was once the screen can be seen again.
  auto left = std::chrono::duration_cast<Clock::duration>(time);
  for (;;) {
    const Clock::time_point start = now_();
    Pump(start);
    if (lost_ || left <= Clock::duration::zero()) return;
    const bool hidden = window_.Hidden();
    WaitForInput(hidden ? std::nullopt : std::optional<Clock::time_point>(start + left));
    if (!hidden) left -= now_() - start;
  }
}

void TerminalInput::DiscardQueued() {
  WakeUps();
  queue_.clear();
  decoder_.Clear();
  // What the terminal already holds counts as typed ahead too.
  for (int reads = 0; reads < kDiscardReads; ++reads) {
    ForgetBytes();
    if (!Reading() || !ReadOnce(window_.Hidden())) break;
  }
  ForgetBytes();
}

bool TerminalInput::TakeBreak() {
  const auto key = std::find_if(queue_.begin(), queue_.end(), [](const KeyEvent& event) {
    return event.kind == KeyEvent::Kind::Break || event == KeyEvent::Char(kCtrlC);
  });
  if (key != queue_.end()) {
    queue_.erase(key);
    return true;
  }
  const std::size_t at =
      bytes_.find_first_of(std::string{kCtrlC, static_cast<char>(breakCode_)}, bytesStart_);
  if (at == std::string::npos) return false;
  bytes_.erase(at, 1);
  return true;
}

bool TerminalInput::AwaitWritable(int fd, std::chrono::milliseconds time) {
  WakeUps();
  if (TakeBreak()) return false;
  // The printer's descriptor (none: poll ignores it), the wake-ups and the keyboard, read
  // however much is queued, so that a break key is seen while the printer holds the program.
  pollfd watched[3] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}, {inputFd_, POLLIN, 0}};
  const nfds_t count = Reading() && QueuedBytes() < kHiddenLimit ? 3 : 2;
  const int got = ::poll(watched, count, static_cast<int>(time.count()));
  if (got > 0 && (watched[1].revents & POLLIN) != 0) DrainWakePipe();
  WakeUps();
  // Kept as bytes, up to the limit, like keys typed while the screen cannot be seen; a break
  // key among them gives the wait up rather than ending the run.
  if (got > 0 && count == 3 && watched[2].revents != 0) ReadOnce(true, false);
  return !TakeBreak();
}

void TerminalInput::AwaitOutput(int fd) {
  // A signal interrupts the wait all the same, and what it reports stays for later.
  pollfd watched[2] = {{fd, POLLOUT, 0}, {inputFd_, POLLIN, 0}};
  const nfds_t count = Reading() && QueuedBytes() < kHiddenLimit ? 2 : 1;
  const int got = ::poll(watched, count, -1);
  if (got > 0 && count == 2 && watched[1].revents != 0) ReadOnce(true, false);
}

bool TerminalInput::KeyWaiting() {
  if (lost_ || window_.Hidden()) return false;
  if (!queue_.empty() || QueuedBytes() > 0) return true;
  if (!Reading()) return false;
  pollfd ready{inputFd_, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

}  // namespace sq
