#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "handicap/field.h"
#include "tests/handicap/entry_script.h"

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

struct TypedHorse {
  std::string name;
  std::string time;
  std::string classMove;
};

std::string Keys(const std::vector<TypedHorse>& horses, std::size_t count) {
  std::string keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys += PlainHorse(horses[i].name, horses[i].time, horses[i].classMove);
  }
  return keys;
}

// Ratings 600, 590, 600 and 580; R's raw speed is 598, so that its figures show whether they
// stay together.
const std::vector<TypedHorse> kFourHorses = {
    {"P", "2000", "D"}, {"Q", "1580", "D"}, {"R", "1593", "S"}, {"S", "1560", "D"}};

TEST(HandicapRaceEntry, EachStoredHorseLeavesTheFieldInRatingOrder) {
  const std::vector<std::vector<SlotFigures>> after = {
      {{"P", 600, 600}},
      {{"Q", 590, 590}, {"P", 600, 600}},
      {{"Q", 590, 590}, {"P", 600, 600}, {"R", 600, 598}},
      {{"S", 580, 580}, {"Q", 590, 590}, {"R", 600, 598}, {"P", 600, 600}},
  };
  for (std::size_t horses = 1; horses <= after.size(); ++horses) {
    RaceField field;
    RaceRun run(Keys(kFourHorses, horses), field);
    run.Run();
    EXPECT_EQ(run.NameQuestions(), static_cast<int>(horses) + 1);
    EXPECT_EQ(Slots(field, static_cast<int>(horses)), after[horses - 1]) << horses << " horses";
  }
}

// Ratings all different; every even horse moves up in class, so its raw speed lies 4 below its
// rating.
const std::vector<TypedHorse> kTenHorses = {
    {"A", "2000", "U"}, {"B", "1580", "D"}, {"C", "2010", "U"}, {"D", "1560", "D"},
    {"E", "2020", "U"}, {"F", "1550", "D"}, {"G", "1590", "U"}, {"H", "2040", "D"},
    {"I", "1530", "U"}, {"J", "2200", "D"}};

TEST(HandicapRaceEntry, TheTenthHorseEndsEntryWithoutAnotherName) {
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

TEST(HandicapRaceEntry, TheMarkerAsTheFirstNameKeepsTheSlotsNumbers) {
  RaceField field;
  RaceRun earlier(Keys(kFourHorses, 4) + Answers({"XXX"}), field);
  earlier.Run();
  ASSERT_TRUE(earlier.returned);
  EXPECT_EQ(earlier.NameQuestions(), 5);

  RaceRun run(Answers({"XXX"}), field);
  run.Run();
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.NameQuestions(), 1);
  const std::vector<SlotFigures> expected = {
      {"XXX", 580, 580}, {"Q", 590, 590}, {"R", 600, 598}, {"P", 600, 600}, {"XXX", 0, 0},
      {"", 0, 0},        {"", 0, 0},      {"", 0, 0},      {"", 0, 0},      {"", 0, 0}};
  EXPECT_EQ(Slots(field), expected);
}

TEST(HandicapRaceEntry, ThreeHorsesAfterEightLeaveTheEarlierRaceBeyondTheMarker) {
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
