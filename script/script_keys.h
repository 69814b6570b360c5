#pragma once

#include <sys/types.h>

#include <deque>
#include <string>

#include "console/console.h"
#include "console/keys.h"

namespace sq {

// Keys read from a file or pipe (standard input that is no terminal), or from a test's bytes.
// A UTF-8 character is one key, its code-page code, and every other byte is its own code; CR,
// LF and CR LF are each one Enter; ESC [ and ESC O sequences are decoded as a terminal's keys.
// When the bytes run out, the end of input is reported; when reading fails, the reason goes to
// standard error and the keys are lost, which ends the run.
class ScriptKeySource : public KeySource {
 public:
  // Reads from the file descriptor as keys are needed.
  explicit ScriptKeySource(int fd);
  // Reads the given bytes only.
  explicit ScriptKeySource(std::string bytes);

  std::optional<KeyEvent> Take(bool wait) override;
  void AwaitInput() override {}
  void Sleep(std::chrono::milliseconds) override {}
  void DiscardQueued() override;
  bool Interactive() const override { return false; }
  bool Lost() const override { return lost_; }

 private:
  // Decodes more keys; false once the input has ended and nothing is left.
  bool Fill();
  // Reads once; the bytes read, 0 at the end of input (or after a failure, reported).
  ssize_t ReadSome(char* buffer, std::size_t size);

  int fd_ = -1;
  bool ended_ = false;
  bool lost_ = false;
  KeyDecoder decoder_{KeyDecoder::Mode::Script};
  std::deque<KeyEvent> queue_;
};

}  // namespace sq
