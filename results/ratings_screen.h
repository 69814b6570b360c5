#pragma once

#include "results/questions.h"

namespace sq {

class Console;
class RaceField;

// The advisory page, the ratings table, the hard-copy question with the optional printed
// report, and the another-race question, whose answer it returns. A printer that fails during
// the report shows its message and brings the ratings and the hard-copy question back.
AfterResults ShowResults(Console& console, const RaceField& field);

}  // namespace sq
