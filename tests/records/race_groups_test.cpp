#include "records/race_groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace sq::testing {
namespace {

// A card of races one after another, each `fields[n % size]` rows, their rows read as a record
// lays them out: each race's rows together, or each race's rows alternating with the next one's.
struct Card {
  const char* name;
  std::vector<int> fields;
  bool alternating;
  bool downward;  // numbered downward, not upward
};

// Every race of the card through the gathering, row by row: closed at its tenth horse or 1000
// rows after its last, found closed with its last line and why while the reading goes on, and
// handed on whole in the order of its first row. Numbered upward, no race is kept apart, however
// far apart the races of different fields close.
TEST(RaceGroups, EachRaceClosesFoundWithItsLastLineAndNumberedUpwardNoneKeptApart) {
  const Card cards[] = {
      {"tens", {10}, false, false},
      {"six to ten", {6, 9, 10, 7, 10, 8, 10, 10, 6}, false, false},
      {"sixes", {6}, false, false},
      {"alternating", {7, 10, 9, 6, 10}, true, false},
      {"downward", {6, 9, 10, 7, 10, 8}, false, true},
  };
  constexpr int kRaces = 3000;
  const RecordColumns columns;
  for (const Card& card : cards) {
    // The rows in the order of the file: race numbers, each with its place in its race.
    std::vector<std::int64_t> rows;
    for (int race = 0; race < kRaces; race += card.alternating ? 2 : 1) {
      const int own = card.fields[static_cast<std::size_t>(race) % card.fields.size()];
      const int next = card.fields[static_cast<std::size_t>(race + 1) % card.fields.size()];
      const std::int64_t number = card.downward ? kRaces - race : race + 1;
      for (int row = 0; row < std::max(own, card.alternating ? next : 0); ++row) {
        if (row < own) rows.push_back(number);
        if (card.alternating && row < next) rows.push_back(number + 1);
      }
    }
    std::vector<std::int64_t> handedOn;
    const std::function<void(const RatedRace&)> onRace = [&](const RatedRace& race) {
      handedOn.push_back(race.race);
    };
    RaceGroups groups(onRace, columns);
    struct Seen {
      long lastLine = 0;
      long lastRow = 0;
      int count = 0;
    };
    std::map<std::int64_t, Seen> seen;
    std::vector<std::int64_t> firstRows;
    for (std::size_t at = 0; at < rows.size(); ++at) {
      const long line = static_cast<long>(at) + 2;
      groups.Pass();
      ASSERT_EQ(groups.Closed(rows[at]), std::nullopt) << card.name << " line " << line;
      groups.NextRow(rows[at]).race = rows[at];
      groups.Add(line);
      Seen& race = seen[rows[at]];
      if (race.count++ == 0) firstRows.push_back(rows[at]);
      race.lastLine = line;
      race.lastRow = static_cast<long>(at) + 1;
      // Now and then, every race seen so far is closed or open as it should be.
      if (at % 997 != 0) continue;
      for (const auto& [number, one] : seen) {
        const bool full = one.count == 10;
        const bool closed = full || one.lastRow + kRowsApart < static_cast<long>(at) + 1;
        ASSERT_EQ(groups.Closed(number),
                  closed ? std::optional(ClosedRace{number, one.lastLine, full}) : std::nullopt)
            << card.name << " race " << number << " at line " << line;
      }
    }
    EXPECT_EQ(groups.HandedOn().Apart() == 0, !card.downward) << card.name;
    groups.Finish();
    EXPECT_EQ(handedOn, firstRows) << card.name;
  }
}

}  // namespace
}  // namespace sq::testing
