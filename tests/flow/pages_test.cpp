#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/guidance.h"
#include "tests/flow/flow_harness.h"

namespace sq {
namespace {

using testing::FlowRun;

TEST(FlowGuidancePages, EachTextHasItsLengthAndFillsItsRows) {
  struct Text {
    int row;
    int column;
    std::size_t length;
    int lastRow;
  };
  struct PageCase {
    Page page;
    std::vector<Text> texts;
  };
  const PageCase pages[] = {
      {Page::GeneralInfo, {{3, 1, 196, 7}, {9, 1, 139, 12}, {14, 1, 74, 15}, {17, 1, 116, 19}}},
      {Page::EliminationPage1,
       {{3, 1, 33, 3},
        {5, 1, 33, 5},
        {7, 1, 37, 7},
        {9, 1, 120, 11},
        {13, 1, 25, 13},
        {15, 1, 65, 16},
        {18, 1, 118, 20}}},
      {Page::EliminationPage2, {{3, 1, 71, 4}, {6, 1, 63, 7}, {9, 1, 85, 11}, {13, 1, 102, 15}}},
      {Page::EliminationPage3,
       {{3, 1, 126, 6}, {9, 1, 87, 11}, {14, 13, 16, 14}, {15, 13, 16, 15}}},
      {Page::InputNotes,
       {{1, 1, 139, 4}, {6, 1, 155, 9}, {11, 1, 157, 14}, {16, 1, 113, 18}, {20, 1, 107, 22}}},
  };
  for (const PageCase& p : pages) {
    const std::span<const PlacedText> texts = PageTexts(p.page);
    ASSERT_EQ(texts.size(), p.texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(std::string(texts[i].text));
      const Text& want = p.texts[i];
      EXPECT_EQ(texts[i].row, want.row);
      EXPECT_EQ(texts[i].column, want.column);
      EXPECT_EQ(texts[i].text.size(), want.length);
      EXPECT_TRUE(texts[i].lineEnd);
      // Written alone on the 40-column screen, the text ends on its last row, scrolling nothing.
      FlowRun run("");
      run.console.SetTextWidth(40);
      run.console.MoveCursor(want.row, want.column);
      run.console.PutText(texts[i].text);
      EXPECT_EQ(run.console.Model().Row(), want.lastRow);
      EXPECT_EQ(run.console.Scrolls(), 0u);
    }
  }
}

TEST(FlowNoticeScreen, ParagraphsAndClosingBlockKeepTheirLayout) {
  const std::span<const PlacedText> texts = PageTexts(Page::Notice);
  const std::vector<int> paragraphStarts = {6, 9, 13};
  const std::vector<int> paragraphRows = {6, 7, 9, 10, 11, 13, 14, 15};
  const std::vector<int> closingRows = {19, 20, 21};
  std::vector<int> seenParagraphRows;
  std::vector<int> seenClosingRows;
  for (const PlacedText& t : texts) {
    SCOPED_TRACE(std::string(t.text));
    EXPECT_LE(t.text.size(), 78u);  // none wraps on the 80-column screen
    EXPECT_EQ(t.column, t.row == 25 ? 34 : 1);
    if (t.row >= 6 && t.row <= 15) {
      seenParagraphRows.push_back(t.row);
      const bool first =
          std::find(paragraphStarts.begin(), paragraphStarts.end(), t.row) != paragraphStarts.end();
      EXPECT_EQ(t.text.find_first_not_of(' '), first ? 4u : 0u);
    }
    if (t.row >= 19 && t.row <= 21) {
      seenClosingRows.push_back(t.row);
      EXPECT_EQ(t.text.find_first_not_of(' '), 32u);
    }
  }
  EXPECT_EQ(seenParagraphRows, paragraphRows);
  EXPECT_EQ(seenClosingRows, closingRows);
}

}  // namespace
}  // namespace sq
