/*
 * Decodes a test's whole script once, up front, into a queue that Take then empties from the
 * front.
 */
#include "tests/support/scripted_keys.h"

namespace sq::testing {

ScriptedKeys::ScriptedKeys(const std::string& bytes) {
  KeyDecoder decoder(KeyDecoder::Mode::Script);
  decoder.Feed(bytes);
  decoder.Decode(queue_, true);
}

std::optional<KeyEvent> ScriptedKeys::Take(bool /*wait*/) {
  // Reported again on each later call; wait is ignored because no key can arrive any more.
  if (queue_.empty()) return KeyEvent::End();
  KeyEvent key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

}  // namespace sq::testing
