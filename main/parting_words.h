#pragma once

#include <signal.h>

#include <string_view>

// What the run still has to say on standard error when it ends, however it ends: at its normal
// end, or on a signal that ends it, which must find the words ready to write without
// allocating or locking. The words are set from the program's own code only; two buffers take
// turns, and the one that holds the latest words is published with one atomic store, so a
// handler never reads a buffer that is being changed. One set of words for the process.
namespace sq::parting {

// The words the end of the run writes, replacing any before (empty: nothing to say).
void Set(std::string_view words);
std::string_view Words();

// Writes the words last set to fd, again after an interruption. Async-signal-safe.
bool Write(int fd);

// Takes over every signal that ends the process (those ignored now stay ignored) and the crash
// signals: the handler writes the words to standard error, puts the signal's action back as it
// was and lets the signal take its course, so the process ends by it as before. A handler
// installed later over these (the terminal's) and handing the signal on runs first. False, with
// every action as it was, when the handlers cannot be installed.
bool Arm();
// Puts every signal's action back as it was before Arm.
void Disarm();

// Holds back the signals that end the process from outside while it lives: one that comes
// meanwhile is handled once what the words tell and the words agree again (the rows written
// and the words that list those still waiting, say).
class Held {
 public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace sq::parting
