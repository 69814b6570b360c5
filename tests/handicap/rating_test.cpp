#include "handicap/rating.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "handicap/typed_horse.h"
#include "tests/handicap/typed_horses.h"

namespace sq {
namespace {

// Each text read within the method's own bounds, within those of --fastest-time 1450, and
// within those a record is read in (from 1400): four digits, seconds 00 to 59, fifths 0 to 4.
TEST(HandicapParseFinalTime, FourDigitsOfMinutesSecondsAndFifthsWithinTheBounds) {
  struct Case {
    const char* text;
    std::optional<float> method;  // from 1530
    std::optional<float> from1450;
    std::optional<float> from1400;
  };
  const std::nullopt_t no = std::nullopt;
  const Case cases[] = {
      {"2024", 614, 614, 614},  // 2:02 4/5
      {"1530", 565, 565, 565}, {"2200", 700, 700, 700},
      {"1560", 580, 580, 580}, {"1594", 599, 599, 599},
      {"1524", no, 564, 564},  // 1:52 4/5, faster than the method's bound
      {"1450", no, 525, 525},  {"1400", no, no, 500},
      {"1354", no, no, no},                            // faster than any bound
      {"1525", no, no, no},                            // five fifths
      {"1449", no, no, no},                            // nine fifths
      {"2025", no, no, no},    {"1990", no, no, no},   // 99 seconds
      {"1600", no, no, no},                            // 60 seconds
      {"2201", no, no, no},    {"01600", no, no, no},  // a leading zero
      {"2 024", no, no, no},                           // a blank inside
      {" 2024", no, no, no},   {"2024x", no, no, no},  // characters after it
      {"2024 ", no, no, no},   {"20244", no, no, no},
      {"0", no, no, no},       {"", no, no, no},
      {"2000%", no, no, no},   {"2E3", no, no, no},
      {"20.4", no, no, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    EXPECT_EQ(ParseFinalTime(c.text), c.method);
    EXPECT_EQ(ParseFinalTime(c.text, 1450), c.from1450);
    EXPECT_EQ(ParseFinalTime(c.text, kFastestTimeAllowed), c.from1400);
  }
}

// The plain horse of the tests, whose rating is its final time and whose every point is 0, to
// vary one answer at a time.
HorseAnswers Plain() {
  return AnswersOf(testing::PlainTypedHorse("Plain"));
}

struct RatingCase {
  const char* what;
  HorseAnswers answers;
  float rating;
  float rawSpeed;
};

HorseAnswers With(void (*change)(HorseAnswers&)) {
  HorseAnswers answers = Plain();
  change(answers);
  return answers;
}

TEST(HandicapComputeRating, AppliesThePointTablesInOrder) {
  const RatingCase cases[] = {
      {"the worked example", AnswersOf(testing::WorkedExample()), 605, 609},
      {"plain", Plain(), 600, 600},
      {"equal posts", With([](HorseAnswers& a) { a.postThisRace = a.postLastRace = 7; }), 600, 600},
      {"post 2 after 9", With([](HorseAnswers& a) {
         a.postThisRace = 2;
         a.postLastRace = 9;
       }),
       593, 593},
      {"class same", With([](HorseAnswers& a) { a.classMove = ClassMove::Same; }), 602, 600},
      {"class up", With([](HorseAnswers& a) { a.classMove = ClassMove::Up; }), 604, 600},
      {"stretch 1", With([](HorseAnswers& a) { a.stretchGain = 1; }), 598, 600},
      {"stretch 3", With([](HorseAnswers& a) { a.stretchGain = 3; }), 594, 600},
      {"stretch 2.5", With([](HorseAnswers& a) { a.stretchGain = 2.5f; }), 597.5f, 600},
      {"stretch 3.5", With([](HorseAnswers& a) { a.stretchGain = 3.5f; }), 592, 600},
      {"stretch 20", With([](HorseAnswers& a) { a.stretchGain = 20; }), 592, 600},
      {"driver 2", With([](HorseAnswers& a) { a.driverChoice = 2; }), 599, 600},
      {"driver 4", With([](HorseAnswers& a) { a.driverChoice = 4; }), 596, 600},
      {"driver 1.5", With([](HorseAnswers& a) { a.driverChoice = 1.5f; }), 598.5f, 600},
      {"parked 6", With([](HorseAnswers& a) { a.parkedOutSigns = 6; }), 588, 588},
      {"parked 2.5", With([](HorseAnswers& a) { a.parkedOutSigns = 2.5f; }), 597.5f, 597.5f},
      {"variant 5", With([](HorseAnswers& a) { a.variantChoice = 5; }), 580, 580},
      {"variant 1.5", With([](HorseAnswers& a) { a.variantChoice = 1.5f; }), 598.5f, 598.5f},
      // Each step of the rating is stored: 16777219 rounds to 16777220 before the variant
      // points come off (all in one it would be 16777214). The raw speed 16777217 + 1 is
      // rounded only once (step by step it would be 16777216).
      {"large figures",
       With([](HorseAnswers& a) { a = {3, 1, 16777210, ClassMove::Up, 0, 3, 0, 10, 0, 2}; }),
       16777215, 16777218},
  };
  for (const RatingCase& c : cases) {
    const RatingResult result = ComputeRating(c.answers);
    EXPECT_EQ(result.rating, c.rating) << c.what;
    EXPECT_EQ(result.rawSpeed, c.rawSpeed) << c.what;
  }
}

// Every value each table lists, and the values beside them, which count as themselves.
TEST(HandicapComputeRating, EachTableGivesThePointsOfEveryValueItLists) {
  struct Table {
    const char* what;
    float HorseAnswers::*answer;
    std::vector<std::pair<float, float>> points;  // answer, points taken off the rating
  };
  const Table tables[] = {
      {"stretch",
       &HorseAnswers::stretchGain,
       {{0, 0}, {0.5f, 0.5f}, {1, 2}, {2, 4}, {3, 6}, {3.0625f, 8}, {4, 8}, {20, 8}}},
      // Beside the whole numbers: one bit past 1, and a negative number.
      {"driver",
       &HorseAnswers::driverChoice,
       {{1, 0},
        {2, 1},
        {3, 2},
        {4, 4},
        {0.9375f, 0.9375f},
        {1.0000001f, 1.0000001f},
        {-3, -3},
        {4.5f, 4.5f},
        {5, 5}}},
      {"parked out",
       &HorseAnswers::parkedOutSigns,
       {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {4, 8}, {5, 10}, {6, 12}, {6.5f, 6.5f}, {7, 7}}},
      {"variant",
       &HorseAnswers::variantChoice,
       {{1, 0}, {2, 5}, {3, 10}, {4, 15}, {5, 20}, {5.5f, 5.5f}, {6, 6}, {0.5f, 0.5f}}},
  };
  for (const Table& table : tables) {
    for (const auto& [answer, points] : table.points) {
      HorseAnswers answers = Plain();
      answers.driverChoice = 0;  // so that the plain horse's own driver points are 0 too
      answers.*table.answer = answer;
      EXPECT_EQ(ComputeRating(answers).rating, 600 - points) << table.what << " " << answer;
    }
  }
}

TEST(HandicapComputeRating, WinRatioBandsStartAtTheNearestFloats) {
  struct Case {
    float races;
    float wins;
    float points;
  };
  const Case cases[] = {
      {10, 1, 4},   {20, 3, 2},   {10, 2, 0},  {10, 0, 5},    {100, 11, 4},
      {100, 19, 2}, {100, 21, 0}, {10, -1, 5}, {999, 500, 0}, {999, -5, 0},
  };
  for (const Case& c : cases) {
    HorseAnswers answers = Plain();
    answers.racesThisYear = c.races;
    answers.wins = c.wins;
    const RatingResult result = ComputeRating(answers);
    // The win points count once in the rating and twice in the raw speed.
    EXPECT_EQ(result.rating, 600 + c.points) << c.wins << " in " << c.races;
    EXPECT_EQ(result.rawSpeed, 600 + 2 * c.points) << c.wins << " in " << c.races;
  }
}

}  // namespace
}  // namespace sq
