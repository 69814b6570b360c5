#pragma once

#include <memory>

#include "console/console.h"

namespace sq {

// The screen model drawn on a real terminal through ncursesw, centred, in the terminal's
// 16-colour palette and the code page's glyphs; and, when standard input is that terminal, the
// keys typed on it. Gives the terminal back exactly as it found it.
class Terminal : public Display, public KeySource {
 public:
  // Sets up the terminal on outputFd; with keysFromTerminal, keys are read from inputFd (the
  // same terminal). Returns nullptr when the terminal cannot be set up at all.
  static std::unique_ptr<Terminal> Open(int inputFd, int outputFd, bool keysFromTerminal);

  ~Terminal() override = default;
};

}  // namespace sq
