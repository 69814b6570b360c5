#pragma once

#include <string>
#include <string_view>

#include "run/write_all.h"

namespace sq {

// What goes to the terminal: gathered while a frame is composed, then written at once through
// the program's one writer, which waits through `wait` while the terminal takes nothing. A
// write that fails loses the terminal: nothing more is written, and the error is kept.
class TerminalOutput {
 public:
  TerminalOutput(int fd, WriteWait& wait) : fd_(fd), wait_(wait) {}

  void Add(std::string_view bytes) { pending_ += bytes; }
  // Writes what was gathered; false once the terminal is lost.
  bool Flush();
  // Drops what was gathered and not written (a frame cut short).
  void Drop() { pending_.clear(); }

  int Fd() const { return fd_; }
  // The error that lost the terminal; 0 while it is there.
  int LostError() const { return lostError_; }

 private:
  int fd_;
  WriteWait& wait_;
  std::string pending_;
  int lostError_ = 0;
};

}  // namespace sq
