#include "console/line_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "text/cp437.h"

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

// Lines written as text take the same rules: each line of the laid-out lines, its codes as the
// UTF-8 of their glyphs and an LF after it.
TEST(TextLayout, WritesTheLinesThePrinterWouldLayOut) {
  // Every call made on both.
  struct Both {
    std::string text = std::string(4096, '\0');
    LineLayout laid;
    TextLayout written{text.data()};
    void PutText(const std::string& codes) {
      laid.PutText(codes);
      written.PutText(codes);
    }
    void TabTo(int column) {
      laid.TabTo(column);
      written.TabTo(column);
    }
    void LineEnd() {
      laid.LineEnd();
      written.LineEnd();
    }
  };
  const std::function<void(Both&)> cases[] = {
      [](Both& b) {
        for (const std::string& name : {std::string(31, 'n'), std::string(81, 'x')}) {
          b.PutText(name);
          b.TabTo(30);
          b.PutText("S");
          b.LineEnd();
        }
      },
      [](Both& b) {
        b.PutText(std::string(70, 'a'));
        b.PutText("eleven char");
        b.TabTo(85);
        b.PutText("ab");
      },
      [](Both& b) {
        b.PutText(std::string(79, 'a'));
        for (const char* codes : {"\x1b", "\x07", "\x9d", "Caf\x82"}) b.PutText(codes);
      },
  };
  for (const auto& write : cases) {
    Both both;
    write(both);
    std::string expected;
    ForEachLine(both.laid.Laid(), [&expected](std::string_view codes, bool ended) {
      expected += CodesToUtf8(codes);
      if (ended) expected += '\n';
    });
    EXPECT_EQ(std::string(both.text.data(), both.written.End()), expected);
    EXPECT_EQ(both.written.Column(), both.laid.Column());
  }
}

// A terminal shows each code as the screen does, in UTF-8: no code reaches it as a control.
// Code 127 alone among printable ASCII too, which the plain path would copy as it stands.
TEST(TextLayout, WritesTheGlyphsOfTheCodesInUtf8WithLfLineEnds) {
  struct Case {
    std::string codes;
    std::string glyphs;  // of the codes once
  };
  const Case cases[] = {
      {"Caf\x82 \x1b]0;x\x07", "Caf\xC3\xA9 \xE2\x86\x90]0;x\xE2\x80\xA2"},
      {"\x9d\x7f", "\xC2\xA5\xE2\x8C\x82"},
      {"A\x7f", "A\xE2\x8C\x82"},
      {"Night Pacer \x7f", "Night Pacer \xE2\x8C\x82"},
      {"Night Pacer", "Night Pacer"},
  };
  for (const Case& c : cases) {
    std::string text(TextLayout::MostBytes(c.codes.size()) * 2, '\0');
    TextLayout written(text.data());
    written.PutLine(c.codes);
    written.PutText(c.codes);
    EXPECT_EQ(std::string(text.data(), written.End()), c.glyphs + "\n" + c.glyphs) << c.codes;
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
