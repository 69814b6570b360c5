/*
 * Checks how a scorecard turns finished races into counts, bets and printed tables. Small cards
 * are built from rows of post, finish and payoff, added race by race, and then compared both as
 * raw counts and as lines of the summary text. A row's position in its race is its place in the
 * ratings, so the order in which horses are written decides which place each bet belongs to. Money
 * is in cents, and each bet is a stake of 200. The last test checks the number formatting by
 * itself, without a card.
 */
#include "scorecard/scorecard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scorecard/figures.h"
#include "scorecard/summary.h"
#include "tests/support/screen_text.h"

namespace sq {
namespace {

using Race = std::vector<ScoredHorse>;

// A finish left out means none is recorded, and a payoff left out is different from a payoff of 0:
// a winner without one is counted as unpaid. The post is a float so that a case can give one that
// is not whole, such as 2.5.
ScoredHorse Horse(float post, std::optional<int> finish = std::nullopt,
                  std::optional<std::int64_t> payoffCents = std::nullopt) {
  return {post, finish, payoffCents};
}

Scorecard CardOf(const std::vector<Race>& races) {
  Scorecard card;
  for (const Race& race : races) card.AddRace(race);
  return card;
}

// Matches whole lines, not parts of them, so a shifted column, a trailing blank or a bar one mark
// too long fails. Searching for a substring would accept a bar of one # inside a bar of two.
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string read; std::getline(lines, read);) {
    if (read == line) return true;
  }
  return false;
}

TEST(Scorecard, ACardWithoutAResultSaysSoInsteadOfTables) {
  // The whole text is compared here, so any table printed for such a card would fail the test;
  // only the number of races without a result varies.
  const std::string head =
      "Races with a result: 0 (a horse with finish 1)\n"
      "Races without a result: ";
  const std::string tail =
      " (left out)\n"
      "Winners without a payoff: 0 (their bets left out of stake, returned and ROI)\n"
      "\n"
      "Nothing to score until a race has a result.\n";
  // The second card gives 2: one race with places but no winner, and one with no horses at all.
  EXPECT_EQ(ScorecardSummary(Scorecard()), head + "0" + tail);
  // Places after the first tell nothing, and the payoff of a race without a winner is not read.
  EXPECT_EQ(ScorecardSummary(CardOf({{Horse(1, 2, 500), Horse(2, 3)}, {}})), head + "2" + tail);
}

// A card of 16 races of two horses: the top-rated horse wins the first at `payoff`, the other
// horse wins the rest at 2.10 each.
std::vector<Race> SixteenRaces(std::int64_t payoff) {
  // Sixteen bets on the top-rated horse stake 32.00, so the one payoff sets the return: 3208 cents
  // gives 0.08 / 32.00 = +0.25%, 3192 gives -0.25% and 3200 exactly 0. The one win in 16 is 6.25%.
  std::vector<Race> races = {{Horse(1, 1, payoff), Horse(2, 2)}};
  for (int race = 2; race <= 16; ++race) races.push_back({Horse(1, 2), Horse(2, 1, 210)});
  return races;
}

// 53 races of two horses: the top-rated horse wins the first 12 at 5.00, the other the rest.
std::vector<Race> TwelveIn53() {
  // The stake is 53 x 2.00 = 106.00 and the return 12 x 5.00 = 60.00, a loss of 43.4%.
  std::vector<Race> races;
  for (int race = 1; race <= 53; ++race) {
    races.push_back(race <= 12 ? Race{Horse(1, 1, 500), Horse(2, 2)}
                               : Race{Horse(1, 2), Horse(2, 1, 300)});
  }
  return races;
}

TEST(Scorecard, EachRaceCountsAsWrittenAndTheFiguresRoundHalvesAway) {
  struct Case {
    const char* what;
    std::vector<Race> races;
    // Fair shares are whole numbers of 2520ths, a number that every field size from 1 to 10
    // divides: 2520 for one horse, 1260 for two, 840 for three. They add up over the races, so
    // sixteen races of two horses give 16 * 1260.
    CardCounts counts;  // racesWithResult, racesWithoutResult, winnersWithoutPayoff,
                        // losersWithPayoff, postsLeftOut, fairShares
    std::vector<std::string> lines;
  };
  // Each # of a bar stands for 5% of wins, rounded: 22.6% is 4.5 marks and prints 5, 93.75% is
  // 18.75 and prints 19. A row without bets has dashes for its rates, and a row whose only bet is
  // an unpaid win has a win rate but no ROI, since its stake is 0.
  const Case cases[] = {
      {"a race of one horse",
       {{Horse(4, 1, 220)}},
       {1, 0, 0, 0, 0, 2520},
       {"    1      1     1       0  100.0%   20.7-100.0%   2.00      2.20  +10.0%  "
        "####################",
        "Top rated: won 100.0% against a fair share of 100.0%, impact value 1.00",
        "    4      1     1       0  100.0%   20.7-100.0%   2.00      2.20  +10.0%  "
        "####################",
        "    1      0     0       0       -             -   0.00      0.00       -"}},
      {"a dead heat with one payoff between the two winners",
       {{Horse(1, 1, 640), Horse(2, 1), Horse(3, 2)}},
       {1, 0, 1, 0, 0, 840},
       {"Winners without a payoff: 1 (their bets left out of stake, returned and ROI)",
        "    1      1     1       0  100.0%   20.7-100.0%   2.00      6.40  +220.0%  "
        "####################",
        "    2      1     1       1  100.0%   20.7-100.0%   0.00      0.00        -  "
        "####################",
        "    3      1     0       0    0.0%     0.0-79.3%   2.00      0.00  -100.0%",
        "Top rated: won 100.0% against a fair share of 33.3%, impact value 3.00"}},
      {"a payoff beside a loser, and a post that is not whole",
       {{Horse(2.5f, 1, 400), Horse(3, 2, 320)}},
       {1, 0, 0, 1, 1, 1260},
       {"Payoffs beside horses that did not win: 1 (not counted)",
        "    2      1     0       0    0.0%     0.0-79.3%   2.00      0.00  -100.0%",
        "    2      0     0       0       -             -   0.00      0.00        -",
        "    3      1     0       0    0.0%     0.0-79.3%   2.00      0.00  -100.0%",
        "Horses at a post not a whole number 1 to 10: 1 (left out of this table)"}},
      {"the two tables share the widths of their columns",
       {{Horse(1, 1, 300), Horse(7)}, {Horse(2), Horse(8, 1, 300)}},
       {2, 0, 0, 0, 0, 2 * 1260},
       {"    1      2     1       0   50.0%     9.5-90.5%   4.00      3.00   -25.0%  ##########",
        "    1      1     1       0  100.0%   20.7-100.0%   2.00      3.00   +50.0%  "
        "####################"}},
      {"halves rounded up: 6.25% 0.25% 1.25 # 0.125",
       SixteenRaces(3208),
       {16, 0, 0, 0, 0, 16 * 1260},
       {"    1     16     1       0   6.3%     1.1-28.3%  32.00     32.08  +0.3%  #",
        "    2     16    15       0  93.8%    71.7-98.9%  32.00     31.50  -1.6%  "
        "###################",
        "Top rated: won 6.3% against a fair share of 50.0%, impact value 0.13"}},
      {"a negative half rounded down",
       SixteenRaces(3192),
       {16, 0, 0, 0, 0, 16 * 1260},
       {"    1     16     1       0   6.3%     1.1-28.3%  32.00     31.92  -0.3%  #"}},
      {"twelve wins in 53 races, and the little they say",
       TwelveIn53(),
       {53, 0, 0, 0, 0, 53 * 1260},
       {"    1     53    12       0  22.6%    13.5-35.5%  106.00     60.00  -43.4%  #####"}},
      {"a return equal to the stake has no sign",
       SixteenRaces(3200),
       {16, 0, 0, 0, 0, 16 * 1260},
       {"    1     16     1       0   6.3%     1.1-28.3%  32.00     32.00   0.0%  #"}},
  };
  for (const Case& c : cases) {
    const Scorecard card = CardOf(c.races);
    EXPECT_EQ(card.Counts(), c.counts) << c.what;
    const std::string summary = ScorecardSummary(card);
    for (const std::string& line : c.lines) {
      // Several lines begin with the same number, once as a place and once as a post; the search
      // does not tell which table a line was found in.
      EXPECT_TRUE(HasLine(summary, line)) << c.what << "\n[" << line << "]\n" << summary;
    }
  }
}

TEST(Scorecard, AnUnpaidWinnerIsAWinButNoMoney) {
  const Scorecard card = CardOf({{Horse(1, 1), Horse(2)}, {Horse(2, 1, 500), Horse(1)}});
  // The fields are bets, wins, unpaid wins, stake and return. Both first-placed horses won, but
  // the first has no payoff, so only the second adds its 200 staked and 500 returned.
  EXPECT_EQ(card.ByPlace(1), (BetLine{2, 2, 1, 200, 500}));
  EXPECT_EQ(card.ByPlace(2), (BetLine{2, 0, 0, 400, 0}));
  // Post 1 won unpaid in the first race and lost in the second, so the 200 is the losing bet's
  // stake alone.
  EXPECT_EQ(card.ByPost(1), (BetLine{2, 1, 1, 200, 0}));
  EXPECT_EQ(card.ByPost(2), (BetLine{2, 1, 0, 400, 500}));
}

TEST(Scorecard, ARaceOfMoreThanTenHorsesIsRefused) {
  Scorecard card;
  const Race eleven(11, Horse(1, 1, 300));
  EXPECT_THROW(card.AddRace(eleven), std::invalid_argument);
  // The refusal must come before anything is counted, or a caller that catches the exception would
  // keep a card with part of a race in it.
  EXPECT_EQ(card.Counts(), CardCounts{});
  // Ten is the largest field accepted. All ten rows are winners, yet the race counts once.
  card.AddRace(std::span(eleven).first(10));
  EXPECT_EQ(card.Counts().racesWithResult, 1);
}

// The figures as the texts write them: the decimals of a count, a per cent with its sign, a
// number rounded to its decimals with a minus only where it does not round to 0.
TEST(Scorecard, FiguresAreWrittenWithTheirDecimalsAndSigns) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // WithDecimals takes a count of the smallest decimal and Percent a count of tenths of a per
  // cent, so 240 is 24.0%, while PercentOf takes a ratio. The flag adds only the plus sign: -5
  // keeps its minus without it, and 0 has no sign even with it.
  const Case cases[] = {
      {WithDecimals(600, 1), "60.0"},    {WithDecimals(5, 3), "0.005"},
      {WithDecimals(0, 1), "0.0"},       {WithDecimals(123456, 2), "1234.56"},
      {Percent(240, false), "24.0%"},    {Percent(240, true), "+24.0%"},
      {Percent(-1000, true), "-100.0%"}, {Percent(0, true), "0.0%"},
      {Percent(-5, false), "-0.5%"},     {PercentOf(0.2264, false), "22.6%"},
      {Decimals(0.152, 3), "0.152"},     {Decimals(-1.5234, 3), "-1.523"},
      {Decimals(-0.0004, 3), "0.000"},   {Decimals(25, 1), "25.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace sq
