/*
 * Writes a table of placed texts to the console in one pass.
 */
#include "console/layout.h"

#include "console/console.h"

namespace sq {

void DrawTexts(Console& console, std::span<const PlacedText> texts) {
  for (const PlacedText& placed : texts) {
    console.MoveCursor(placed.row, placed.column);
    // Only the last entry's choice affects where the cursor finally rests.
    if (placed.lineEnd) {
      console.PutLine(placed.text);
    } else {
      console.PutText(placed.text);
    }
  }
}

}  // namespace sq
