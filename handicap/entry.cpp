#include "handicap/entry.h"

#include "console/console.h"
#include "handicap/field.h"

namespace sq {

void ScreenHeader(Console& console) { console.ClearScreen(); }

void RunRaceEntry(Console&, RaceField&, int&) {}

}  // namespace sq
