#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(ScreenModel, LineEndOnRow24ScrollsRegionAndKeepsRow25) {
  ScreenModel model = Narrow();
  model.MoveTo(1, 1);
  model.PutText("top");
  model.MoveTo(2, 1);
  model.PutText("second");
  model.MoveTo(25, 1);
  model.PutText("bottom");
  model.MoveTo(24, 1);
  model.PutText("last");
  model.LineEnd();
  EXPECT_EQ(Row(model, 1), "second");
  EXPECT_EQ(Row(model, 23), "last");
  EXPECT_EQ(Row(model, 24), "");
  EXPECT_EQ(Row(model, 25), "bottom");
  EXPECT_EQ(model.Row(), 24);
  EXPECT_EQ(model.Column(), 1);
}

TEST(ScreenModel, LineEndOnRow25ScrollsRegionAndMovesUp) {
  ScreenModel model = Narrow();
  model.MoveTo(1, 1);
  model.PutText("top");
  model.MoveTo(25, 1);
  model.PutText("kept");
  model.LineEnd();
  EXPECT_EQ(Row(model, 1), "");
  EXPECT_EQ(Row(model, 25), "kept");
  EXPECT_EQ(model.Row(), 24);
  EXPECT_EQ(model.Column(), 1);
  EXPECT_EQ(model.Scrolls(), 1u);
}

TEST(ScreenModel, TeletypeScrollsAllRows) {
  ScreenModel model = Narrow();
  model.MoveTo(1, 1);
  model.PutText("top");
  model.MoveTo(25, 1);
  model.PutText("bottom");
  model.SetTeletype(true);
  model.LineEnd();
  EXPECT_EQ(Row(model, 24), "bottom");
  EXPECT_EQ(Row(model, 25), "");
  EXPECT_EQ(model.Row(), 25);
}

struct TabCase {
  int fromColumn;
  int tab;
  Position text;  // where the next text starts
};

TEST(ScreenModel, TabToTable) {
  const TabCase cases[] = {
      {30, 25, {11, 25}},  // past the column: next row, 24 blanks
      {25, 25, {10, 25}},  // at the column: nothing
      {1, 45, {10, 5}},    // beyond the width: counts modulo the width
      {1, 0, {10, 1}},     // below 1: column 1
      {41, 35, {11, 35}},  // past the edge: next row
  };
  for (const TabCase& c : cases) {
    ScreenModel model = Narrow();
    model.MoveTo(10, c.fromColumn > 40 ? 1 : c.fromColumn);
    if (c.fromColumn > 40) model.PutText(std::string(40, 'n'));
    model.TabTo(c.tab);
    model.PutText("X");
    SCOPED_TRACE(::testing::Message() << "from " << c.fromColumn << " tab " << c.tab);
    EXPECT_EQ(model.Cell(c.text.row, c.text.column), 'X');
    if (c.text.row == 11) {
      EXPECT_EQ(Row(model, 11), std::string(c.text.column - 1, ' ') + "X");
    }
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
