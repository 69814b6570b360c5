#include "scorecard/odds_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "records/file_rater.h"
#include "scorecard/fair_odds.h"
#include "scorecard/line_fit.h"
#include "scorecard/line_record.h"
#include "tests/records/record_files.h"
#include "tests/support/screen_text.h"

namespace sq {
namespace {

// What the line makes of a record read as --rate reads it: each race's line as --format line
// writes it, each race's line as numbers, and the line's record once every race is in.
struct LinedCard {
  std::string text;
  std::vector<RaceLine> lines;
  std::vector<std::vector<std::string>> names;
  std::string record;
  LineFit now;
  std::optional<std::string> problem;
};

LinedCard LineOf(int fd, double marginPercent = kOverlayMarginPercent) {
  LinedCard card;
  OddsLine line;
  LineRecord record(marginPercent);
  const RecordReading reading = RateRecord(fd, "card.csv", [&](const RatedRace& race) {
    const RaceLine raceLine = line.Next(race);
    record.AddRace(race, raceLine);
    if (race.rows.empty()) return;
    if (!card.text.empty()) card.text += '\n';
    AppendRaceLine(card.text, race, raceLine, marginPercent);
    card.lines.push_back(raceLine);
    std::vector<std::string> names;
    for (const RecordRow* row : race.rows) names.push_back(row->horse.name);
    card.names.push_back(names);
  });
  card.now = line.Now();
  card.record = LineRecordSummary(record, card.now);
  card.problem = reading.problem;
  return card;
}

LinedCard LineOfText(const std::string& text) {
  const testing::TextInput input(text);
  return LineOf(input.fd());
}

LinedCard LineOfFixtureCard() {
  const std::string path = std::string(SQ_TEST_DIR) + "/scorecard/fixtures/odds_card.csv";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  LinedCard card = LineOf(fd);
  ::close(fd);
  return card;
}

// The card of 30 races with results and odds (a race not yet run, a dead heat, scratches, a
// winner without its payoff, races without odds, co-favourites): every k, its standard error,
// the races it rests on and every chance as an independent program computed them beforehand
// from the formulas (odds_line_values.txt), to 0.0001; the line and the line's record as text,
// byte for byte.
TEST(OddsLine, TheFixtureCardGivesTheLineComputedBeforehand) {
  const LinedCard card = LineOfFixtureCard();
  ASSERT_EQ(card.problem, std::nullopt);
  std::istringstream values(testing::Fixture("scorecard/fixtures/odds_line_values.txt"));
  std::size_t race = 0;
  std::size_t horse = 0;
  std::size_t chances = 0;
  for (std::string line; std::getline(values, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "race" || first == "now") {
      std::string number;
      std::string k;
      std::string se;
      std::string races;
      double expectedK = 0;
      double expectedSe = 0;
      std::int64_t expectedRaces = 0;
      if (first == "race") words >> number;
      words >> k >> expectedK >> se >> expectedSe >> races >> expectedRaces;
      const LineFit fit = first == "now" ? card.now : card.lines.at(race++).fit;
      EXPECT_NEAR(fit.k, expectedK, 1e-4) << line;
      EXPECT_NEAR(fit.standardError, expectedSe, 1e-4) << line;
      EXPECT_EQ(fit.races, expectedRaces) << line;
      horse = 0;
      continue;
    }
    // "3 8 Larch 0.32127": the race, the name, the chance.
    const std::size_t last = line.rfind(' ');
    const std::string name = line.substr(first.size() + 1, last - first.size() - 1);
    ASSERT_GE(race, 1u) << line;
    EXPECT_EQ(card.names.at(race - 1).at(horse), name) << line;
    EXPECT_NEAR(card.lines.at(race - 1).chances.at(horse), std::stod(line.substr(last + 1)), 1e-4)
        << line;
    ++horse;
    ++chances;
  }
  EXPECT_EQ(race, card.lines.size());
  EXPECT_EQ(chances, 188u);
  EXPECT_EQ(card.text, testing::Fixture("scorecard/fixtures/odds_line.txt"));
  // The line's record follows the summary's tables after a blank line.
  std::string record(1, '\n');
  record += testing::Fixture("scorecard/fixtures/odds_line_summary.txt");
  EXPECT_EQ(card.record, record);
}

// The chances of a field: they sum to 1, equal ratings have equal chances, a constant added to
// every rating changes nothing, and a better (lower) rating never has a smaller chance; at any
// k, the prior's, a large one, none and a negative one, for fields of one horse to ten.
TEST(OddsLine, TheChancesSumTo1AndFollowTheGapsAlone) {
  const std::vector<std::vector<float>> fields = {
      {600},
      {600, 600},
      {585, 600},
      {585, 590, 590, 601.5f, 614},
      {570, 580, 590, 600, 610, 620, 630, 640, 650, 660},
      {600, 1600},
      {0.25f, 0.5f, 0.75f},
  };
  for (const double k : {kPriorK, 2.5, 0.0, -0.4}) {
    for (const std::vector<float>& ratings : fields) {
      SCOPED_TRACE(::testing::PrintToString(ratings) + " at k " + std::to_string(k));
      std::vector<double> chances(ratings.size());
      LineChances(ratings, k, chances);
      double sum = 0;
      for (const double chance : chances) sum += chance;
      EXPECT_NEAR(sum, 1, 1e-12);
      std::vector<float> moved = ratings;
      for (float& rating : moved) rating += 64;
      std::vector<double> movedChances(ratings.size());
      LineChances(moved, k, movedChances);
      for (std::size_t i = 0; i < ratings.size(); ++i) {
        EXPECT_DOUBLE_EQ(movedChances[i], chances[i]);
        for (std::size_t j = 0; j < ratings.size(); ++j) {
          if (ratings[i] == ratings[j]) {
            EXPECT_EQ(chances[i], chances[j]);
          } else if (ratings[i] < ratings[j]) {
            EXPECT_TRUE(k >= 0 ? chances[i] >= chances[j] : chances[i] <= chances[j]);
          }
        }
      }
    }
  }
  // Ratings a thousand fifths apart leave the worse horse a chance too small for a double, and
  // never a chance that is not a number; its log chance is still there.
  std::vector<double> far(2);
  EXPECT_NEAR(LineChances(std::vector<float>{600, 5600}, 0.15, far, std::vector<double>{0, 1}),
              -750, 1e-9);
  EXPECT_EQ(far[0], 1.0);
  EXPECT_EQ(far[1], 0.0);
}

// The log chance of a race's winners, each weighted by its share of the win: a sole winner's
// log chance, the mean of a dead heat's, none without shares.
TEST(OddsLine, TheLogChanceOfTheWinnersIsTheirSharesOfTheLogs) {
  const std::vector<float> ratings = {585, 590, 601.5f, 614};
  for (const double k : {kPriorK, -0.4}) {
    std::vector<double> chances(ratings.size());
    EXPECT_EQ(LineChances(ratings, k, chances), 0);
    EXPECT_NEAR(LineChances(ratings, k, chances, std::vector<double>{0, 0, 1, 0}),
                std::log(chances[2]), 1e-12);
    EXPECT_NEAR(LineChances(ratings, k, chances, std::vector<double>{0.5, 0, 0, 0.5}),
                (std::log(chances[0]) + std::log(chances[3])) / 2, 1e-12);
  }
}

// Fair odds: the board's nearest step at or above (1 - p) / p, a step met exactly staying that
// step (1/3 is 2-1, however its last bit falls), just past it the next.
TEST(OddsLine, FairOddsAreTheBoardsStepAtOrAbove) {
  struct Case {
    double chance;
    const char* odds;
  };
  const Case cases[] = {
      {1.0 / 2, "1-1"},     {1.0 / 3, "2-1"},  {2.0 / 7, "5-2"},   {0.2857, "3-1"},
      {2.0 / 5, "3-2"},     {1.0 / 6, "5-1"},  {0.009, "99-1+"},   {1.0, "1-9"},
      {0.95, "1-9"},        {0.9, "1-9"},      {0.899, "1-5"},     {5.0 / 6, "1-5"},
      {0.83, "2-5"},        {5.0 / 7, "2-5"},  {2.0 / 3, "1-2"},   {5.0 / 8, "3-5"},
      {5.0 / 9, "4-5"},     {0.55, "1-1"},     {5.0 / 11, "6-5"},  {5.0 / 12, "7-5"},
      {5.0 / 13, "8-5"},    {5.0 / 14, "9-5"}, {0.35, "2-1"},      {0.25, "3-1"},
      {2.0 / 9, "7-2"},     {0.2, "4-1"},      {2.0 / 11, "9-2"},  {0.18, "5-1"},
      {1.0 / 7, "6-1"},     {1.0 / 8, "7-1"},  {1.0 / 9, "8-1"},   {0.1, "9-1"},
      {1.0 / 11, "10-1"},   {0.09, "11-1"},    {1.0 / 12, "11-1"}, {0.01, "99-1"},
      {1.0 / 101, "99-1+"}, {0.0, "99-1+"},
  };
  for (const Case& c : cases) EXPECT_EQ(FairOdds(c.chance), c.odds) << c.chance;
  // Each step met exactly, and a hair above it: that step, and the next.
  const char* const steps[] = {"1-9", "1-5", "2-5", "1-2", "3-5", "4-5", "1-1", "6-5",
                               "7-5", "3-2", "8-5", "9-5", "2-1", "5-2", "3-1", "7-2",
                               "4-1", "9-2", "5-1", "6-1", "7-1", "8-1", "9-1", "10-1"};
  std::vector<std::pair<double, std::string>> every;
  for (const char* step : steps) {
    const std::string text = step;
    const std::size_t dash = text.find('-');
    every.emplace_back(std::stod(text.substr(0, dash)) / std::stod(text.substr(dash + 1)), text);
  }
  for (int whole = 11; whole <= 99; ++whole)
    every.emplace_back(whole, std::to_string(whole) + "-1");
  for (std::size_t at = 0; at < every.size(); ++at) {
    const double fair = every[at].first;
    EXPECT_EQ(FairOdds(1 / (fair + 1)), every[at].second) << fair;
    const std::string next = at + 1 < every.size() ? every[at + 1].second : "99-1+";
    EXPECT_EQ(FairOdds(1 / (fair * 1.000001 + 1)), next) << fair;
  }
}

// A bet's value at the board's odds, and the margin it must reach: at least, not more.
TEST(OddsLine, AnOverlayIsAValueThatReachesTheMargin) {
  struct Case {
    double chance;
    BoardOdds odds;
    double margin;
    double value;
    bool overlay;
  };
  const Case cases[] = {
      {0.25, {4, 1, false}, 25, 0.25, true},    {0.25, {4, 1, false}, 25.5, 0.25, false},
      {0.2, {5, 2, false}, 25, -0.3, false},    {0.5, {3, 2, false}, 25, 0.25, true},
      {0.1, {1, 1, false}, 0, -0.8, false},     {0.5, {1, 1, false}, 0, 0, true},
      {0.04, {75, 10, true}, 25, -0.66, false}, {0.6, {1, 1, false}, 20, 0.2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OddsText(c.odds) + " at " + std::to_string(c.chance));
    EXPECT_NEAR(BetValue(c.chance, c.odds), c.value, 1e-12);
    EXPECT_EQ(IsOverlay(BetValue(c.chance, c.odds), c.margin), c.overlay);
  }
}

// The fit kept on its grid is the fit made on every race at once: on random cards of small and
// wide fields, close ratings and ratings far apart, fractions of a fifth and dead heats, after
// every race, within 0.00001 in k and its standard error.
TEST(OddsLine, TheWalkForwardFitIsTheFitOnEveryRaceAtOnce) {
  std::mt19937 random(34);
  for (int card = 0; card < 12; ++card) {
    const float spread = card % 3 == 0 ? 4.0f : card % 3 == 1 ? 30.0f : 90.0f;
    const double truth = card % 4 == 3 ? -0.05 : 0.05 * (card % 4 + 1);
    WalkForwardFit walked;
    std::vector<FitRace> races;
    for (int race = 0; race < 60; ++race) {
      FitRace one;
      const int horses = 2 + static_cast<int>(random() % 9);
      for (int horse = 0; horse < horses; ++horse) {
        const float rating =
            600 + std::uniform_real_distribution<float>(0, spread)(random) * (card % 2 ? 1 : 0.5f);
        one.ratings.push_back(card % 5 == 0 ? std::round(rating * 4) / 4 : rating);
      }
      std::vector<double> chances(one.ratings.size());
      LineChances(one.ratings, truth, chances);
      std::discrete_distribution<std::size_t> pick(chances.begin(), chances.end());
      one.winShares.assign(one.ratings.size(), 0);
      const std::size_t winner = pick(random);
      if (race % 11 == 5) {
        const std::size_t other = (winner + 1) % one.ratings.size();
        one.winShares[winner] = one.winShares[other] = 0.5;
      } else {
        one.winShares[winner] = 1;
      }
      walked.AddRace(one.ratings, one.winShares);
      races.push_back(one);
      const LineFit grid = walked.Now();
      const LineFit full = FitLineInFull(races);
      ASSERT_NEAR(grid.k, full.k, 1e-5) << "card " << card << " race " << race;
      ASSERT_NEAR(grid.standardError, full.standardError, 1e-5) << card << " " << race;
      ASSERT_EQ(grid.races, full.races);
    }
  }
  // Before any race, the prior's own greatest and spread.
  const LineFit none = WalkForwardFit().Now();
  EXPECT_NEAR(none.k, kPriorK, 1e-9);
  EXPECT_NEAR(none.standardError, kPriorSpread, 1e-9);
  EXPECT_EQ(none.races, 0);
}

// Eight points at once (where the machine has AVX-512), four (where it has AVX2) and two give
// the same fit to the last bit, after every race of random cards of every field size, close
// ratings and far apart.
TEST(OddsLine, TheFitIsTheSameEightFourAndTwoPointsAtOnce) {
  std::mt19937 random(36);
  for (int card = 0; card < 6; ++card) {
    WalkForwardFit eight(WalkForwardFit::Lanes::Widest);
    WalkForwardFit four(WalkForwardFit::Lanes::Four);
    WalkForwardFit two(WalkForwardFit::Lanes::Two);
    for (int race = 0; race < 400; ++race) {
      const std::size_t horses = 1 + random() % 10;
      std::vector<float> ratings;
      for (std::size_t horse = 0; horse < horses; ++horse) {
        ratings.push_back(600 + std::uniform_real_distribution<float>(0, 8.0f * card + 1)(random));
      }
      std::vector<double> shares(horses, 0.0);
      shares[random() % horses] = 1;
      for (WalkForwardFit* fit : {&eight, &four, &two}) fit->AddRace(ratings, shares);
      for (const WalkForwardFit* fit : {&eight, &four}) {
        ASSERT_EQ(fit->Now().k, two.Now().k) << card << " " << race;
        ASSERT_EQ(fit->Now().standardError, two.Now().standardError) << card << " " << race;
      }
    }
  }
}

// A card whose results would take k past the grid's end keeps it at that end: thousands of
// races won by a horse a quarter of a fifth better than the nine others, or worse.
TEST(OddsLine, AFitBeyondTheGridStopsAtItsEnd) {
  for (const float gap : {0.25f, -0.25f}) {
    std::vector<float> ratings(10, 600 + gap);
    ratings[0] = 600;
    std::vector<double> shares(10, 0.0);
    shares[0] = 1;
    WalkForwardFit walked;
    for (int race = 0; race < 7000; ++race) walked.AddRace(ratings, shares);
    EXPECT_EQ(walked.Now().k, gap > 0 ? WalkForwardFit::kMostK : WalkForwardFit::kLeastK);
  }
}

// Without hindsight: a race's line is the same whatever comes after it in the record, races
// added after it or the results of later races changed.
TEST(OddsLine, ARacesLineDoesNotChangeWithTheRacesAfterIt) {
  std::istringstream card(testing::Fixture("scorecard/fixtures/odds_card.csv"));
  std::string start;  // the header and the first twelve races
  std::string rest;
  std::string changed;  // the rest with other results: each race won by its first row
  std::string race;
  for (std::string row; std::getline(card, row);) {
    const std::string number = row.substr(0, row.find(','));
    if (start.empty() || (number != "race" && std::stoi(number) <= 12)) {
      start += row + "\n";
      continue;
    }
    rest += row + "\n";
    // The cells up to the finish kept; the finish, the payoff and the odds made anew.
    std::string kept = row;
    for (int cells = 0; cells < 3; ++cells) kept.erase(kept.rfind(','));
    changed += kept + (number != race ? ",1,9.80,2-1\n" : ",2,,5-1\n");
    race = number;
  }
  const LinedCard alone = LineOfText(start);
  ASSERT_EQ(alone.problem, std::nullopt);
  ASSERT_EQ(alone.lines.size(), 12u);
  for (const std::string& after : {rest, changed}) {
    const LinedCard whole = LineOfText(start + after);
    ASSERT_EQ(whole.problem, std::nullopt);
    ASSERT_EQ(whole.lines.size(), 30u);
    EXPECT_EQ(whole.text.substr(0, alone.text.size()), alone.text);
    for (std::size_t at = 0; at < alone.lines.size(); ++at) {
      EXPECT_EQ(whole.lines[at].fit.k, alone.lines[at].fit.k) << at;
      EXPECT_EQ(whole.lines[at].chances, alone.lines[at].chances) << at;
    }
  }
  // The later races do tell in the fit after them.
  EXPECT_NE(LineOfText(start + changed).now.k, LineOfText(start + rest).now.k);
}

}  // namespace
}  // namespace sq
