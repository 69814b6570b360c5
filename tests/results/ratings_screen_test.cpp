/*
 * Plays scripted keys into a results run and compares the screens polled for a key with fixtures
 * or with rows built here. The first polled screen is the advisory page, the second the ratings
 * with the hard copy question. A single Return leaves the page and the keys then run out at the
 * question, so there are two checkpoints and index 1 is the ratings screen. Its rows 1 to 10 are
 * headings, rows 11 to 24 the list and row 25 the question, until a long list scrolls the headings
 * away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/results/results_run.h"

namespace sq::testing {
namespace {

TEST(ResultsAdvisoryPage, IsDrawnInTheEntryColoursAndWaitsForAKey) {
  // With no keys the run ends at its first poll, while the page and its background are still up.
  ResultsRun run("");
  run.Run(FieldOf(kThreeHorses));

  ASSERT_EQ(run.Checkpoints().size(), 1u);
  EXPECT_EQ(run.Checkpoints()[0], FixtureScreen("results/fixtures/advisory.txt"));
  EXPECT_EQ(run.sc.console.Model().Background(), 1);
}

TEST(ResultsAdvisoryPage, AnyKeyLeadsToTheRatingsScreen) {
  // The cursor and function keys are three bytes each but must be taken as one key; a byte left
  // over would be polled at the question and add a third checkpoint.
  for (const std::string key : {"x", "N", "A", " ", "\r", "\x1b[A", "\x1bOP"}) {
    SCOPED_TRACE(key);
    ResultsRun run(key);
    run.Run(FieldOf(kThreeHorses));
    // The key was taken by the page: the hard copy question waits for a key of its own.
    ASSERT_EQ(run.Checkpoints().size(), 2u);
    EXPECT_EQ(run.Checkpoints()[1], FixtureScreen("results/fixtures/ratings_three_horses.txt"));
  }
}

TEST(ResultsRatingsScreen, ShowsTheFieldLowestFirstOnRed) {
  ResultsRun run("\r");
  run.Run(FieldOf(kThreeHorses));

  ASSERT_EQ(run.Checkpoints().size(), 2u);
  const std::string screen = run.Checkpoints()[1];
  EXPECT_EQ(screen, FixtureScreen("results/fixtures/ratings_three_horses.txt"));
  // The full horse: raw speed with its sign place in column 25, rating in column 35.
  EXPECT_EQ(Row(screen, 11).substr(0, 15), "3-COPPER KETTLE");
  // substr counts from 0, so offset 24 is column 25: a blank sign place, the digits in columns 26
  // to 28, a trailing blank in 29.
  EXPECT_EQ(Row(screen, 11).substr(24, 5), " 609 ");
  EXPECT_EQ(Row(screen, 11).substr(34), " 605");
  EXPECT_EQ(run.sc.console.Model().Background(), 4);
}

// The letters start again after Z, so Name(30) is "9-", A to Z, then A and B. Neighbouring
// characters differ, which shows where a row was cut.
std::string Name(std::size_t length) {
  std::string name = "9-";
  for (char c = 'A'; name.size() < length; c = c == 'Z' ? 'A' : c + 1) name += c;
  return name;
}

TEST(ResultsRatingsScreen, RowsOfUnusualHorses) {
  struct Case {
    const char* what;
    std::vector<Horse> horses;
    std::vector<std::string> rows;  // rows 11 on; every row after them is empty
  };
  const std::string n24 = Name(24), n25 = Name(25), n30 = Name(30), n40 = Name(40);
  const std::string n50 = Name(50);
  // A horse lists its rating before its raw speed, while the row shows the raw speed first. A
  // figure has a sign place and a trailing blank, so a positive one is placed at column 26 or 36.
  // 98.5 takes six characters, columns 35 to 40, and fits; 612.5 takes seven and would end in
  // column 41, so it starts the next row with its digits from column 2.
  const Case cases[] = {
      {"negative figures show their sign in the sign place",
       {{"2-BACKMARKER", -3, -12}},
       {Placed({{1, "2-BACKMARKER"}, {25, "-12"}, {35, "-3"}})}},
      {"fractions that fit: a six-character rating ends in column 40",
       {{"4-HALF STEP", 98.5f, 610.25f}},
       {Placed({{1, "4-HALF STEP"}, {26, "610.25"}, {36, "98.5"}})}},
      {"a seven-character rating falls to the next row",
       {{"4-HALF STEP", 612.5f, 610.5f}},
       {Placed({{1, "4-HALF STEP"}, {26, "610.5"}}), Placed({{2, "612.5"}})}},
      {"the next horse starts below a fallen rating",
       {{"4-HALF STEP", 612.5f, 610.5f}, {"8-NEXT", 620, 618}},
       {Placed({{1, "4-HALF STEP"}, {26, "610.5"}}), Placed({{2, "612.5"}}),
        Placed({{1, "8-NEXT"}, {26, "618"}, {36, "620"}})}},
      {"a 24-character name leaves the numbers on its row",
       {{n24, 605, 609}},
       {Placed({{1, n24}, {26, "609"}, {36, "605"}})}},
      {"a 25-character name pushes the numbers to the next row",
       {{n25, 605, 609}},
       {n25, Placed({{26, "609"}, {36, "605"}})}},
      {"a 40-character name ends its row exactly: one line end, not two",
       {{n40, 605, 609}},
       {n40, Placed({{26, "609"}, {36, "605"}})}},
      {"a 50-character name wraps and its numbers follow on the second row",
       {{n50, 605, 609}},
       {n50.substr(0, 40), Placed({{1, n50.substr(40)}, {26, "609"}, {36, "605"}})}},
      {"the next horse starts below pushed numbers",
       {{n25, 605, 609}, {"8-NEXT", 620, 618}},
       {n25, Placed({{26, "609"}, {36, "605"}}),
        Placed({{1, "8-NEXT"}, {26, "618"}, {36, "620"}})}},
      {"a 30-character name and a fractional rating take three rows, the next horse a fourth",
       {{n30, 607.5f, 610.5f}, {"8-NEXT", 620, 618}},
       {n30, Placed({{26, "610.5"}}), Placed({{2, "607.5"}}),
        Placed({{1, "8-NEXT"}, {26, "618"}, {36, "620"}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultsRun run("\r");
    run.Run(FieldOf(c.horses));
    ASSERT_EQ(run.Checkpoints().size(), 2u);
    const std::string screen = run.Checkpoints()[1];
    EXPECT_EQ(Rows(screen, 1, 10),
              Rows(FixtureScreen("results/fixtures/ratings_three_horses.txt"), 1, 10));
    std::string expected;
    for (const std::string& row : c.rows) expected += row + "\n";
    // Pads the list to the 14 rows from 11 to 24: two rows given, twelve line ends added. A case
    // of more than 14 rows would be cut short here.
    expected.resize(expected.size() + 24 - 10 - c.rows.size(), '\n');
    EXPECT_EQ(Rows(screen, 11, 24), expected);
    EXPECT_EQ(Row(screen, 25), Placed({{14, "HARDCOPY (Y/N)"}}));
  }
}

TEST(ResultsRatingsScreen, TenHorsesFillRowsElevenToTwenty) {
  std::vector<Horse> horses;
  for (int n = 1; n <= 10; ++n) horses.push_back({"H" + std::to_string(n), 600.0f + n, 590.0f});
  ResultsRun run("\r");
  run.Run(FieldOf(horses));

  ASSERT_EQ(run.Checkpoints().size(), 2u);
  const std::string screen = run.Checkpoints()[1];
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(Row(screen, 10 + n),
              Placed({{1, "H" + std::to_string(n)}, {26, "590"}, {36, std::to_string(600 + n)}}));
  }
  EXPECT_EQ(Rows(screen, 21, 24), "\n\n\n\n");
}

TEST(ResultsRatingsScreen, TenHorsesOfThreeRowsScrollUnderTheQuestion) {
  // Each a 30-character name and a fractional rating: 30 rows from row 11, so the list scrolls
  // rows 1 to 24 as far as it goes past them, and ends on an empty row 24.
  std::vector<Horse> horses;
  for (int n = 0; n < 10; ++n) {
    // 590.25 takes eight characters from column 25 and fits before the rating; 600.5 takes seven
    // from column 35 and falls to the horse's third row.
    horses.push_back({Name(30), 600.5f + n, 590.25f + n});
    horses.back().name[0] = static_cast<char>('0' + n);
  }
  ResultsRun run("\r");
  run.Run(FieldOf(horses));

  ASSERT_EQ(run.Checkpoints().size(), 2u);
  // The list would reach row 40 and leave the cursor on row 41, so 17 rows scroll off: the ten
  // headings and the first seven rows of the list.
  EXPECT_EQ(run.Checkpoints()[1], FixtureScreen("results/fixtures/ratings_ten_long_horses.txt"));
}

TEST(ResultsRatingsScreen, AnEmptyRaceShowsTheHeadingsAlone) {
  ResultsRun run("\r");
  run.Run(FieldOf({}));

  ASSERT_EQ(run.Checkpoints().size(), 2u);
  const std::string screen = run.Checkpoints()[1];
  const std::string fixture = FixtureScreen("results/fixtures/ratings_three_horses.txt");
  EXPECT_EQ(Rows(screen, 1, 10), Rows(fixture, 1, 10));
  EXPECT_EQ(Rows(screen, 11, 24), std::string(14, '\n'));
  EXPECT_EQ(Row(screen, 25), Row(fixture, 25));
}

TEST(ResultsRatingsScreen, OnlyTheExactMarkerEndsTheList) {
  // A race of three written over eight horses of an earlier race; slot 4 holds the name typed
  // last, slot 9 the marker of the earlier race.
  std::vector<Horse> earlier;
  for (int n = 1; n <= 8; ++n) earlier.push_back({"OLD" + std::to_string(n), 600, 600});
  struct Case {
    std::string slot4;
    std::vector<std::string> names;
  };
  const std::vector<std::string> fresh = {"NEW1", "NEW2", "NEW3"};
  const std::vector<std::string> all = {"NEW1", "NEW2", "NEW3", "", "OLD5", "OLD6", "OLD7", "OLD8"};
  // Three X's end the list in either case, but mixed case or a trailing blank makes a name, and
  // the list runs on to slot 8.
  const Case cases[] = {{"XXX", fresh}, {"xxx", fresh}, {"Xxx", all}, {"XXX ", all}};
  for (Case c : cases) {
    SCOPED_TRACE(c.slot4);
    RaceField field = FieldOf(earlier);
    for (int n = 1; n <= 3; ++n) field.Slot(n) = {fresh[n - 1], 610, 610};
    field.Slot(4).name = c.slot4;
    // Fills the gap left for slot 4 in the long list; the loop copies each case so that this can
    // change it.
    if (c.names.size() > 3) c.names[3] = c.slot4;
    ResultsRun run("\r");
    run.Run(field);
    ASSERT_EQ(run.Checkpoints().size(), 2u);
    std::string expected;
    for (const std::string& name : c.names) {
      // Slot 4 had its name alone replaced, so it still shows the earlier horse's 600.
      const char* figure = name.starts_with("NEW") ? "610" : "600";
      expected += Placed({{1, name}, {26, figure}, {36, figure}}) + "\n";
    }
    expected.resize(expected.size() + 14 - c.names.size(), '\n');
    EXPECT_EQ(Rows(run.Checkpoints()[1], 11, 24), expected);
  }
}

}  // namespace
}  // namespace sq::testing
