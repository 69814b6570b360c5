#include "handicap/entry.h"

#include <string>

#include "console/console.h"
#include "console/layout.h"
#include "handicap/field.h"

namespace sq {

namespace {
const std::string kRule(40, '=');
}  // namespace

void ScreenHeader(Console& console) {
  const PlacedText banner[] = {
      {2, 4, "******", false}, {2, 14, "STRIDEQUILLARY", false}, {2, 32, "******", false},
      {1, 1, kRule, false},    {3, 1, kRule, false},
  };
  console.ClearScreen();
  DrawTexts(console, banner);
}

void RunRaceEntry(Console&, RaceField&, int&) {}

}  // namespace sq
