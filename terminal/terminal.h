#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "run/write_all.h"

namespace sq {

// The screen model drawn on a real terminal through its terminfo strings, centred, in the
// terminal's 16-colour palette and the code page's glyphs; and, when standard input is that
// terminal, the keys typed on it. Gives the terminal back exactly as it found it: at Finish, at
// destruction, and when the process is ended by a signal, crashes, or is ended by a library's
// exit(). A terminal that can no longer be written or read is lost: the run is to end, and once
// the terminal is given back standard error says so.
class Terminal : public Display, public KeySource {
 public:
  // Sets up the terminal on outputFd (-1: draw nothing); with keysFromTerminal, keys are read
  // from inputFd (the same terminal as a rule), which is put in raw mode. Returns nullptr, with
  // the terminal left as it was, when the terminal cannot be set up; *problem then receives the
  // cause as a sentence (TERM unset, unknown or unable to place the cursor; a terminal that does
  // not answer). Throws std::bad_alloc, the terminal as it was, when memory runs out. One at a
  // time.
  static std::unique_ptr<Terminal> Open(int inputFd, int outputFd, bool keysFromTerminal,
                                        std::string* problem = nullptr);

  ~Terminal() override = default;

  // Whether the terminal is lost (it can no longer be written or read), the user asked to end at
  // once, or, once it is given back, its modes could not be put back: the run ends as failed.
  bool Lost() const override = 0;

  // How another descriptor written while the terminal's keys are read (the transcript) waits
  // when it is full: the keys typed meanwhile are read and kept.
  virtual WriteWait& OutputWait() = 0;

 protected:
  Terminal() = default;
};

}  // namespace sq
