#include "tests/faults/terminal_check.h"

#include <cstring>

#include "vt_screen/vt_screen.h"

namespace sqfaults {

namespace {

// The full-screen mode of xterm-256color, entered and left.
constexpr std::string_view kEnterScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
// The cursor that xterm-256color gives back as the terminal's own (its Se): a steady block. The
// terminal starts with it.
constexpr std::string_view kOwnCursor = "\x1b[2 q";
constexpr sqvt::VtScreen::CursorStyle kOwnStyle{sqvt::VtScreen::Shape::Block, false};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void Note(std::string& notes, const char* what) {
  if (!notes.empty()) notes += ", ";
  notes += what;
}

}  // namespace

TerminalCheck CheckTerminal(std::string_view output, const termios& before, const termios& after) {
  TerminalCheck check;
  check.modesGivenBack = SameModes(before, after);
  sqvt::VtScreen screen(25, 80);
  screen.Feed(kOwnCursor);
  // The screen, the cursor and the colours as the program left them when it last left the full
  // screen: leaving it restores the cursor the terminal model saved on entering it.
  const std::size_t left = output.rfind(kLeaveScreen);
  screen.Feed(output.substr(0, left));
  if (output.find(kEnterScreen) != std::string_view::npos) check.lastScreen = screen.Dump();
  const bool hidden = !screen.CursorVisible();
  const bool shaped = screen.Cursor() != kOwnStyle;
  const bool coloured = !screen.PlainPen();
  if (left != std::string_view::npos) screen.Feed(output.substr(left));
  if (screen.AlternateScreen()) Note(check.notGivenBack, "the full screen");
  if (hidden) Note(check.notGivenBack, "a hidden cursor");
  if (shaped) Note(check.notGivenBack, "a cursor shape");
  if (coloured) Note(check.notGivenBack, "colours");
  return check;
}

}  // namespace sqfaults
