/*
 * Checks the arithmetic that fits a 25-row screen onto a terminal. PlaceScreen gives the top left
 * corner and, on a terminal of 24 rows, flags that one row must go. OmittedRow picks that row from
 * the screen's contents, the cursor and the row left out last time; TerminalRow then turns a
 * screen row, counted from 1, into a terminal row, counted from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/terminal_draw.h"
#include "tests/terminal/terminal_pty.h"

namespace sq {
namespace {

using testing::ScreenOf;

TEST(TerminalLayout, PlacesTheScreenInTheMiddleOrReportsItTooSmall) {
  struct Case {
    int rows, columns, width;
    ScreenPlacement place;
  };
  // Each offset is half the spare room, rounded down: 51 x 81 at width 40 gives (51 - 25) / 2 = 13
  // and (81 - 40) / 2 = 20. One row short still fits; two do not.
  const Case cases[] = {
      {25, 40, 40, {0, 0, true}},         {25, 80, 40, {0, 20, true}},
      {30, 100, 80, {2, 10, true}},       {51, 81, 40, {13, 20, true}},
      {24, 80, 40, {0, 20, true, true}},  {24, 80, 80, {0, 0, true, true}},
      {23, 80, 40, {0, 0, false}},        {25, 79, 80, {0, 0, false}},
      {24, 39, 40, {0, 0, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceScreen(c.rows, c.columns, c.width), c.place)
        << c.rows << " x " << c.columns << " for width " << c.width;
  }
  EXPECT_EQ(TooSmallMessage(40, 20, 30),
            "This screen needs 40 x 24; the terminal is 30 x 20.\nCtrl+C ends the program.");
}

TEST(TerminalLayout, LeavesOutABlankRowThatIsNotTheCursorsAndKeepsIt) {
  // The entry form's first page: a banner, the name question, the bottom line.
  std::vector<std::string> entry(25, "");
  entry[0] = entry[2] = "====";
  entry[1] = "  ** STRIDEQUILLARY **";
  entry[4] = "No.& Name >";
  entry[24] = "<TYPE 'XXX' TO EXIT>";
  std::vector<std::string> full(25, "text");
  std::vector<std::string> onlyRow7(25, "text");
  onlyRow7[6] = "";
  std::vector<std::string> codes(25, "text");
  // The length is given because the text starts with a NUL: without it the row would be empty and
  // the case would test no codes.
  codes[9] = std::string("\0\xff  ", 4);  // codes that draw as blanks
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int cursorRow;
    int kept;
    int omitted;
  };
  // Rows count from 1, and a kept row of 0 means none was left out before. A kept row stays even
  // when an earlier one is blank, as 17 does over 4.
  const Case cases[] = {
      {"the first blank row", entry, 5, 0, 4},
      {"not the cursor's row", entry, 4, 0, 6},
      {"a blank screen, the cursor at the top", std::vector<std::string>(25, ""), 1, 0, 2},
      {"the row left out before, while still blank", entry, 5, 17, 17},
      {"chosen again when it gets text", entry, 5, 5, 4},
      {"chosen again when the cursor comes onto it", entry, 17, 17, 4},
      {"the bottom row when it is the only blank one",
       [&] {
         auto rows = full;
         rows[24] = "";
         return rows;
       }(),
       3, 0, 25},
      {"a row of codes that draw as blanks", codes, 3, 0, 10},
      {"no blank row: row 1", full, 12, 0, 1},
      {"no blank row, the cursor on row 1: row 2", full, 1, 0, 2},
      {"the only blank row holds the cursor: row 1", onlyRow7, 7, 7, 1},
      {"row 1 kept while no blank row comes", full, 12, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OmittedRow(ScreenOf(c.rows, c.cursorRow), c.kept), c.omitted) << c.what;
  }
}

TEST(TerminalLayout, RowsBelowTheRowLeftOutMoveUpOne) {
  const ScreenPlacement whole{2, 10, true};
  const ScreenPlacement short24{0, 20, true, true};
  EXPECT_EQ(TerminalRow(whole, 0, 1), 2);
  EXPECT_EQ(TerminalRow(whole, 0, 25), 26);
  // With row 4 left out, row 3 lands on 3 - 1 = 2, while row 5 closes the gap at 5 - 2 = 3.
  EXPECT_EQ(TerminalRow(short24, 4, 3), 2);
  EXPECT_EQ(TerminalRow(short24, 4, 5), 3);
  EXPECT_EQ(TerminalRow(short24, 4, 25), 23);
  EXPECT_EQ(TerminalRow(short24, 25, 24), 23);
}

TEST(TerminalLayout, ScreenColoursMapToTheTerminalPalette) {
  // The red and blue bits trade places, so 1 becomes 4 and 4 becomes 1. With 8 colours the bright
  // bit is dropped as well: 9 maps to 12, then 12 & 7 = 4.
  const int sixteen[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(TerminalColour(colour, 256), sixteen[colour]) << colour;
    EXPECT_EQ(TerminalColour(colour, 8), sixteen[colour] & 7) << colour;
  }
  // A colour above 15 wraps: 20 gives what 4 gives.
  EXPECT_EQ(TerminalColour(16 + 4, 16), 1);
}

}  // namespace
}  // namespace sq
