#include "flow/program.h"

#include "flow/guidance.h"

namespace sq {

void RunScreens(Console& console) {
  RunScreensWith(console, RaceSteps{});
}

void RunScreensWith(Console& console, const RaceSteps& steps) {
  // Kept for the whole run: each race writes the field again from slot 1 and leaves the exit
  // marker after its last horse.
  RaceField field;

  // The first step of the run: the key-label line stays off, and row 25 open to the prompts of
  // the title screen, the continue prompt and the printing questions.
  console.LeaveKeyLabelsOff();
  ShowNoticeScreen(console);
  console.SetTextWidth(40);
  console.ClearScreen();
  ShowTitleScreen(console);

  // The notice and the title are shown once; from here each screen names the next, until one
  // names the end of the run, which the caller then ends.
  Screen next = Screen::Pacers;
  while (next != Screen::EndOfRun) {
    switch (next) {
      case Screen::Pacers:
        next = ShowPacersScreen(console);
        break;
      case Screen::MainMenu:
        next = RunMainMenu(console);
        break;
      case Screen::GeneralInfo:
        next = ShowGeneralInfo(console);
        break;
      case Screen::EliminationFactors:
        next = ShowEliminationFactors(console);
        break;
      case Screen::InputNotes:
        next = ShowInputNotes(console);
        break;
      case Screen::RaceEntry:
        next = BeginRaceEntry(console, field, steps.enterRace);
        break;
      case Screen::Results:
        next = steps.showResults(console, field) == AfterResults::AnotherRace ? Screen::Pacers
                                                                              : Screen::EndOfRun;
        break;
      case Screen::EndOfRun:
        break;
    }
  }
}

}  // namespace sq
