/*
 * Draws the banner as a table of placed texts, in colours set before the call.
 */
#include "entry/screen_header.h"

#include <string>

#include "console/console.h"
#include "console/layout.h"

namespace sq {

void ScreenHeader(Console& console) {
  // As wide as the 40-column screen, and built only once.
  static const std::string rule(40, '=');
  const PlacedText header[] = {
      {2, 4, "******", false},  {2, 14, "STRIDEQUILLARY", false},
      {2, 32, "******", false}, {1, 1, rule, false},
      {3, 1, rule, false},
  };
  console.ClearScreen();
  DrawTexts(console, header);
}

}  // namespace sq
