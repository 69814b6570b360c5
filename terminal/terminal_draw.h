#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/console.h"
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
// does not hold the cursor, so that nothing is lost. The row left out before (kept, 0 for none)
// stays while it is such a row, so that the rows do not move while a screen is in use; otherwise
// the first such row from the top. A screen without one loses row 1 (row 2 when the cursor is on
// row 1).
int OmittedRow(const ScreenModel& model, int kept);

// The terminal row (from 0) of a screen row, with the row left out (0 for none) closing up.
int TerminalRow(const ScreenPlacement& place, int omitted, int row);

// What a terminal too small for the screen shows instead of it: paragraphs split by line feeds.
std::string TooSmallMessage(int width, int rows, int columns);

// The terminal palette entry for a screen colour 0 to 15 (only its low four bits count), on a
// terminal offering the given number of colours: the bright half needs 16 of them, and falls
// back to the dark form otherwise.
int TerminalColour(int screenColour, int colours);

// Draws the screen model on the terminal curses has set up: centred, each code as its glyph,
// the background in the terminal's palette, only what changed since the last drawing; the
// too-small message instead while the window cannot hold the screen; the cursor mark in its
// shape while an answer is typed.
class TerminalPainter {
 public:
  explicit TerminalPainter(int outputFd) : outputFd_(outputFd) {}

  // Once curses is set up: the glyphs, the colour pairs and the cursor shapes. Tells the
  // rescue what gives the screen back.
  void Prepare();
  // Takes the size the terminal reports when curses has not seen it yet.
  void FitToWindow();

  void Render(const ScreenModel& model, CursorMark mark);
  void Bell();
  // The window has a new size: everything is drawn anew.
  void Resized();
  // Whether a screen has been drawn and the window is now too small for it.
  bool TooSmall() const;
  // Puts the cursor's shape and visibility back before curses ends.
  void GiveBack();
  // The terminal was given back for a stop and is taken again: the cursor's visibility and
  // shape are sent again and everything is drawn anew.
  void Resumed();

 private:
  void DrawCells(const ScreenModel& model, const ScreenPlacement& place, bool full);
  void DrawMessage(int width);
  void PlaceCursor(bool visible, CursorShape shape);
  void SendShape(bool visible, CursorShape shape);
  short PairFor(int terminalColour) const {
    return colour_ ? static_cast<short>(terminalColour + 1) : 0;
  }
  void PrepareColours();

  int outputFd_;
  bool colour_ = false;
  int colours_ = 8;
  std::array<wchar_t, 256> glyphs_{};
  terminfo::CursorShapes shapes_;
  int cursorVisibility_ = -1;  // as curs_set has it; -1 while untouched
  std::optional<CursorShape> sentShape_;

  ScreenModel shown_;  // the model as last drawn
  int omitted_ = 0;    // the screen row left out of it, 0 for none
  CursorMark shownMark_;
  bool haveShown_ = false;
  bool needFull_ = true;
  bool messageShown_ = false;
};

}  // namespace sq
