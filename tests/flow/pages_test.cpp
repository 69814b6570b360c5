#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/guidance.h"

namespace sq {
namespace {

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
