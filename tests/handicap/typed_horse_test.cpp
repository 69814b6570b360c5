#include "handicap/typed_horse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/handicap/typed_horses.h"

namespace sq {
namespace {

TEST(HandicapTypedHorse, TheTierRuleMovesOnlySecondTierPostsNineAndTen) {
  struct Case {
    float post;
    std::optional<float> tier;
    float effective;
  };
  const Case cases[] = {
      {9, 2, 2}, {10, 2, 3}, {9, 1, 9}, {10, 1.5f, 10}, {3, 2, 3}, {2.5f, std::nullopt, 2.5f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectivePost(c.post, c.tier), c.effective) << c.post;
    TypedHorse horse;
    horse.postThisRace = c.post;
    horse.tierThisRace = c.tier;
    horse.postLastRace = c.post;
    horse.tierLastRace = c.tier;
    horse.finalTime = "2000";
    horse.racesThisYear = 999;
    const HorseAnswers answers = AnswersOf(horse);
    EXPECT_EQ(answers.postThisRace, c.effective);
    EXPECT_EQ(answers.postLastRace, c.effective);
  }
}

TEST(HandicapTypedHorse, RacesAndWinsFollowTheFormsRule) {
  EXPECT_TRUE(AcceptsRaces(999));
  EXPECT_TRUE(AcceptsRaces(10));
  EXPECT_FALSE(AcceptsRaces(9.5f));
  EXPECT_FALSE(AcceptsRaces(-999));
  EXPECT_FALSE(AsksWins(999));
  EXPECT_TRUE(AsksWins(1000));
  EXPECT_TRUE(AcceptsWins(20, 20));
  EXPECT_TRUE(AcceptsWins(20, -3));
  EXPECT_FALSE(AcceptsWins(20, 20.5f));
}

TEST(HandicapTypedHorse, AnswersOfCarriesTheAnswersToTheArithmetic) {
  TypedHorse horse = testing::WorkedExample();
  const RatingResult result = ComputeRating(AnswersOf(horse));
  EXPECT_EQ(result.rating, 605);
  EXPECT_EQ(result.rawSpeed, 609);
  // For 999 races the wins are not read.
  horse.racesThisYear = 999;
  EXPECT_EQ(AnswersOf(horse).wins, 0);
}

// The fifths come with the text whenever a text is given, so that they cannot go stale.
TEST(HandicapTypedHorse, TheFinalTimeIsReadWhenItIsGiven) {
  TypedHorse horse = testing::WorkedExample();
  EXPECT_EQ(horse.finalTime.fifths(), 614);
  horse.finalTime = std::string(" 2024");  // by position: a blank, 20 and 4
  EXPECT_EQ(horse.finalTime.fifths(), 104);
  EXPECT_EQ(AnswersOf(horse).finalTime, 104);
  horse.finalTime = "2025";
  EXPECT_EQ(horse.finalTime.text(), "2025");
  EXPECT_EQ(horse.finalTime.fifths(), std::nullopt);
  EXPECT_EQ(TypedFinalTime().fifths(), std::nullopt);
}

TEST(HandicapTypedHorse, ClassLettersBothWays) {
  for (ClassMove move : {ClassMove::Up, ClassMove::Same, ClassMove::Down}) {
    const char letter[] = {ClassLetter(move), '\0'};
    EXPECT_EQ(ClassOf(letter), move);
    const char lower[] = {static_cast<char>(letter[0] - 'A' + 'a'), '\0'};
    EXPECT_EQ(ClassOf(lower), move);
  }
  EXPECT_EQ(ClassOf("Up"), std::nullopt);
  EXPECT_EQ(ClassOf(""), std::nullopt);
}

}  // namespace
}  // namespace sq
