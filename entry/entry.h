#pragma once

#include <functional>

#include "handicap/rating.h"
#include "handicap/typed_horse.h"

namespace sq {

class Console;
class RaceField;

// Told of every horse once it is stored, before the next screen is drawn.
using HorseStored = std::function<void(const EnteredHorse&)>;

// What the form takes beyond the method's own bounds.
struct EntryRules {
  // The fastest final time taken, as typed: the method's own bound, or one as low as
  // kFastestTimeAllowed where today's fast miles are to be rated.
  int fastestTime = kMethodFastestTime;
};

// Enters the horses of one race into the field from slot 1, whatever an earlier race left
// there, until the exit marker is typed as a name or the tenth horse is stored; then returns.
void RunRaceEntry(Console& console, RaceField& field);

// The same, telling `stored` of each horse stored, under the given rules.
void RunRaceEntryWith(Console& console, RaceField& field, const HorseStored& stored,
                      const EntryRules& rules = {});

}  // namespace sq
