#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "tests/support/memory_printer.h"
#include "tests/support/recording_display.h"

namespace sq::testing {

// Keys typed at a terminal by someone who types ahead without looking up: each burst is typed
// at once, and the next only once the program has used up what came before and waits for a
// key, or pauses (typed meanwhile), as a person typing from the racing form goes on after a
// look at the screen. Each burst is decoded as scripted bytes are. Keys typed ahead of a refusal
// are dropped, as a terminal drops them; once the bursts are used up, the end of input.
class BurstsOfKeys : public KeySource {
 public:
  explicit BurstsOfKeys(const std::vector<std::string>& bursts) {
    for (const std::string& bytes : bursts) {
      KeyDecoder decoder(KeyDecoder::Mode::Script);
      decoder.Feed(bytes);
      decoder.Decode(bursts_.emplace_back(), true);
    }
  }

  std::optional<KeyEvent> Take(bool wait) override {
    if (queue_.empty() && (wait || bursts_.empty())) NextBurst();
    if (queue_.empty()) return bursts_.empty() ? std::optional(KeyEvent::End()) : std::nullopt;
    KeyEvent key = std::move(queue_.front());
    queue_.pop_front();
    return key;
  }
  void AwaitInput() override {
    if (queue_.empty()) NextBurst();
  }
  void Sleep(std::chrono::milliseconds) override { NextBurst(); }
  void DiscardQueued() override {
    dropped += queue_.size();
    queue_.clear();
  }
  bool Interactive() const override { return true; }
  bool DropsTypedAhead() const override { return true; }
  bool KeyWaiting() override { return !queue_.empty(); }

  // How many keys were dropped.
  std::size_t dropped = 0;

 private:
  void NextBurst() {
    if (bursts_.empty()) return;
    queue_.insert(queue_.end(), bursts_.front().begin(), bursts_.front().end());
    bursts_.pop_front();
  }

  std::deque<std::deque<KeyEvent>> bursts_;
  std::deque<KeyEvent> queue_;
};

// A console on keys typed in bursts, on the narrow screen, printing on paper in memory.
struct BurstConsole {
  explicit BurstConsole(const std::vector<std::string>& bursts)
      : keys(bursts), printer(paper.Opener()), console(display, keys, printer) {
    console.SetTextWidth(40);
  }

  BurstsOfKeys keys;
  RecordingDisplay display;
  MemoryPrinter paper;
  LinePrinter printer;
  Console console;
};

}  // namespace sq::testing
