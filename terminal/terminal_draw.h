#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "terminal/terminal_output.h"
#include "terminal/terminfo.h"

namespace sq {

// The fewest terminal rows the screen is shown on: one row short of the whole, a blank row left
// out (see OmittedRow).
inline constexpr int kLeastRows = ScreenModel::kRows - 1;

// Where the 25-row screen of the given width sits on a terminal of rows × columns cells: the
// terminal row and column (from 0) of its first cell, centred, whether it fits at all, and
// whether it fits only with one row left out (a terminal of 24 rows).
struct ScreenPlacement {
  int top = 0;
  int left = 0;
  bool fits = true;
  bool rowLeftOut = false;
  bool operator==(const ScreenPlacement&) const = default;
};
ScreenPlacement PlaceScreen(int rows, int columns, int width);

// The row of the screen left out on a terminal one row short: a row that shows nothing and
// does not hold the cursor, so that nothing is lost. The row left out before on the same screen
// (kept, 0 for none) stays while it is such a row, so that the rows do not move while a screen
// is in use; otherwise the first such row from the top. A screen without one loses row 1 (row 2
// when the cursor is on row 1).
int OmittedRow(const ScreenModel& model, int kept);

// The terminal row (from 0) of a screen row, with the row left out (0 for none) closing up.
int TerminalRow(const ScreenPlacement& place, int omitted, int row);

// What a terminal too small for the screen shows instead of it: paragraphs split by line feeds.
std::string TooSmallMessage(int width, int rows, int columns);

// The terminal palette entry for a screen colour 0 to 15 (only its low four bits count), on a
// terminal offering the given number of colours: the bright half needs 16 of them, and falls
// back to the dark form otherwise.
int TerminalColour(int screenColour, int colours);

// Draws the screen model on the terminal through its terminfo strings: centred, each code as
// its glyph, the background in the terminal's palette, only what changed since the last
// drawing; the too-small message instead while the window cannot hold the screen; the cursor
// mark in its shape while an answer is typed. Each drawing goes to the terminal as one write.
class TerminalPainter {
 public:
  explicit TerminalPainter(TerminalOutput& out) : out_(out) {}

  // The terminal's strings, before anything is drawn.
  void Prepare(terminfo::Capabilities capabilities);
  // Takes the window's size from the terminal (the type's own when the terminal tells none);
  // false, with errno, when the terminal does not answer.
  bool FitToWindow();
  // Takes the full-screen mode, with the next drawing; the first time, tells the rescue what
  // gives the screen back.
  void Enter();

  void Render(const ScreenModel& model, CursorMark mark);
  void Bell();
  // The window has a new size: everything is drawn anew.
  void Resized();
  // Whether a screen has been drawn and the window is now too small for it.
  bool TooSmall() const;
  // The terminal was given back for a stop and is taken again: the full-screen mode, the
  // colours, the cursor's visibility and shape are sent again and everything is drawn anew.
  void Resumed();

 private:
  void ClearWindow(int colour);
  void DrawCells(const ScreenModel& model, const ScreenPlacement& place, bool full);
  void DrawRun(std::string_view codes, int line, int left, int from, int to);
  void DrawMessage(int width);
  void MoveTo(int line, int column);
  void UseColour(int colour);
  void PlaceCursor(bool visible, CursorShape shape);
  void SendShape(bool visible, CursorShape shape);

  // The terminal's cursor as its capabilities set it.
  enum class CursorVisibility { Hidden, Normal, MoreVisible };

  TerminalOutput& out_;
  terminfo::Capabilities caps_;
  std::array<std::string, 256> glyphs_;
  int rows_ = 24;
  int columns_ = 80;
  std::optional<int> sentColour_;
  std::optional<CursorVisibility> sentVisibility_;  // none while not known
  std::optional<CursorShape> sentShape_;

  ScreenModel shown_;               // the model as last drawn
  std::vector<std::string> lines_;  // the codes each terminal line shows of the screen
  int omitted_ = 0;                 // the screen row left out of it, 0 for none
  CursorMark shownMark_;
  bool haveShown_ = false;
  bool needFull_ = true;
  bool messageShown_ = false;
  bool rescueTold_ = false;
};

}  // namespace sq
