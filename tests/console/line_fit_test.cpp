#include "console/line_fit.h"

#include <gtest/gtest.h>

namespace sq {
namespace {

// The screen (40 columns) and the printer (80) take the same rules; the printer's current
// column is its count of printed characters plus 1.
TEST(LineFit, FitTest) {
  struct Case {
    std::size_t length;
    int current;
    int width;
    bool nextLine;
  };
  const Case cases[] = {
      {3, 39, 40, true},   {3, 38, 40, false},  // "abc" at column 39 moves, at 38 stays
      {2, 40, 40, true},   {1, 40, 40, false},  {1, 41, 40, true},  // past the edge: no room
      {196, 1, 40, false},                      // from column 1 a long text wraps where it is
      {40, 2, 40, true},                        // from column 2 on it moves
      {0, 41, 40, false},                       // the empty text never moves
      {45, 36, 80, false}, {45, 37, 80, true},  // the printer's 80 columns
      {12, 71, 80, true},  {10, 71, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.length << " characters at column " << c.current << " of " << c.width);
    EXPECT_EQ(StartsOnNextLine(c.length, c.current, c.width), c.nextLine);
  }
}

TEST(LineFit, TabMoves) {
  struct Case {
    int column;
    int current;
    int width;
    bool lineEnd;
    int blanks;
  };
  const Case cases[] = {
      {25, 30, 40, true, 24},   // past the column: a line end, then 24 blanks
      {25, 25, 40, false, 0},   // at the column: nothing
      {25, 13, 40, false, 12},  // before it: blanks up to it
      {45, 1, 40, false, 4},    // beyond the width: the column comes round again, to 5
      {0, 1, 40, false, 0},     // below 1: column 1
      {-7, 3, 40, true, 0},     // column 1 from further on: a line end alone
      {35, 41, 40, true, 34},   // past the edge
      {30, 32, 80, true, 29},   // a 31-character name on the printer, then TabTo (30)
      {38, 34, 80, false, 4},   // the printer's rating column after a raw speed
      {81, 5, 80, true, 0},     // 81 on the printer is column 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "TabTo " << c.column << " from " << c.current << " of " << c.width);
    const TabMove move = TabMoveTo(c.column, c.current, c.width);
    EXPECT_EQ(move.lineEnd, c.lineEnd);
    EXPECT_EQ(move.blanks, c.blanks);
  }
}

}  // namespace
}  // namespace sq
