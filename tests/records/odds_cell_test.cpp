/*
 * Checks how a cell of odds is read as a number to 1 and written back as text, and how the refusal
 * is worded. A table drives the first test: each cell goes through ParseOdds with its decimal
 * mark, and odds that come back go on to ToOne and OddsText. The second test checks the message
 * alone.
 */
#include "records/odds_cell.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sq {
namespace {

// Each cell with the decimal mark of its record: the odds it holds, to 1, and as the record
// writes them again; or its refusal.
TEST(OddsCell, OddsAreReadAsTheBoardShowsThemFrom005To999) {
  struct Case {
    std::string cell;
    char mark;
    // Tells an empty cell, accepted without odds, from a refusal such as "0", since toOne is empty
    // for both.
    bool accepted;
    std::optional<double> toOne;  // none for an empty cell or a refusal
    std::string written;
  };
  // The limits hold for the value, however it is written: 1-20 is 0.05 and passes, 1-21 is about
  // 0.048 and is refused; 1998-2 is 999 and passes.
  const Case cases[] = {
      {"5-2", '.', true, 2.5, "5-2"},
      {"5/2", '.', true, 2.5, "5-2"},
      {"2.5", '.', true, 2.5, "2.5"},
      {"even", '.', true, 1.0, "1-1"},
      {"Even", '.', true, 1.0, "1-1"},
      {"1-1", '.', true, 1.0, "1-1"},
      {"1-9", '.', true, 1.0 / 9, "1-9"},
      {" 3", '.', true, 3.0, "3"},
      {"3 ", '.', true, 3.0, "3"},
      {"2.50", '.', true, 2.5, "2.5"},
      {"3.0", '.', true, 3.0, "3"},
      {"0.05", '.', true, 0.05, "0.05"},
      {"1-20", '.', true, 0.05, "1-20"},
      {"999", '.', true, 999.0, "999"},
      {"1998-2", '.', true, 999.0, "1998-2"},
      {"2.05", '.', true, 2.05, "2.05"},
      {"2,5", ',', true, 2.5, "2.5"},
      {"5-2", ',', true, 2.5, "5-2"},
      {"", '.', true, std::nullopt, ""},
      {"   ", '.', true, std::nullopt, ""},
      {"0", '.', false, std::nullopt, ""},
      {"-1", '.', false, std::nullopt, ""},
      {"5-0", '.', false, std::nullopt, ""},
      {"1e3", '.', false, std::nullopt, ""},
      {"1000", '.', false, std::nullopt, ""},
      {"999.000001", '.', false, std::nullopt, ""},
      {"0.04", '.', false, std::nullopt, ""},
      {"1-21", '.', false, std::nullopt, ""},
      {"2,5", '.', false, std::nullopt, ""},
      {"2.5", ',', false, std::nullopt, ""},
      {"5--2", '.', false, std::nullopt, ""},
      {"5-2-1", '.', false, std::nullopt, ""},
      {"5-", '.', false, std::nullopt, ""},
      {"/2", '.', false, std::nullopt, ""},
      {".5", '.', false, std::nullopt, ""},
      {"5.", '.', false, std::nullopt, ""},
      {"2.5.1", '.', false, std::nullopt, ""},
      {"+3", '.', false, std::nullopt, ""},
      {"\t3", '.', false, std::nullopt, ""},
      {"5 - 2", '.', false, std::nullopt, ""},
      {"evens", '.', false, std::nullopt, ""},
      {"1234567-1", '.', false, std::nullopt, ""},
      {"2.5000001", '.', false, std::nullopt, ""},
      {"99999999999999999999999", '.', false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.cell + "] " + c.mark);
    const OddsCell read = ParseOdds(c.cell, c.mark);
    EXPECT_EQ(read.accepted, c.accepted);
    // Stops the whole test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(read.odds.has_value(), c.toOne.has_value());
    if (!read.odds) continue;
    EXPECT_DOUBLE_EQ(read.odds->ToOne(), *c.toOne);
    // A fraction stays a fraction and "5/2" comes back as "5-2"; a decimal loses its trailing
    // zeros and is written with a point, even when read with a comma.
    EXPECT_EQ(OddsText(*read.odds), c.written);
  }
}

TEST(OddsCell, TheRefusalGivesExamplesWithTheRecordsDecimalMark) {
  EXPECT_EQ(NotOddsText('.'), "not odds (like 5-2, 5/2 or 2.5)");
  // Only the decimal example follows the mark; the fractions read the same in either record.
  EXPECT_EQ(NotOddsText(','), "not odds (like 5-2, 5/2 or 2,5)");
}

}  // namespace
}  // namespace sq
