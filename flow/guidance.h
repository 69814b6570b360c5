#pragma once

#include <span>

#include "console/console.h"
#include "console/layout.h"
#include "flow/screens.h"

namespace sq {

// The fixed pages of text: the notice of the wide screen at start-up and the guidance pages
// of the main menu.
enum class Page {
  Notice,
  GeneralInfo,
  EliminationPage1,  // the three pages of Elimination Factors
  EliminationPage2,
  EliminationPage3,  // the closing exhortation
  InputNotes,
};

// The texts of a page in the order they are drawn. The long ones are single texts that wrap
// on the 40-column screen; their runs of blanks make the breaks fall between words.
std::span<const PlacedText> PageTexts(Page page);

// The 80-column notice, white on black; returns after a key.
void ShowNoticeScreen(Console& console);

// One page, then the main menu.
Screen ShowGeneralInfo(Console& console);

// Three pages, a key for each, then the main menu.
Screen ShowEliminationFactors(Console& console);

// One page, then race entry.
Screen ShowInputNotes(Console& console);

}  // namespace sq
