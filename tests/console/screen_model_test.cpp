#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/screen_text.h"

namespace sq {
namespace {

ScreenModel Narrow() {
  ScreenModel model;
  model.Reset(40);
  return model;
}

std::string Row(const ScreenModel& model, int row) {
  return testing::Row(ScreenText(model), row);
}

struct Position {
  int row;
  int column;
};

// Where the cursor ends after writing a text from a position, and where the text began.
struct WriteCase {
  const char* name;
  Position from;
  int length;
  bool lineEnd;
  Position cursor;
  Position firstCell;
};

class WriteRule : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteRule, PlacesTextAndCursor) {
  const WriteCase& c = GetParam();
  ScreenModel model = Narrow();
  model.MoveTo(c.from.row, c.from.column);
  const std::string text(c.length, 'a');
  model.PutText(text);
  if (c.lineEnd) model.LineEnd();
  EXPECT_EQ(model.Row(), c.cursor.row);
  EXPECT_EQ(model.Column(), c.cursor.column);
  EXPECT_EQ(model.Cell(c.firstCell.row, c.firstCell.column), 'a');
  if (c.firstCell.column > 1) {
    EXPECT_EQ(model.Cell(c.firstCell.row, c.firstCell.column - 1), ' ');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRule,
    ::testing::Values(
        // Forty characters leave the cursor past the edge; a line end then moves one row only.
        WriteCase{"FullRowPending", {10, 1}, 40, false, {10, 41}, {10, 1}},
        WriteCase{"FullRowThenLineEnd", {10, 1}, 40, true, {11, 1}, {10, 1}},
        // A long text from column 1 starts where it is and wraps.
        WriteCase{"LongTextWraps", {3, 1}, 196, false, {7, 37}, {3, 1}},
        // A text that does not fit the rest of the row starts on the next one.
        WriteCase{"FitTestMoves", {5, 39}, 3, false, {6, 4}, {6, 1}},
        WriteCase{"FitTestFits", {5, 38}, 3, false, {5, 41}, {5, 38}},
        // Row 25 is written without scrolling when nothing follows.
        WriteCase{"PromptOnRow25", {25, 7}, 27, false, {25, 34}, {25, 7}},
        WriteCase{"BorderOnRow25", {25, 1}, 39, false, {25, 40}, {25, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a line end leaves the rows and the cursor: the texts are written at their rows in turn,
// the line end after the last of them.
TEST(ScreenModel, LineEndsScrollTheRegionOrAllRows) {
  struct Case {
    const char* what;
    bool teletype;
    std::vector<std::pair<int, std::string>> written;
    std::vector<std::pair<int, std::string>> after;
    Position cursor;
    unsigned long scrolls;
  };
  const Case cases[] = {
      {"above row 24 the cursor goes down a row",
       false,
       {{5, "five"}},
       {{5, "five"}, {6, ""}},
       {6, 1},
       0},
      {"on row 24 rows 1 to 24 scroll and row 25 stays",
       false,
       {{1, "top"}, {2, "second"}, {25, "bottom"}, {24, "last"}},
       {{1, "second"}, {23, "last"}, {24, ""}, {25, "bottom"}},
       {24, 1},
       1},
      {"on row 25 rows 1 to 24 scroll and the cursor goes up to row 24",
       false,
       {{1, "top"}, {25, "kept"}},
       {{1, ""}, {24, ""}, {25, "kept"}},
       {24, 1},
       1},
      {"teletype output above row 25 goes down a row",
       true,
       {{24, "last"}},
       {{24, "last"}, {25, ""}},
       {25, 1},
       0},
      {"teletype output on row 25 scrolls all 25 rows",
       true,
       {{1, "top"}, {2, "second"}, {25, "bottom"}},
       {{1, "second"}, {24, "bottom"}, {25, ""}},
       {25, 1},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenModel model = Narrow();
    for (const auto& [row, text] : c.written) {
      model.MoveTo(row, 1);
      model.PutText(text);
    }
    model.SetTeletype(c.teletype);
    model.LineEnd();
    for (const auto& [row, text] : c.after) EXPECT_EQ(Row(model, row), text) << "row " << row;
    EXPECT_EQ(model.Row(), c.cursor.row);
    EXPECT_EQ(model.Column(), c.cursor.column);
    EXPECT_EQ(model.Scrolls(), c.scrolls);
  }
}

// The columns TabTo reaches are the line rule's (its table is beside it); here the model takes
// the line end, the blanks, and its own width.
TEST(ScreenModel, TabToTakesTheLineRuleOnItsWidth) {
  struct Case {
    int fromColumn;
    int tab;
    Position text;  // where the next text starts
  };
  const Case cases[] = {
      {30, 25, {11, 25}},  // past the column: next row, 24 blanks
      {25, 25, {10, 25}},  // at the column: nothing
      {1, 45, {10, 5}},    // beyond the width of 40: counts modulo the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.fromColumn << " tab " << c.tab);
    ScreenModel model = Narrow();
    model.MoveTo(10, c.fromColumn);
    model.TabTo(c.tab);
    model.PutText("X");
    EXPECT_EQ(model.Cell(c.text.row, c.text.column), 'X');
    EXPECT_EQ(Row(model, c.text.row), std::string(c.text.column - 1, ' ') + "X");
  }
}

TEST(ScreenModel, ScreenTextShowsGlyphsAndTrimsRows) {
  ScreenModel model = Narrow();
  model.MoveTo(1, 1);
  model.PutText("\x9d\x9d ok  ");
  model.MoveTo(2, 1);
  model.PutCode(1);
  model.PutCode(0);
  const std::string text = ScreenText(model);
  EXPECT_EQ(text.substr(0, text.find('\n')), "¥¥ ok");
  EXPECT_EQ(
      text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n') - 1),
      "☺");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
}

}  // namespace
}  // namespace sq
