#pragma once

namespace sq {

class Console;
class RaceField;

// The advisory page, the ratings table, the hard-copy question with the optional printed
// report, and the another-race question. Returns when another race follows; otherwise the run
// ends here.
void ShowResults(Console& console, const RaceField& field);

}  // namespace sq
