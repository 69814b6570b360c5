#pragma once

#include <cstddef>

namespace sq {

// The two line rules that the screen and the printer share. Columns count from 1; the current
// column may be width + 1, after a character went into the last column.

// The fit test: a text that is not empty, written from beyond the first column, starts on the
// next line when it is longer than the rest of the line.
constexpr bool StartsOnNextLine(std::size_t length, int current, int width) {
  return length > 0 && current > 1 && length > static_cast<std::size_t>(width - current + 1);
}

// How TabTo reaches a column: a column below 1 counts as 1, and one beyond the width comes round
// again from the left. From beyond the target it takes a line end first.
struct TabMove {
  bool lineEnd;
  int blanks;
};

constexpr TabMove TabMoveTo(int column, int current, int width) {
  const int target = ((column < 1 ? 1 : column) - 1) % width + 1;
  if (current > target) return {true, target - 1};
  return {false, target - current};
}

}  // namespace sq
