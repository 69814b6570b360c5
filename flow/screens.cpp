#include "flow/screens.h"

#include <string>

#include "console/colours.h"
#include "console/counted_pause.h"
#include "console/layout.h"
#include "console/line_input.h"

namespace sq {

namespace {

constexpr int kScreenPause = 9000;

// 39 yen signs (code 157): the title screen's top and bottom rows, column 40 left empty.
const std::string kBorder(39, '\x9D');

constexpr PlacedText kMenu[] = {
    {3, 15, "<MAIN MENU>"},     {10, 11, "<1> General Info"},  {12, 11, "<2> Elimination Factors"},
    {14, 11, "<3> Data Input"}, {16, 11, "<4> Expert bypass"}, {18, 11, "<5> Quit (DOS)"},
};

// The choice is asked with "? " at columns 18 and 19 and echoed from column 20.
constexpr int kChoiceRow = 22;
constexpr int kChoiceColumn = 18;
constexpr PlacedText kWipeChoice = {kChoiceRow, 20, "   "};

constexpr PlacedText kContinuePrompt = {25, 7, "<PRESS ANY KEY TO CONTINUE>", false};

// Where each menu choice leads, for the choices 1 to 5 as rounded.
Screen MenuDestination(int choice) {
  constexpr Screen destinations[] = {Screen::GeneralInfo, Screen::EliminationFactors,
                                     Screen::InputNotes, Screen::RaceEntry, Screen::EndOfRun};
  return destinations[choice - 1];
}

}  // namespace

void ShowTitleScreen(Console& console) {
  const PlacedText title[] = {
      {1, 1, kBorder, false},
      {12, 14, "STRIDEQUILLARY", false},
      {15, 19, "1989", false},
      {25, 1, kBorder, false},  // no line end: nothing scrolls
  };
  console.SetColor(kRed);  // the palette is left as it is
  DrawTexts(console, title);
  CountedPause(console, kScreenPause);
}

Screen ShowPacersScreen(Console& console) {
  constexpr PlacedText pacers[] = {{12, 4, "THE MARSHAL CALLS FOR THE PACERS!", false}};
  console.ClearScreen();
  console.SetColor(kMagenta, kWhiteText);
  DrawTexts(console, pacers);
  CountedPause(console, kScreenPause);
  return Screen::MainMenu;
}

Screen RunMainMenu(Console& console) {
  console.ClearScreen();
  console.SetColor(kBlue, kWhiteText);
  DrawTexts(console, kMenu);
  for (;;) {
    console.MoveCursor(kChoiceRow, kChoiceColumn);
    const float choice = AskNumber(console, "");
    // The range is tested on the answer as typed, before it is rounded.
    if (choice >= 1 && choice <= 5) return MenuDestination(RoundToWhole(choice));
    DrawTexts(console, {&kWipeChoice, 1});
  }
}

void AwaitContinueKey(Console& console) {
  console.AwaitKey({}, [&] { DrawTexts(console, {&kContinuePrompt, 1}); });
}

Screen BeginRaceEntry(Console& console, RaceField& field, const EnterRace& enterRace) {
  enterRace(console, field);
  return Screen::Results;
}

}  // namespace sq
