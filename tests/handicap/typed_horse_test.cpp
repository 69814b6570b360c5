/*
 * Checks the limits a horse's typed answers must keep, and the step that turns those answers into
 * numbers for the rating. A test fills a TypedHorse, by hand or from the sample horses, passes it
 * to AnswersOf and compares the HorseAnswers that come back: posts with their tier applied, the
 * final time as a count of fifths. The range, races, wins and class letter helpers are called
 * directly, with values on both sides of their limits.
 */
#include "handicap/typed_horse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "tests/handicap/typed_horses.h"

namespace sq {
namespace {

TEST(HandicapAnswerRange, EveryNumberAnswerIsAcceptedWithinItsBoundsOnly) {
  // The bounds are repeated here by hand, so a changed range fails until this table follows it.
  struct Case {
    const char* what;
    AnswerRange range;
    float lowest;
    float highest;
  };
  const Case cases[] = {
      {"post", kPostRange, 1, 10},
      {"tier", kTierRange, 1, 2},
      {"stretch gain", kStretchGainRange, 0, 20},
      {"driver choice", kDriverChoiceRange, 1, 4},
      {"parked-out signs", kParkedOutRange, 0, 6},
      {"variant choice", kVariantChoiceRange, 1, 5},
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both bounds belong to the range, and so does every fraction between them.
    EXPECT_TRUE(c.range.Accepts(c.lowest));
    EXPECT_TRUE(c.range.Accepts(c.highest));
    EXPECT_TRUE(c.range.Accepts((c.lowest + c.highest) / 2));
    // The nearest floats outside are refused, with a reason.
    EXPECT_FALSE(c.range.Accepts(std::nextafter(c.lowest, -kInfinity)));
    EXPECT_FALSE(c.range.Accepts(std::nextafter(c.highest, kInfinity)));
    EXPECT_FALSE(c.range.refusal.empty());
  }
}

TEST(HandicapTypedHorse, TheTierRuleMovesOnlySecondTierPostsNineAndTen) {
  struct Case {
    float post;
    std::optional<float> tier;
    float effective;
  };
  // In tier 2 the posts 9 and 10 move by 7: 9 becomes 2 and 10 becomes 3. Tier 1.5 leaves 10
  // alone, post 4 keeps its place even in tier 2, and a missing tier leaves the fractional post
  // 2.5 as it was.
  const Case cases[] = {
      {9, 2, 2}, {10, 2, 3}, {9, 1, 9}, {10, 1.5f, 10}, {4, 2, 4}, {2.5f, std::nullopt, 2.5f},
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
  // Each post takes its own tier.
  TypedHorse horse = testing::PlainTypedHorse("Tiers");
  horse.postThisRace = 9;
  horse.tierThisRace = 2;
  horse.postLastRace = 10;
  horse.tierLastRace = 1;
  EXPECT_EQ(AnswersOf(horse).postThisRace, 2);
  EXPECT_EQ(AnswersOf(horse).postLastRace, 10);
}

TEST(HandicapTypedHorse, RacesAndWinsFollowTheFormsRule) {
  EXPECT_TRUE(AcceptsRaces(999));
  EXPECT_TRUE(AcceptsRaces(10));
  EXPECT_FALSE(AcceptsRaces(9.5f));
  EXPECT_FALSE(AcceptsRaces(-999));
  // 999 marks a horse without a races figure, so no wins are asked for it, while 1000 is an
  // ordinary figure again.
  EXPECT_FALSE(AsksWins(999));
  EXPECT_TRUE(AsksWins(1000));
  // Wins are held against the races: 20 of 20 passes and 20.5 of 20 does not.
  EXPECT_TRUE(AcceptsWins(20, 20));
  EXPECT_TRUE(AcceptsWins(20, -3));
  EXPECT_FALSE(AcceptsWins(20, 20.5f));
}

TEST(HandicapTypedHorse, AnswersOfCarriesEveryAnswerToTheArithmetic) {
  TypedHorse horse = testing::WorkedExample();
  const HorseAnswers answers = AnswersOf(horse);
  EXPECT_EQ(answers.postThisRace, 3);
  EXPECT_EQ(answers.postLastRace, 5);
  EXPECT_EQ(answers.finalTime, 614);  // 2:02 4/5 in fifths
  EXPECT_EQ(answers.classMove, ClassMove::Up);
  EXPECT_EQ(answers.stretchGain, 2);
  EXPECT_EQ(answers.driverChoice, 3);
  EXPECT_EQ(answers.parkedOutSigns, 1);
  EXPECT_EQ(answers.racesThisYear, 20);
  EXPECT_EQ(answers.wins, 3);
  EXPECT_EQ(answers.variantChoice, 2);
  // For 999 races the wins are not read.
  horse.racesThisYear = 999;
  EXPECT_EQ(AnswersOf(horse).wins, 0);
}

// The fifths come with the text whenever a text is given, so that they cannot go stale.
TEST(HandicapTypedHorse, TheFinalTimeIsReadWhenItIsGiven) {
  TypedHorse horse = testing::WorkedExample();
  EXPECT_EQ(horse.finalTime.fifths(), 614);
  horse.finalTime = std::string("1524");  // 1:52 4/5, faster than the method takes
  EXPECT_EQ(horse.finalTime.fifths(), std::nullopt);
  // The second argument is the fastest time allowed, so 1524 now passes: 112 seconds times 5, plus
  // 4, is 564 fifths.
  horse.finalTime = TypedFinalTime("1524", 1450);
  EXPECT_EQ(horse.finalTime.fifths(), 564);
  EXPECT_EQ(AnswersOf(horse).finalTime, 564);
  // New text replaces the old fifths even when it is no time: 2025 would end in five fifths, so
  // the text stays and the 564 goes.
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
  // The whole text must be one letter, so a word that begins with a valid letter is refused too.
  for (const char* refused : {"Up", "", "x", "UU"}) {
    EXPECT_EQ(ClassOf(refused), std::nullopt) << '[' << refused << ']';
  }
}

}  // namespace
}  // namespace sq
