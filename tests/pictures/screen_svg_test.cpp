/*
 * Builds small screens in memory and checks the SVG text ScreenSvg returns for them. The first
 * test compares the whole document byte for byte, so a change to the markup, even to spacing or
 * attribute order, has to be made there too. The others look only at the end of the document,
 * where the cursor mark goes, or at a few fragments.
 */
#include "tests/pictures/screen_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace sq::pictures {
namespace {

ScreenModel NarrowScreen(int background) {
  ScreenModel model;
  model.Reset(40);
  model.SetBackground(background);
  return model;
}

TEST(ScreenSvg, CellsGlyphsAndColoursOfAWholeScreen) {
  ScreenModel model = NarrowScreen(4);
  model.MoveTo(2, 3);
  model.PutText("<A&B> C");
  model.MoveTo(25, 39);
  model.PutText("\x9d\xff");  // the yen sign, then a code drawn as a blank
  // Column 3 of row 2 lands at x = (3 - 1) * 10 = 20 and y = 2 * 20 - 5 = 35. The space in column
  // 8 ends the first run, so C starts a second element at x = 80.
  EXPECT_EQ(ScreenSvg(model, {}, "Red & white"),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"500\" "
            "viewBox=\"0 0 400 500\">\n"
            "<title>Red &amp; white</title>\n"
            "<rect width=\"400\" height=\"500\" fill=\"#aa0000\"/>\n"
            "<g fill=\"#aaaaaa\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
            "font-size=\"16\">\n"
            "<text x=\"20 30 40 50 60\" y=\"35\">&lt;A&amp;B&gt;</text>\n"
            "<text x=\"80\" y=\"35\">C</text>\n"
            "<text x=\"380\" y=\"495\">\u00a5</text>\n"
            "</g>\n</svg>\n");
}

TEST(ScreenSvg, TheCursorMarkInItsShape) {
  struct Case {
    const char* what;
    int column;  // where the cursor stands on row 3
    CursorMark mark;
    std::string rect;  // empty: no mark drawn
  };
  // Row 3 ends at y = 60, so the underline, 2 high, starts at 58 and the block, 20 high, at 40.
  const Case cases[] = {
      {"hidden", 5, {false, CursorShape::Overwrite}, ""},
      {"overwrite: an underline",
       5,
       {true, CursorShape::Overwrite},
       "<rect x=\"40\" y=\"58\" width=\"10\" height=\"2\"/>\n"},
      {"insert: a block",
       5,
       {true, CursorShape::Insert},
       "<rect x=\"40\" y=\"40\" width=\"10\" height=\"20\"/>\n"},
      {"past the edge: in the last column",
       41,
       {true, CursorShape::Overwrite},
       "<rect x=\"390\" y=\"58\" width=\"10\" height=\"2\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenModel model = NarrowScreen(1);
    model.MoveTo(3, 1);
    // Typing column - 1 characters brings the cursor to the column; 40 of them fill the row and
    // leave it at 41, past the edge.
    model.PutText(std::string(static_cast<std::size_t>(c.column - 1), 'x'));
    const std::string svg = ScreenSvg(model, c.mark, "t");
    const std::string tail = c.rect + "</g>\n</svg>\n";
    ASSERT_GE(svg.size(), tail.size());
    EXPECT_EQ(svg.substr(svg.size() - tail.size()), tail);
    // The background is written as "<rect width=", so this search finds only a cursor mark. It is
    // what catches a mark drawn for the hidden case, whose tail would match anyway.
    EXPECT_EQ(svg.find("<rect x="), c.rect.empty() ? std::string::npos : svg.size() - tail.size());
  }
}

TEST(ScreenSvg, TheWideScreenIsBlackAndTwiceAsWide) {
  ScreenModel model;
  model.Reset(80);
  const std::string svg = ScreenSvg(model, {}, "t");
  EXPECT_NE(svg.find("width=\"800\" height=\"500\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#000000\""), std::string::npos);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
}

}  // namespace
}  // namespace sq::pictures
