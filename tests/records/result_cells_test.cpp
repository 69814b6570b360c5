/*
 * Pins down how the text of one record cell is read as a finish or as a win payoff. Each reading
 * reports whether it accepts the cell separately from the value it found, so a blank cell can be
 * accepted and still hold no value. Tables pair cell texts with expected results, and a generated
 * set of short cells holds the two finish readers to the same answers.
 */
#include "records/result_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sq {
namespace {

// Spaces around the finish are dropped but a tab is not: " 3 " gives 3, while "\t1" is refused. A
// leading zero passes, so "02" gives 2.
TEST(ResultCells, AFinishIsAPlaceFrom1To10OrAScratchOrNotYet) {
  struct Case {
    std::string cell;
    bool accepted;
    bool scratched;
    // Empty for a blank, a scratch and a refused cell alike; only the two flags tell these apart.
    std::optional<int> place;
  };
  const Case cases[] = {
      {"", true, false, std::nullopt},
      {"   ", true, false, std::nullopt},
      {"1", true, false, 1},
      {"10", true, false, 10},
      {" 3 ", true, false, 3},
      {"02", true, false, 2},
      {"S", true, true, std::nullopt},
      {"s", true, true, std::nullopt},
      {" S", true, true, std::nullopt},
      {"0", false, false, std::nullopt},
      {"11", false, false, std::nullopt},
      {"-1", false, false, std::nullopt},
      {"+1", false, false, std::nullopt},
      {"1.0", false, false, std::nullopt},
      {"1st", false, false, std::nullopt},
      {"SS", false, false, std::nullopt},
      {"Scr", false, false, std::nullopt},
      {"1 2", false, false, std::nullopt},
      {"\t1", false, false, std::nullopt},
      {"99999999999999999999999", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const FinishCell finish = ParseFinish(c.cell);
    // The brackets make leading and trailing blanks visible in a failure message.
    EXPECT_EQ(finish.accepted, c.accepted) << '[' << c.cell << ']';
    EXPECT_EQ(finish.scratched, c.scratched) << '[' << c.cell << ']';
    EXPECT_EQ(finish.place, c.place) << '[' << c.cell << ']';
  }
}

// The short path of the finish gives what the full reading gives, for every cell of up to two
// characters a record's finish could hold.
TEST(ResultCells, TheShortPathsReadAsInFull) {
  // These 17 characters give 1 + 17 + 17 * 17 = 307 cells, the empty one included.
  const std::string characters = "0123456789Ss .,-x";
  std::vector<std::string> cells = {""};
  for (const char first : characters) {
    // Parentheses are needed here: braces would make a string of two characters, the code 1 and
    // then this one.
    cells.push_back(std::string(1, first));
    for (const char second : characters) cells.push_back(std::string{first, second});
  }
  for (const std::string& cell : cells) {
    const FinishCell finish = ParseFinish(cell);
    const FinishCell finishInFull = ParseFinishInFull(cell);
    EXPECT_EQ(finish.accepted, finishInFull.accepted) << cell;
    EXPECT_EQ(finish.scratched, finishInFull.scratched) << cell;
    EXPECT_EQ(finish.place, finishInFull.place) << cell;
  }
}

// A single decimal is tenths, so "12.4" gives 1240, while "4.05" gives 405. A third decimal is
// refused, not rounded.
TEST(ResultCells, APayoffIsReadExactlyIntoCents) {
  struct Case {
    std::string cell;
    bool accepted;
    // A blank holds no cents, which differs from "0", an actual payoff of 0 cents.
    std::optional<std::int64_t> cents;
  };
  const Case cases[] = {
      {"", true, std::nullopt},
      {"  ", true, std::nullopt},
      {"12.40", true, 1240},
      {"12.4", true, 1240},
      {"12", true, 1200},
      {"4.20", true, 420},
      {"4.05", true, 405},
      {" 2.10 ", true, 210},
      {"0", true, 0},
      {"0.01", true, 1},
      {"007.5", true, 750},
      {"99999.99", true, 9'999'999},  // the largest
      {"100000", false, std::nullopt},
      {"100000.00", false, std::nullopt},
      {"99999999999999999999999", false, std::nullopt},
      {"-3", false, std::nullopt},
      {"+3", false, std::nullopt},
      {"12.405", false, std::nullopt},
      {"12.005", false, std::nullopt},
      {"12.", false, std::nullopt},
      {".40", false, std::nullopt},
      {".", false, std::nullopt},
      {"12.4.0", false, std::nullopt},
      {"12,40", false, std::nullopt},
      {"1,240.00", false, std::nullopt},
      {"$12.40", false, std::nullopt},
      {"12.40$", false, std::nullopt},
      {"1e2", false, std::nullopt},
      {"12.-4", false, std::nullopt},
      {"12 .40", false, std::nullopt},
      {"abc", false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Without the second argument a comma is refused, so "12,40" fails here.
    const PayoffCell payoff = ParseWinPayoff(c.cell);
    EXPECT_EQ(payoff.accepted, c.accepted) << '[' << c.cell << ']';
    EXPECT_EQ(payoff.cents, c.cents) << '[' << c.cell << ']';
  }
}

// Where the record takes decimal commas, a comma marks the cents as a point does, and no more.
TEST(ResultCells, APayoffTakesADecimalCommaWhereTheRecordDoes) {
  struct Case {
    std::string cell;
    std::optional<std::int64_t> cents;  // none: refused
  };
  const Case cases[] = {
      {"12,40", 1240}, {"12,4", 1240},   {"12.40", 1240}, {"0,05", 5},
      {"12,", {}},     {"1,240.00", {}}, {"12,40,0", {}}, {",40", {}},
  };
  for (const Case& c : cases) {
    const PayoffCell payoff = ParseWinPayoff(c.cell, true);
    // Acceptance is inferred from the cents, so a blank cell, accepted without any, can't join
    // this table.
    EXPECT_EQ(payoff.accepted, c.cents.has_value()) << '[' << c.cell << ']';
    EXPECT_EQ(payoff.cents, c.cents) << '[' << c.cell << ']';
  }
}

}  // namespace
}  // namespace sq
