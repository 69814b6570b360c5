#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace sq::terminfo {

// The escape strings that set the cursor shape: a block for insert, an underline for
// overwrite, and the terminal's own shape again. All empty when the terminal cannot set it.
struct CursorShapes {
  std::string insert;
  std::string overwrite;
  std::string reset;
};

// What the screen is drawn with, from the terminfo entry of TERM, without padding. A string the
// terminal does not have is empty.
struct Capabilities {
  std::string enterScreen;    // the full-screen mode, which keeps the user's screen aside
  std::string leaveScreen;    // back to the user's screen
  std::string clear;          // the whole window blank, the cursor at its top left
  std::string moveFormat;     // the cursor address, with the row and column as parameters
  std::string hideCursor;     // no cursor
  std::string normalCursor;   // the normal cursor
  std::string visibleCursor;  // a more visible cursor
  std::string ringBell;
  std::string plain;           // every attribute off
  std::string defaultColours;  // the terminal's own text and background colours
  std::string whiteText;
  std::array<std::string, 16> backgrounds;  // palette entries 0 to 15, as many as it has
  int colours = 0;                          // 0: no colours at all
  bool clearsInBackground = false;          // a clear fills with the background colour set
  bool lastCellScrolls = false;             // writing the bottom right cell scrolls the window
  int typeRows = 0;                         // the type's own size, 0 when it gives none
  int typeColumns = 0;
  CursorShapes shapes;
};

// Looks the terminal named by TERM up, for the terminal on outputFd. Either `problem` says why
// it cannot carry the screen, as a sentence for the user (TERM is not set, terminfo does not
// know the type, or the type cannot place the cursor), or `capabilities` holds what draws it.
// `keys` holds the sequences the type's keys send, where terminfo knows the type. Sets nothing
// up and writes nothing; throws std::bad_alloc when memory runs out.
struct Lookup {
  std::string problem;
  Capabilities capabilities;
  std::vector<KeySequence> keys;
};
Lookup Load(int outputFd);

// Drops the "$<...>" delays of terminfo strings; the terminals in question need none.
std::string WithoutPadding(std::string_view text);

// A parameterized string with its parameters filled in; throws std::bad_alloc when terminfo has
// no memory for it.
std::string Format(const std::string& format, int first, int second = 0);

}  // namespace sq::terminfo
