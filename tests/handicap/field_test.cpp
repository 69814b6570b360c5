#include "handicap/field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sq {
namespace {

struct Entered {
  std::string name;
  float rating;
};

// Enters the horses one after another as the entry form does: the name into slot n, then the
// figures through StoreEntry. Each raw speed is the rating plus 1000, so that a slot whose three
// fields came apart shows it. Returns the names of slots 1 to n after each horse.
std::vector<std::vector<std::string>> EnterAll(RaceField& field,
                                               const std::vector<Entered>& horses) {
  std::vector<std::vector<std::string>> after;
  int n = 0;
  for (const Entered& horse : horses) {
    ++n;
    field.Slot(n).name = horse.name;
    field.StoreEntry(n, horse.rating, horse.rating + 1000);
    std::vector<std::string> names;
    for (int slot = 1; slot <= n; ++slot) {
      names.push_back(field.Slot(slot).name);
      EXPECT_EQ(field.Slot(slot).rawSpeed, field.Slot(slot).rating + 1000) << "slot " << slot;
      if (slot > 1) {
        EXPECT_LE(field.Slot(slot - 1).rating, field.Slot(slot).rating);
      }
    }
    after.push_back(names);
  }
  return after;
}

using Names = std::vector<std::string>;

TEST(HandicapReorderField, EqualRatingsEndInTheOrderOfTheExchanges) {
  struct Case {
    std::vector<Entered> horses;
    std::vector<Names> after;
  };
  const Case cases[] = {
      {{{"P", 600}, {"Q", 590}, {"R", 600}, {"S", 580}},
       {{"P"}, {"Q", "P"}, {"Q", "P", "R"}, {"S", "Q", "R", "P"}}},
      {{{"A", 3}, {"B", 3}, {"C", 1}}, {{"A"}, {"A", "B"}, {"C", "B", "A"}}},
      {{{"K", 1}, {"L", 3}, {"M", 3}, {"N", 5}, {"O", 2}},
       {{"K"}, {"K", "L"}, {"K", "L", "M"}, {"K", "L", "M", "N"}, {"K", "O", "M", "L", "N"}}},
      // A lower rating moves forward also when it is fractional or negative.
      {{{"D", 600}, {"E", 599.5f}, {"F", -3}, {"G", -3.25f}},
       {{"D"}, {"E", "D"}, {"F", "E", "D"}, {"G", "F", "E", "D"}}},
  };
  for (const Case& c : cases) {
    RaceField field;
    EXPECT_EQ(EnterAll(field, c.horses), c.after) << "first horse " << c.horses[0].name;
  }
}

// Slots not entered one by one, so that the order in which the exchanges happen shows.
TEST(HandicapReorderField, ComparesEachSlotWithTheLaterOnesInTurn) {
  RaceField field;
  const Entered unordered[] = {{"a", 3}, {"b", 3}, {"c", 1}, {"d", 2}, {"beyond", 0}};
  for (int n = 1; n <= 5; ++n) field.Slot(n) = {unordered[n - 1].name, unordered[n - 1].rating, 0};
  field.ReorderField(4);
  Names names;
  for (int slot = 1; slot <= 5; ++slot) names.push_back(field.Slot(slot).name);
  EXPECT_EQ(names, (Names{"c", "d", "a", "b", "beyond"}));
}

TEST(HandicapReorderField, SlotsAboveTheEnteredOnesKeepAnEarlierRace) {
  RaceField field;
  EnterAll(field, {{"a", 5}, {"b", 6}, {"c", 7}, {"d", 8}, {"e", 1}, {"f", 2}, {"g", 3}});
  field.Slot(8).name = "XXX";
  EnterAll(field, {{"x", 9}, {"y", 0.5f}});
  field.Slot(3).name = "XXX";

  const Names expected = {"y", "x", "XXX", "a", "b", "c", "d", "XXX", "", ""};
  Names names;
  for (int slot = 1; slot <= RaceField::kSlots; ++slot) names.push_back(field.Slot(slot).name);
  EXPECT_EQ(names, expected);
  // The marker's slot keeps the numbers of the earlier race; the unused slots are still 0.
  EXPECT_EQ(field.Slot(3).rating, 3);
  EXPECT_EQ(field.Slot(3).rawSpeed, 1003);
  EXPECT_EQ(field.Slot(4).rating, 5);
  EXPECT_EQ(field.Slot(9).rating, 0);
  EXPECT_EQ(field.Slot(10).rawSpeed, 0);
}

// Packed entries of equal, negative, fractional and signed-zero ratings end where the field's
// own slots end, whatever the order they come in.
TEST(HandicapReorderPacked, OrdersAsTheFieldsSlotsAreOrdered) {
  const float ratings[] = {3, -3, -3.25f, 0, -0.0f, 599.5f, 600, 600, -0.0f, 0.5f};
  std::mt19937 random(36);
  for (int round = 0; round < 500; ++round) {
    const int n = std::uniform_int_distribution<int>(1, RaceField::kSlots)(random);
    RaceField field;
    std::array<std::uint64_t, RaceField::kSlots + 1> entries{};
    for (int at = 1; at <= n; ++at) {
      const float rating = ratings[random() % std::size(ratings)];
      field.Slot(at) = {std::to_string(at), rating, 0};
      entries[static_cast<std::size_t>(at)] = PackedEntry(rating, static_cast<std::uint32_t>(at));
    }
    field.ReorderField(n);
    ReorderPacked(entries, n);
    for (int at = 1; at <= n; ++at) {
      ASSERT_EQ(std::to_string(entries[static_cast<std::size_t>(at)] & 0xFFFFFFFF),
                field.Slot(at).name)
          << "round " << round << " slot " << at;
    }
  }
}

// Names shown where a race's rows keep them stay with a copy of the field when the rows are
// filled again; a name given after one shown is the field's own.
TEST(HandicapFieldName, ACopyHoldsItsOwnTextAndAGivenNameIsOwn) {
  std::string kept = "Western Legacy of the North";  // longer than a string holds in itself
  RaceField field;
  field.Slot(1).name.Show(kept);
  field.Slot(2).name = "Major Bunny";
  const RaceField copied = field;
  RaceField assigned;
  assigned = field;
  kept.assign("Rocknroll Knight of the South");
  const RaceField* const copies[] = {&copied, &assigned};
  for (const RaceField* copy : copies) {
    EXPECT_EQ(copy->Slot(1).name, "Western Legacy of the North");
    EXPECT_EQ(copy->Slot(2).name, "Major Bunny");
  }
  field.Slot(1).name = std::string("Cam's As");
  kept.assign("Always Dancer");
  EXPECT_EQ(field.Slot(1).name, "Cam's As");
}

TEST(HandicapIsExitMarker, OnlyThreeCapitalOrThreeSmallXs) {
  EXPECT_TRUE(IsExitMarker("XXX"));
  EXPECT_TRUE(IsExitMarker("xxx"));
  for (const char* name : {"Xxx", "XxX", "XXXX", "XX", " XXX", "", "xxX"}) {
    EXPECT_FALSE(IsExitMarker(name)) << '[' << name << ']';
  }
}

}  // namespace
}  // namespace sq
