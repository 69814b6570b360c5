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

TEST(HandicapParseFinalTime, ReadsTheFourDigitsByPositionWithinTheBounds) {
  struct Case {
    const char* text;
    std::optional<float> fifths;
  };
  const Case cases[] = {
      {"1530", 565},
      {"2200", 700},
      {"2024", 614},
      {"1529", std::nullopt},
      {"1529.4", std::nullopt},  // below the bounds, although its digits read as 1:52 4/5
      {"2201", std::nullopt},
      {"2025", std::nullopt},    // five fifths
      {"1990", 795},             // the seconds are not tested
      {"01600", 80},             // value 1600; by position 0 minutes, 16 seconds, 0 fifths
      {"2 024", 604},            // value 2024; by position 2, " 0" and 4
      {"2000%", 600},            // a type character read alone is the number 0
      {"40000%", std::nullopt},  // Type mismatch
      {"1E400", std::nullopt},   // Overflow
      {"2E3%", std::nullopt},    // Type mismatch, although the value 2000 lies in the range
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFinalTime(c.text), c.fifths) << '[' << c.text << ']';
  }
}

// Every text of four characters from the digits, a blank, a point and a letter: the short
// path of four digits gives what the general reading gives.
TEST(HandicapParseFinalTime, FourDigitsReadAsTheGeneralReadingReadsThem) {
  const std::string alphabet = "0123456789 .E";
  std::string text(4, ' ');
  for (const char a : alphabet) {
    for (const char b : alphabet) {
      for (const char c : alphabet) {
        for (const char d : alphabet) {
          text = {a, b, c, d};
          ASSERT_EQ(ParseFinalTime(text), ParseFinalTimeInFull(text)) << '[' << text << ']';
        }
      }
    }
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
      {"driver",
       &HorseAnswers::driverChoice,
       {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {0.9375f, 0.9375f}, {4.5f, 4.5f}, {5, 5}}},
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
