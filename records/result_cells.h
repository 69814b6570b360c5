#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sq {

// The two cells of a horse's result, filled in after the race: its finish and, for a winner,
// the win payoff. Both are read from the cell's text alone; blanks before and after are
// dropped, and a cell of blanks is an empty one.

inline constexpr std::string_view kNotAFinishingPlace = "not a finishing place (1 to 10, or S)";
inline constexpr std::string_view kNotAPayoff = "not a payoff";

// The finish: empty before the race is run; `S` or `s` (either case, as the class letters) for
// a horse scratched after it was typed; else the place it finished, a whole number of digits
// alone (no sign, no point) from 1 to 10, a dead heat giving two horses the same place.
struct FinishCell {
  bool accepted = false;
  bool scratched = false;
  std::optional<int> place;  // none when the cell is empty, or for a scratch
};
// Every form read in full: what ParseFinish gives for every cell.
FinishCell ParseFinishInFull(std::string_view cell);
// The short path of ParseFinish alone, for a reader that takes what it does not in full: the
// cells of a record mostly, empty or a place of one digit, into `place`, and true; false, `place`
// left as it was, for any other cell.
inline bool ReadShortFinish(std::string_view cell, std::optional<int>& place) {
  if (cell.empty()) {
    place.reset();
    return true;
  }
  if (cell.size() == 1 && cell[0] >= '1' && cell[0] <= '9') {
    place = cell[0] - '0';
    return true;
  }
  return false;
}
// The short path above where it takes the cell, inlined where the cells are read; any other
// cell in full.
inline FinishCell ParseFinish(std::string_view cell) {
  if (FinishCell finish{true, false, {}}; ReadShortFinish(cell, finish.place)) return finish;
  return ParseFinishInFull(cell);
}

// The win payoff of a 2-unit bet as the tote board shows it: digits, then at most two after a
// point (12.40, 12.4, 12, 4.20), or, where the record takes decimal commas, after a comma
// (12,40), read exactly into cents. No sign, no currency mark, no digit grouping; at most
// kMaxPayoffCents. Empty: no payoff written.
inline constexpr std::int64_t kMaxPayoffCents = 9'999'999;  // 99999.99
struct PayoffCell {
  bool accepted = false;
  std::optional<std::int64_t> cents;  // none when the cell is empty
};
PayoffCell ParseWinPayoff(std::string_view cell, bool decimalComma = false);

}  // namespace sq
