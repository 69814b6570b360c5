#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace sqfaults {

// What the bytes a program wrote to an xterm-256color terminal left behind.
struct TerminalCheck {
  // The full screen as it stood when the program left it (rows of text), or everything drawn
  // when it never left it.
  std::string lastScreen;
  // Whether the terminal's modes are as they were before the program.
  bool modesGivenBack = true;
  // What the program left changed on the screen, in words ("" when nothing): the full-screen
  // mode, a hidden cursor, a cursor shape, colours.
  std::string notGivenBack;
};
TerminalCheck CheckTerminal(std::string_view output, const termios& before, const termios& after);

}  // namespace sqfaults
