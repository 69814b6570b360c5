#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace sq::pictures {

// The size of one character cell in a picture, in pixels; every screen keeps it, so a screen
// of 40 columns is half as wide as one of 80, as a terminal shows them.
inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 20;

// The RGB colour, as "#rrggbb", of a screen colour 0 to 15 (only its low four bits count): the
// sixteen colours of the PC's text screen, which the Linux console shows too.
std::string_view ColourOf(int screenColour);

// The screen as an SVG picture, the same bytes for the same screen: its 25 rows of cells, each
// code as its code page 437 glyph in the text colour (white) on the screen's background (black
// on the wide screen), and the cursor mark where an answer is being typed (an underline in
// overwrite mode, a block in insert mode). The title names the picture for those who cannot
// see it.
std::string ScreenSvg(const ScreenModel& model, CursorMark mark, std::string_view title);

}  // namespace sq::pictures
