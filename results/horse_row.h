#pragma once

#include "handicap/field.h"
#include "numbers/format.h"

namespace sq {

// The columns a horse's row tabs to for its raw speed and its rating.
struct FigureTabs {
  int rawSpeed;
  int rating;
};

// The number of slots listed, from slot 1: up to the exit marker, or all ten.
inline int ListedHorses(const RaceField& field) {
  int count = 0;
  while (count < RaceField::kSlots && !IsExitMarker(field.Slot(count + 1).name)) ++count;
  return count;
}

// The tabs of the printed report's rows.
inline constexpr FigureTabs kPrintedTabs{30, 38};

// One horse's row, on the screen (the console) and on the printer (LinePrinter) alike, each
// applying its own line rules: the name, then each figure in the number format at its tab, the
// line ended after the rating.
template <typename Channel>
void WriteHorseRow(Channel& out, const FieldSlot& horse, FigureTabs tabs) {
  char figure[kFormattedNumberMost];
  out.PutText(horse.name);
  out.TabTo(tabs.rawSpeed);
  out.PutText({figure, WriteFormattedNumber(figure, horse.rawSpeed)});
  out.TabTo(tabs.rating);
  out.PutLine({figure, WriteFormattedNumber(figure, horse.rating)});
}

}  // namespace sq
