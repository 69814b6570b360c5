#pragma once

#include <functional>

#include "console/console.h"

namespace sq {

class RaceField;

// The screens of the run after start-up. Every screen function draws its screen, reads what
// it needs and returns the screen that comes next, so that one loop runs them all and a run of
// any number of menu visits and races keeps to the same depth.
enum class Screen {
  Pacers,
  MainMenu,
  GeneralInfo,
  EliminationFactors,
  InputNotes,
  RaceEntry,
  Results,
  EndOfRun,
};

// Race entry as the flow hands over to it: enters the horses of one race into the field and
// returns when entry ends.
using EnterRace = std::function<void(Console&, RaceField&)>;

// Red screen with the yen-sign borders, the name and the year; a counted pause. Returns.
void ShowTitleScreen(Console& console);

// Magenta screen calling for the pacers; a counted pause. Then the main menu.
Screen ShowPacersScreen(Console& console);

// The five choices on blue, asked at row 22 until a choice from 1 to 5 is typed.
Screen RunMainMenu(Console& console);

// Draws "<PRESS ANY KEY TO CONTINUE>" on row 25 at every poll until a key comes; the key is
// dropped. Returns.
void AwaitContinueKey(Console& console);

// Runs the entry of a race, which starts at slot 1 whatever the last race left in the field.
// Then the results.
Screen BeginRaceEntry(Console& console, RaceField& field, const EnterRace& enterRace);

}  // namespace sq
