#include "records/quoted_cell.h"

#include <gtest/gtest.h>

#include <string>

namespace sq::testing {
namespace {

TEST(QuotedCell, NothingThatActsOnATerminalAndNoMoreThan40Characters) {
  struct Case {
    std::string cell;
    std::string quoted;
  };
  const Case cases[] = {
      {"Night Pacer", "\"Night Pacer\""},
      {"", "\"\""},
      {"Caf\xC3\xA9 \xE2\x86\x90", "\"Caf\xC3\xA9 \xE2\x86\x90\""},  // UTF-8 as it is, ← included
      {"\x1b]0;pwned\x07", "\"\\x1b]0;pwned\\x07\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"\x7f\r\n\t", "\"\\x7f\\x0d\\x0a\\x09\""},
      {"\xC2\x9B"
       "2J",
       "\"\\xc2\\x9b2J\""},            // a C1 control in its UTF-8 form
      {"Caf\xE9", "\"Caf\\xe9\""},     // not UTF-8
      {"\xE2\x86", "\"\\xe2\\x86\""},  // cut inside a character
      {"C:\\x1b", "\"C:\\\\x1b\""},    // a backslash told from an escape
      {std::string(40, 'n'), "\"" + std::string(40, 'n') + "\""},
      {std::string(41, 'n'), "\"" + std::string(40, 'n') + "\"..."},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedCell(c.cell), c.quoted) << c.cell;
  std::string wide;
  for (int n = 0; n < 41; ++n) wide += "\xC3\xA9";
  EXPECT_EQ(QuotedCell(wide), std::string("\"").append(wide, 0, 80).append("\"..."))
      << "characters, not bytes";
}

// A file's name is shown whole, without quotes, escaped as a cell is.
TEST(QuotedCell, ATextShownWholeIsEscapedAsACellIs) {
  EXPECT_EQ(EscapedText("races.csv"), "races.csv");
  EXPECT_EQ(EscapedText("y\x1b[2J.csv"), "y\\x1b[2J.csv");
  EXPECT_EQ(EscapedText("C:\\day\n" + std::string(50, 'n')),
            "C:\\\\day\\x0a" + std::string(50, 'n'));
}

TEST(QuotedCell, ControlCodesAreFoundInUtf8) {
  struct Case {
    std::string text;
    bool holds;
  };
  const Case cases[] = {
      {"Night Pacer", false}, {"Caf\xC3\xA9 \xE2\x86\x90 \xC2\xA0", false},
      {"a\tb", true},         {std::string("a\0", 2), true},
      {"\x1b", true},         {"\x7f", true},
      {"\xC2\x9B", true},     {"\xC2\x80", true},
      {"\xC2\x9F", true},     {"\xC2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsControlCode(c.text), c.holds) << c.text;
}

}  // namespace
}  // namespace sq::testing
