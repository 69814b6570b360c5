/*
 * Clears the screen and draws the name on row 2 between 40-column rules.
 */
#include "handicap/banner.h"

#include <string>

#include "console/console.h"
#include "console/layout.h"

namespace sq {

void ScreenHeader(Console& console) {
  static const std::string rule(40, '=');
  const PlacedText banner[] = {
      {2, 4, "******", false},  {2, 14, "STRIDEQUILLARY", false},
      {2, 32, "******", false}, {1, 1, rule, false},
      {3, 1, rule, false},
  };
  // No colour is set here; StartPage does that first.
  console.ClearScreen();
  DrawTexts(console, banner);
}

}  // namespace sq
