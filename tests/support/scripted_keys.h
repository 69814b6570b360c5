#pragma once

#include <deque>
#include <string>

#include "console/console.h"
#include "console/keys.h"

namespace sq::testing {

// Keys from a test's bytes, decoded as scripted input is (the decoder's script mode): a UTF-8
// character is one key, every other byte its own code, CR, LF and CR LF each one Enter, and the
// escape sequences of a terminal's cursor and function keys. Every key is typed before the run
// starts; once they are used up, the end of input is reported.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(const std::string& bytes);

  std::optional<KeyEvent> Take(bool wait) override;
  void AwaitInput() override {}
  void Sleep(std::chrono::milliseconds) override {}
  void DiscardQueued() override { queue_.clear(); }
  bool Interactive() const override { return false; }

 private:
  std::deque<KeyEvent> queue_;
};

}  // namespace sq::testing
