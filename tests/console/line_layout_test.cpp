#include "console/line_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sq {
namespace {

// The lines laid out as paper takes them: the codes, a CR LF at each line end.
std::string Paper(const LineLayout& layout) {
  std::string paper;
  ForEachLine(layout.Laid(), [&paper](std::string_view codes, bool ended) {
    paper += codes;
    if (ended) paper += LineLayout::kPaperLineEnd;
  });
  return paper;
}

// The line rules are the screen's (their table is beside them, line_fit.h); here they are taken
// on the printer's 80 columns, from its count of printed characters.
TEST(LineLayout, TakesTheLineRulesOnItsEightyColumns) {
  struct Case {
    const char* what;
    std::function<void(LineLayout&)> write;
    std::string printed;
    int column;  // after it
  };
  const std::string n31(31, 'n'), n30(30, 'n'), a70(70, 'a');
  const Case cases[] = {
      {"81 characters: the line ends after the 80th",
       [](LineLayout& l) { l.PutText(std::string(81, 'x')); }, std::string(80, 'x') + "\r\nx", 1},
      {"a name of 31 characters, then TabTo(30): a line end, then 29 blanks",
       [&](LineLayout& l) {
         l.PutText(n31);
         l.TabTo(30);
         l.PutText("S");
       },
       n31 + "\r\n" + std::string(29, ' ') + "S", 30},
      {"TabTo(38) after 30 characters: 7 blanks",
       [&](LineLayout& l) {
         l.PutText(n30);
         l.TabTo(38);
         l.PutText("R");
       },
       n30 + std::string(7, ' ') + "R", 38},
      {"TabTo(60), beyond the screen's 40 columns",
       [](LineLayout& l) {
         l.TabTo(60);
         l.PutText("R");
       },
       std::string(59, ' ') + "R", 60},
      {"TabTo(85) comes round again from the left",
       [](LineLayout& l) {
         l.PutText("ab");
         l.TabTo(85);
         l.PutText("R");
       },
       "ab  R", 5},
      {"11 characters do not fit the 10 columns left: a line end first",
       [&](LineLayout& l) {
         l.PutText(a70);
         l.PutText("eleven char");
       },
       a70 + "\r\neleven char", 11},
      {"10 characters fit, and the line ends after the 80th",
       [&](LineLayout& l) {
         l.PutText(a70);
         l.PutText("ten chars.");
       },
       a70 + "ten chars.\r\n", 0},
      {"codes above 127 take a column, control codes none",
       [&](LineLayout& l) {
         l.PutText(std::string(79, 'a'));
         for (const char* code : {"\x1b", "\x07", "\x9d"}) l.PutText(code);
       },
       std::string(79, 'a') + "\x1b\x07\x9d\r\n", 0},
      {"an empty line", [](LineLayout& l) { l.PutLine(""); }, "\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineLayout layout;
    c.write(layout);
    EXPECT_EQ(Paper(layout), c.printed);
    EXPECT_EQ(layout.Column(), c.column);
  }
}

// What is laid out is taken, and the next line goes on where the taken one will stand.
TEST(LineLayout, TakenLinesLeaveTheColumnWhereTheyWillStand) {
  LineLayout layout;
  layout.PutText(std::string(75, 'a'));
  layout.Clear(layout.Column());
  EXPECT_TRUE(layout.Empty());
  layout.PutText("too long");
  EXPECT_EQ(Paper(layout), "\r\ntoo long");
  layout.Clear(0);
  layout.PutText("b");
  EXPECT_EQ(Paper(layout), "b");
}

}  // namespace
}  // namespace sq
