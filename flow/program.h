#pragma once

#include <functional>

#include "console/console.h"
#include "entry/entry.h"
#include "flow/screens.h"
#include "handicap/field.h"
#include "results/ratings_screen.h"

namespace sq {

// The two steps of a race that the flow hands over to: the entry of the horses, and the
// results, which say whether another race follows.
struct RaceSteps {
  EnterRace enterRace = RunRaceEntry;
  std::function<AfterResults(Console&, const RaceField&)> showResults = ShowResults;
};

// The whole run: start-up, the notice, title and pacers screens, the main menu and what it
// leads to, until a screen names the end of the run; it then returns, and the run wrapper
// (RunToEnd) ends the run normally. No other screen ends a run normally.
void RunScreens(Console& console);

// The same run with the given race steps.
void RunScreensWith(Console& console, const RaceSteps& steps);

}  // namespace sq
