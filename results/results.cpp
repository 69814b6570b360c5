#include "results/results.h"

#include "console/console.h"
#include "handicap/field.h"

namespace sq {

void ShowResults(Console& console, const RaceField&) { console.EndRun(); }

}  // namespace sq
