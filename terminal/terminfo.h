#pragma once

#include <string>
#include <string_view>

namespace sq::terminfo {

// Why the terminal named by TERM cannot carry the screen, as a sentence for the user: TERM is
// not set, terminfo does not know the type, or the type cannot place the cursor. Empty when it
// can. Asked without setting anything up or writing anything.
std::string Unsuitable(int outputFd);

// Drops the "$<...>" delays of terminfo strings; the terminals in question need none.
std::string WithoutPadding(std::string_view text);

// A string capability of the terminal curses has set up, without padding; empty when it has
// none.
std::string Capability(const char* name);

// The escape strings that set the cursor shape: a block for insert, an underline for
// overwrite, and the terminal's own shape again. All empty when the terminal cannot set it.
struct CursorShapes {
  std::string insert;
  std::string overwrite;
  std::string reset;
};
CursorShapes CursorShapeStrings();

}  // namespace sq::terminfo
