#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace sq {

// Where the 25-row screen of the given width sits on a terminal of rows × columns cells: the
// terminal row and column (from 0) of its first cell, centred, and whether it fits at all.
struct ScreenPlacement {
  int top = 0;
  int left = 0;
  bool fits = true;
  bool operator==(const ScreenPlacement&) const = default;
};
ScreenPlacement PlaceScreen(int rows, int columns, int width);

// What a terminal too small for the screen shows instead of it.
std::string TooSmallMessage(int width, int rows, int columns);

// The terminal palette entry for a screen colour 0 to 15 (only its low four bits count), on a
// terminal offering the given number of colours: the bright half needs 16 of them, and falls
// back to the dark form otherwise.
int TerminalColour(int screenColour, int colours);

// The screen model drawn on a real terminal through ncursesw, centred, in the terminal's
// 16-colour palette and the code page's glyphs; and, when standard input is that terminal, the
// keys typed on it. Gives the terminal back exactly as it found it: at Finish, at destruction,
// and when the process is ended by a signal or crashes.
class Terminal : public Display, public KeySource {
 public:
  // Sets up the terminal on outputFd (-1: draw nothing); with keysFromTerminal, keys are read
  // from inputFd (the same terminal as a rule), which is put in raw mode. Returns nullptr, with
  // the terminal left as it was, when the terminal cannot be set up at all. One at a time.
  static std::unique_ptr<Terminal> Open(int inputFd, int outputFd, bool keysFromTerminal);

  ~Terminal() override = default;

 protected:
  Terminal() = default;
};

}  // namespace sq
