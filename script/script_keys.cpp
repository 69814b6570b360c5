#include "script/script_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run/run_end.h"

namespace sq {

ScriptKeySource::ScriptKeySource(int fd) : fd_(fd) {}

ScriptKeySource::ScriptKeySource(std::string bytes) : ended_(true) {
  decoder_.Feed(bytes);
  decoder_.Decode(queue_, true);
}

ssize_t ScriptKeySource::ReadSome(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Standard input left non-blocking by whoever opened it: wait for the bytes.
      pollfd ready{fd_, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    std::fprintf(stderr, "%scannot read the keys: %s\n", kMessagePrefix, std::strerror(errno));
    lost_ = true;
    return 0;
  }
}

bool ScriptKeySource::Fill() {
  while (queue_.empty()) {
    if (lost_) return false;
    if (ended_) {
      decoder_.Decode(queue_, true);
      return !queue_.empty();
    }
    char buffer[4096];
    const ssize_t got = ReadSome(buffer, sizeof buffer);
    if (got == 0) {
      ended_ = true;
      continue;
    }
    decoder_.Feed({buffer, static_cast<std::size_t>(got)});
    decoder_.Decode(queue_, false);
  }
  return true;
}

std::optional<KeyEvent> ScriptKeySource::Take(bool /*wait*/) {
  // Every key of a script is already typed: a poll waits for the bytes like a read does.
  if (!Fill()) return KeyEvent::End();
  KeyEvent key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

void ScriptKeySource::DiscardQueued() {
  queue_.clear();
  decoder_.Clear();
  // What the input already holds counts as typed ahead.
  while (!ended_) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) break;
    char buffer[4096];
    if (ReadSome(buffer, sizeof buffer) == 0) ended_ = true;
  }
}

}  // namespace sq
