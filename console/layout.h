#pragma once

#include <span>
#include <string_view>

namespace sq {

class Console;

// One piece of fixed screen content: a text placed at a row and column, written with or
// without a line end after it.
struct PlacedText {
  int row;
  int column;
  std::string_view text;
  bool lineEnd = true;
};

// Draws a table of fixed content in order: MoveCursor, then PutLine (or PutText) of each text.
void DrawTexts(Console& console, std::span<const PlacedText> texts);

}  // namespace sq
