#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace sq {

// The screen model drawn on a real terminal through ncursesw, centred, in the terminal's
// 16-colour palette and the code page's glyphs; and, when standard input is that terminal, the
// keys typed on it. Gives the terminal back exactly as it found it: at Finish, at destruction,
// and when the process is ended by a signal or crashes.
class Terminal : public Display, public KeySource {
 public:
  // Sets up the terminal on outputFd (-1: draw nothing); with keysFromTerminal, keys are read
  // from inputFd (the same terminal as a rule), which is put in raw mode. Returns nullptr, with
  // the terminal left as it was, when the terminal cannot be set up at all; then, when the cause
  // is one the user can mend (TERM unset, unknown, or a type that cannot place the cursor),
  // *problem receives it as a sentence, and is emptied otherwise. One at a time.
  static std::unique_ptr<Terminal> Open(int inputFd, int outputFd, bool keysFromTerminal,
                                        std::string* problem = nullptr);

  ~Terminal() override = default;

 protected:
  Terminal() = default;
};

}  // namespace sq
