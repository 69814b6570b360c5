#include "console/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sq {

namespace {

// How long an Esc waits for the rest of a key sequence before it counts as the Esc key.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

int MillisecondsUntil(TerminalInput::Clock::time_point when) {
  const auto left = when - TerminalInput::Clock::now();
  if (left <= TerminalInput::Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

bool TerminalInput::OpenWakePipe() {
  return ::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) == 0;
}

void TerminalInput::CloseWakePipe() {
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool TerminalInput::WakeUps() {
  bool resized = false;
  char bytes[64];
  while (wake_[0] >= 0 && ::read(wake_[0], bytes, sizeof bytes) > 0) resized = true;
  if (resized) window_.Resized();
  return resized;
}

void TerminalInput::ReadAvailable() {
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

void TerminalInput::Pump() {
  WakeUps();
  ReadAvailable();
  if (decoder_.Pending() && (!InputOpen() || Clock::now() - lastByte_ >= kEscapeDelay)) {
    decoder_.Decode(queue_, true);
  }
}

void TerminalInput::WaitForInput(std::optional<Clock::time_point> deadline) {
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

std::optional<KeyEvent> TerminalInput::Take(bool wait) {
  for (;;) {
    Pump();
    if (!window_.Hidden()) {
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

void TerminalInput::AwaitInput() {
  for (;;) {
    Pump();
    if (!window_.Hidden() && (!queue_.empty() || !InputOpen())) return;
    WaitForInput(std::nullopt);
  }
}

void TerminalInput::Sleep(std::chrono::milliseconds time) {
  // Only time with the screen in view counts: while the window is too small the pause holds,
  // and it goes on where it was once the screen can be seen again.
  auto left = std::chrono::duration_cast<Clock::duration>(time);
  for (;;) {
    Pump();
    if (left <= Clock::duration::zero()) return;
    const bool hidden = window_.Hidden();
    const auto start = Clock::now();
    WaitForInput(hidden ? std::nullopt : std::optional<Clock::time_point>(start + left));
    if (!hidden) left -= Clock::now() - start;
  }
}

void TerminalInput::DiscardQueued() {
  Pump();
  queue_.clear();
  decoder_.Clear();
}

}  // namespace sq
