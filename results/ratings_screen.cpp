#include "results/ratings_screen.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/layout.h"
#include "entry/screen_header.h"
#include "handicap/field.h"
#include "results/horse_row.h"
#include "results/questions.h"

namespace sq {

namespace {

// The advice about the outside posts; the empty rows are lines of their own.
constexpr PlacedText kAdvisoryPage[] = {
    {1, 1, "    The outside post positions are"},
    {2, 1, ""},
    {3, 1, "extremely hard to win from. Use"},
    {4, 1, ""},
    {5, 1, "discretion when playing a horse from"},
    {6, 1, ""},
    {7, 1, "position 7 or 8."},
    {8, 1, ""},
    {9, 1, ""},
    {10, 1, "    A good rule is that unless the"},
    {11, 1, ""},
    {12, 1, "rating for an outside post horse is"},
    {13, 1, ""},
    {14, 1, "AT LEAST 8 *LOWER* than the rest of"},
    {15, 1, ""},
    {16, 1, "the field, don't even consider it for"},
    {17, 1, ""},
    {18, 1, "a win bet."},
    {22, 7, "<PRESS ANY KEY FOR RATINGS>", false},
};

constexpr PlacedText kRatingsHeadings[] = {
    {5, 6, "FINAL RATINGS  <<LOWEST=BEST>>", false},
    {6, 6, "______________________________", false},
    {8, 1, "    No.-Name          Raw Speed  Rating", false},
    {9, 1, "__________________    _________  ______", false},
};

// The row of the first horse of the list; each horse after it starts on the row below where
// the line of the one before it ended.
constexpr int kFirstHorseRow = 11;

constexpr FigureTabs kScreenTabs{25, 35};

// Drawn in the colours the entry form left; returns after any key.
void ShowAdvisoryPage(Console& console) {
  console.ClearScreen();
  DrawTexts(console, kAdvisoryPage);
  console.WaitKey();
}

void ShowRatingsTable(Console& console, const RaceField& field) {
  console.SetColor(kRed, kWhiteText);
  ScreenHeader(console);
  DrawTexts(console, kRatingsHeadings);
  // A horse whose name or rating does not fit its row wraps onto the next, and the horse after
  // it follows below instead of over it; past row 24 the list scrolls, below row 25's question.
  console.MoveCursor(kFirstHorseRow, 1);
  for (int n = 1, last = ListedHorses(field); n <= last; ++n) {
    WriteHorseRow(console, field.Slot(n), kScreenTabs);
  }
}

}  // namespace

AfterResults ShowResults(Console& console, const RaceField& field) {
  ShowAdvisoryPage(console);
  ShowRatingsTable(console, field);
  // After a printer failure the ratings come back as they were, and the question with them.
  while (AskHardcopy(console) && PrintHardcopy(console, field) == Printing::Failed) {
    ShowRatingsTable(console, field);
  }
  return AskAnotherRace(console);
}

}  // namespace sq
