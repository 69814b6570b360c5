/*
 * Draws the fixed pages of text, with a key to leave each one. A page is a constant table of rows,
 * columns and strings that PageTexts looks up; the show functions draw it and, for the 40-column
 * pages, return the Screen that the loop in RunScreensWith runs next. The notice stands apart: it
 * sets the wide screen itself, carries its own key prompt and returns nothing, as it is shown
 * before that loop starts. The other pages rely on the width and colours set before them.
 */
#include "flow/guidance.h"

namespace sq {

namespace {

// Written one row after another from row 1 on the wide screen; no row is longer than 78
// characters, so none wraps.
constexpr PlacedText kNotice[] = {
    {1, 1, "                                Stridequillary"},
    {2, 1, "                                ______________"},
    {4, 1, "                                   Ver  2.7   "},
    {6, 1, "    This program is a handicapping aid for harness racing, for pacers and"},
    {7, 1, "trotters alike. It rates each horse of a race in fifths of a second."},
    {9, 1, "    The ratings are a help to your own judgement, not a forecast. Nothing on"},
    {10, 1, "these screens is a promise of winnings: a race holds breaks, traffic and luck"},
    {11, 1, "that no method can foresee. Wager only what you can afford to lose."},
    {13, 1, "    Use the program together with the day's printed racing form. Read the"},
    {14, 1, "guidance pages first, strike out the horses that the elimination rules name,"},
    {15, 1, "then type in the facts of each horse that is left, as the form gives them."},
    {19, 1, "                                Handicap with care,"},
    {20, 1, "                                wager with sense,"},
    {21, 1, "                                and enjoy the races."},
    {25, 34, "<press a key>", false},
};

// The pages of 40 columns. Each long text is split below into the pieces that fill one row.
constexpr PlacedText kGeneralInfo[] = {
    {3, 1,
     "To input data into the program, you must"
     "have today's Racing Form. You must also "
     "answer all the program prompts with the "
     "data given for each horse in each race, "
     "after using the ELIMINATION FACTORS."},
    {9, 1,
     "The ELIMINATION FACTORS will reduce the "
     "number of horses you must handicap in a "
     "race. These factors are very important, "
     "so DON'T skip them."},
    {14, 1,
     "Don't INVENT information when using the "
     "form. Stick to the data presented."},
    {17, 1,
     "When asked for a horses time, use 4     "
     "numeric digits. If the horse finished in"
     "2:02 4/5, then you would enter 2024."},
};

// A wrapped text takes one row for every 40 characters: the one at row 9 has three pieces, fills
// rows 9 to 11 and leaves row 12 blank before row 13. A piece that is not the last must stay
// exactly 40 characters long, or the later breaks shift.
constexpr PlacedText kEliminationPage1[] = {
    {3, 1, "ELIMINATE ANY HORSE THAT DID NOT:"},
    {5, 1, "<1> Race within the last 20 days."},
    {7, 1, "<2> Race at this track his last race."},
    {9, 1,
     "*unless it was on the local circuit OR  "
     "it won at a higher class than it is in  "
     "now OR it has at least a 20% win average"},
    {13, 1, "ELIMINATE ANY HORSE THAT:"},
    {15, 1,
     "<3> Had to qualify before this race,    "
     "unless it was a 'Qua Dr'."},
    {18, 1,
     "<4> Broke in his last race, unless he   "
     "raced powerfully after the break OR it  "
     "was on an OFF track (muddy or sloppy)."},
};

// The numbering carries on from the page before, but the test differs: there a single failed rule
// strikes the horse out, here only failing all three does.
constexpr PlacedText kEliminationPage2[] = {
    {3, 1,
     "ELIMINATE A HORSE THAT DID NOT DO AT    "
     "LEAST * ONE * OF THE FOLLOWING:"},
    {6, 1,
     "<5> Lead or race within one length of   "
     "the leader at one call."},
    {9, 1,
     "<6> Gain at least 5 racing positions    "
     "between the start and the 1st quarter   "
     "call."},
    {13, 1,
     "<7> Gain more than one length in the    "
     "last quarter; or gain more than 1/2     "
     "length in the stretch."},
};

// The piece ending in "are" fills its row to column 40, so the wrap alone parts it from "LOSERS!";
// no blank is needed.
constexpr PlacedText kEliminationPage3[] = {
    {3, 1,
     "You must be impartial to any of your    "
     "favorite horses or drivers. Don't give  "
     "an 'edge' that isn't called for in the  "
     "rules!"},
    {9, 1,
     "When you go to the track, look around   "
     "you. See all the people? 90% of them are"
     "LOSERS!"},
    {14, 13, "FOLLOW THE RULES"},
    {15, 13, "****************"},
};

// 'XXX' is the exit marker that EnterHorse looks for in the name. The last text ends on row 22,
// clear of the key prompt on row 25.
constexpr PlacedText kInputNotes[] = {
    {1, 1,
     "The input screen does not incorporate   "
     "'full screen editing'. If you make an   "
     "error and hit RETURN (ENTER), you will  "
     "have to start over!"},
    {6, 1,
     "The arrows keys will move the cursor and"
     "you can change the data, but it WILL NOT"
     "be recorded. Take care to enter the     "
     "correct data before hitting RETURN."},
    {11, 1,
     "To salvage a race type 'XXX' at the next"
     "'No. & Name' prompt. Copy your output up"
     "to the error and start over at the error"
     "entry. Handicap the remaining horses."},
    {16, 1,
     "Place the results of the two outputs in "
     "the correct order and it will be the    "
     "same as doing it all in one race."},
    {20, 1,
     "Error trapping for too few or too many  "
     "digits has been incorporated, as well as"
     "too high or too low inputs."},
};

// A guidance page: a clear screen in the colours in force, the texts, and a key to go on.
void ShowPage(Console& console, Page page) {
  // Texts cover only their own rows, so without this the menu or the previous page would show
  // between them.
  console.ClearScreen();
  DrawTexts(console, PageTexts(page));
  // The key is dropped, so it cannot answer a question on the next screen.
  AwaitContinueKey(console);
}

}  // namespace

// The spans point into constant tables that last for the whole run, so a caller may keep one.
std::span<const PlacedText> PageTexts(Page page) {
  switch (page) {
    case Page::Notice:
      return kNotice;
    case Page::GeneralInfo:
      return kGeneralInfo;
    case Page::EliminationPage1:
      return kEliminationPage1;
    case Page::EliminationPage2:
      return kEliminationPage2;
    case Page::EliminationPage3:
      return kEliminationPage3;
    case Page::InputNotes:
      return kInputNotes;
  }
  return {};
}

void ShowNoticeScreen(Console& console) {
  // Comes before the drawing, as rows of up to 78 characters would wrap at 40 columns;
  // RunScreensWith sets that width afterwards.
  console.SetScreenMode(2);
  console.ClearScreen();
  DrawTexts(console, PageTexts(Page::Notice));
  // The table's last text is already the prompt, so a bare wait is enough here.
  console.WaitKey();
}

Screen ShowGeneralInfo(Console& console) {
  ShowPage(console, Page::GeneralInfo);
  return Screen::MainMenu;
}

Screen ShowEliminationFactors(Console& console) {
  for (Page page : {Page::EliminationPage1, Page::EliminationPage2, Page::EliminationPage3}) {
    ShowPage(console, page);
  }
  return Screen::MainMenu;
}

Screen ShowInputNotes(Console& console) {
  ShowPage(console, Page::InputNotes);
  // Menu choice 3 thus reaches race entry through these notes, while choice 4 goes there directly.
  return Screen::RaceEntry;
}

}  // namespace sq
