#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "handicap/field.h"
#include "handicap/typed_horse.h"
#include "tests/entry/entry_script.h"
#include "tests/handicap/typed_horses.h"

namespace sq::testing {
namespace {

using SlotFigures = std::tuple<std::string, float, float>;  // name, rating, raw speed

std::vector<SlotFigures> Slots(const RaceField& field, int last = RaceField::kSlots) {
  std::vector<SlotFigures> slots;
  for (int n = 1; n <= last; ++n) {
    slots.emplace_back(field.Slot(n).name, field.Slot(n).rating, field.Slot(n).rawSpeed);
  }
  return slots;
}

// What is typed for a plain horse but its name, final time and class.
struct PlainEntry {
  std::string name;
  std::string time;
  std::string classMove;
};

std::string Keys(const std::vector<PlainEntry>& horses, std::size_t count) {
  std::string keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys += PlainHorse(horses[i].name, horses[i].time, horses[i].classMove);
  }
  return keys;
}

// Each horse stored is handed on with its answers as typed, after every refusal: the posts
// before the tier rule, the tiers only for posts 9 and 10, the final time's text, no wins for
// 999 races; then its figures, which are the ones filed, and its slot.
TEST(RaceEntry, EachStoredHorseIsHandedOnAsTyped) {
  RaceField field;
  RaceRun run(Answers({"Dancer", "11", "9", "3", "2", "10", "1.5", "2004", "u", "2.5", "1.5", "0.5",
                       "9", "20", "21", "20", "-2", "4.5"}) +
                  PlainHorse("P") + Answers({"XXX"}),
              field);
  run.RunKeeping();
  ASSERT_EQ(run.stored.size(), 2U);
  TypedHorse dancer;
  dancer.name = "Dancer";
  dancer.postThisRace = 9;
  dancer.tierThisRace = 2;
  dancer.postLastRace = 10;
  dancer.tierLastRace = 1.5f;
  dancer.finalTime = "2004";
  dancer.classMove = ClassMove::Up;
  dancer.stretchGain = 2.5f;
  dancer.driverChoice = 1.5f;
  dancer.parkedOutSigns = 0.5f;
  dancer.racesThisYear = 20;
  dancer.wins = -2;
  dancer.variantChoice = 4.5f;
  EXPECT_EQ(Describe(run.stored[0].horse), Describe(dancer));
  // 604, less 8 for the posts 2 and 10, and the points: 4 - 2.5 - 1.5 - 0.5 + 5 - 4.5.
  EXPECT_EQ(run.stored[0].result.rating, 596);
  EXPECT_EQ(run.stored[0].result.rawSpeed, 601);
  EXPECT_EQ(run.stored[0].slot, 1);
  EXPECT_EQ(Describe(run.stored[1].horse), Describe(PlainTypedHorse("P")));
  EXPECT_EQ(run.stored[1].result.rating, 600);
  EXPECT_EQ(run.stored[1].slot, 2);
  EXPECT_EQ(Slots(field, 2), (std::vector<SlotFigures>{{"Dancer", 596, 601}, {"P", 600, 600}}));
}

// Ratings all different; every even horse moves up in class, so its raw speed lies 4 below its
// rating.
const std::vector<PlainEntry> kTenHorses = {
    {"A", "2000", "U"}, {"B", "1580", "D"}, {"C", "2010", "U"}, {"D", "1560", "D"},
    {"E", "2020", "U"}, {"F", "1550", "D"}, {"G", "1590", "U"}, {"H", "2040", "D"},
    {"I", "1530", "U"}, {"J", "2200", "D"}};

// The order of the field is the field's own rule (its tests are beside it); here each horse is
// filed into its slot as it is stored.
TEST(RaceEntry, TheTenthHorseEndsEntryWithoutAnotherName) {
  RaceField field;
  RaceRun run(Keys(kTenHorses, 10), field);
  run.Run();

  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.NameQuestions(), 10);
  const std::vector<SlotFigures> expected = {
      {"I", 569, 565}, {"F", 575, 575}, {"D", 580, 580}, {"B", 590, 590}, {"G", 599, 595},
      {"A", 604, 600}, {"C", 609, 605}, {"E", 614, 610}, {"H", 620, 620}, {"J", 700, 700}};
  EXPECT_EQ(Slots(field), expected);
  // The screen left for the results is the second page of the tenth horse.
  EXPECT_EQ(Row(run.sc.display.finalScreen, 4), "(J)");
}

// A race writes from slot 1 up: the marker goes into the slot after its last horse, which keeps
// an earlier race's figures, and the slots beyond keep that race.
TEST(RaceEntry, ThreeHorsesAfterEightLeaveTheEarlierRaceBeyondTheMarker) {
  RaceField field;
  RaceRun earlier(Keys(kTenHorses, 8) + Answers({"XXX"}), field);
  earlier.Run();
  ASSERT_TRUE(earlier.returned);

  RaceRun run(PlainHorse("X1", "2100") + PlainHorse("X2", "1540") + PlainHorse("X3", "2000", "S") +
                  Answers({"xxx"}),
              field);
  run.Run();
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.NameQuestions(), 4);
  const std::vector<SlotFigures> expected = {
      {"X2", 570, 570}, {"X3", 602, 600}, {"X1", 650, 650}, {"xxx", 599, 595}, {"A", 604, 600},
      {"C", 609, 605},  {"E", 614, 610},  {"H", 620, 620},  {"XXX", 0, 0},     {"", 0, 0}};
  EXPECT_EQ(Slots(field), expected);
}

}  // namespace
}  // namespace sq::testing
