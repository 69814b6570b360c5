#pragma once

#include <string_view>

namespace sq {

// Whether a failed call's error only says "not now": a non-blocking descriptor that is full
// (a pipe nobody reads yet, a terminal that takes its time) or has nothing to read.
bool WouldBlock(int error);

// What a write does when the descriptor refuses it for the moment.
class WriteWait {
 public:
  // Called with the error of a write that failed, or 0 for one that wrote nothing without an
  // error. Waits until fd may take more and returns true to try again; false gives the write
  // up with that error (EIO for 0).
  virtual bool AwaitRoom(int fd, int error) = 0;

 protected:
  ~WriteWait() = default;
};

// Waiting with poll alone, for output nobody watches: until fd can be written to, reports an
// error or hangs up (the write that follows then says why), or timeoutMs is up (below 0: as long
// as it takes; fd < 0: the time alone). A poll that fails is simply tried again by the write.
void PollWritable(int fd, int timeoutMs);

// Writes the whole text to the descriptor: again after an interruption, and after a wait with
// poll while the descriptor would block. Returns false, with errno telling why, when a write
// fails or writes nothing. Async-signal-safe: it calls write and poll only, so the signal
// handlers use it too.
bool WriteAll(int fd, std::string_view text);

// The same, with the wait for a descriptor that would block left to `wait` (one that keeps up
// with the keys typed meanwhile, or the waiting time of a busy printer).
bool WriteAll(int fd, std::string_view text, WriteWait& wait);

}  // namespace sq
