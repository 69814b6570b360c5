/*
 * Runs the entry of whole races and checks the field it leaves: the order of the slots, what is
 * handed on for each stored horse, and how entry ends. Typed horses become key strings, a run
 * feeds them to the entry, and the slots are then read back as tuples and compared in one go. Some
 * tests run two races on the same field, because names and numbers of the earlier race stay in the
 * slots the later one does not overwrite.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "handicap/field.h"
#include "tests/handicap/entry_script.h"

namespace sq::testing {
namespace {

using SlotFigures = std::tuple<std::string, float, float>;  // name, rating, raw speed

// Reads slots 1 to the given last one; by default all ten, so leftovers beyond the entered horses
// are compared too.
std::vector<SlotFigures> Slots(const RaceField& field, int last = RaceField::kSlots) {
  std::vector<SlotFigures> slots;
  for (int n = 1; n <= last; ++n) {
    slots.emplace_back(field.Slot(n).name, field.Slot(n).rating, field.Slot(n).rawSpeed);
  }
  return slots;
}

// Only the answers that vary between these horses; the plain horse supplies the others.
struct TypedHorse {
  std::string name;
  std::string time;
  std::string classMove;
};

// Keys for the first horses of the list, with no exit marker after them; the count must not exceed
// the list's size.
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
  // The last row shows how exchanges turn equal ratings around. S comes in behind Q, P, R and
  // changes places with Q, giving S, P, R, Q; then P, 600, changes places with Q, 590, which
  // leaves R ahead of P.
  const std::vector<std::vector<SlotFigures>> after = {
      {{"P", 600, 600}},
      {{"Q", 590, 590}, {"P", 600, 600}},
      {{"Q", 590, 590}, {"P", 600, 600}, {"R", 600, 598}},
      {{"S", 580, 580}, {"Q", 590, 590}, {"R", 600, 598}, {"P", 600, 600}},
  };
  // Each length is entered anew on an empty field, so the order is seen after every stored horse
  // and not just at the end.
  for (std::size_t horses = 1; horses <= after.size(); ++horses) {
    RaceField field;
    RaceRun run(Keys(kFourHorses, horses), field);
    run.Run();
    EXPECT_EQ(run.NameQuestions(), static_cast<int>(horses) + 1);
    EXPECT_EQ(Slots(field, static_cast<int>(horses)), after[horses - 1]) << horses << " horses";
  }
}

// Each horse stored is handed on with its answers as typed, after every refusal: the posts
// before the tier rule, the tiers only for posts 9 and 10, the final time's text, no wins for
// 999 races; then its figures and its slot.
TEST(HandicapRaceEntry, EachStoredHorseIsHandedOnAsTyped) {
  struct Stored {
    // Qualified because the plain name means the three-answer struct above.
    sq::TypedHorse horse;
    RatingResult result;
    int entryCursor;
  };
  std::vector<Stored> stored;
  RaceField field;
  // Four answers are refused on the way and must not be handed on: post 11, tier 3, 9 races, and
  // 21 wins in 20 races.
  ScriptedConsole sc(Answers({"Dancer", "11", "9", "3", "2", "10", "1.5", "2 024", "u", "2.5",
                              "1.5", "0.5", "9", "20", "21", "20", "-2", "4.5"}) +
                     PlainHorse("P") + Answers({"XXX"}));
  sc.Run([&](Console& console) {
    console.SetTextWidth(40);
    RunRaceEntryWith(console, field, [&](const EnteredHorse& entered) {
      stored.push_back({entered.horse, entered.result, entered.entryCursor});
    });
  });
  // The marker that ends the entry is not handed on as a horse.
  ASSERT_EQ(stored.size(), 2U);
  const sq::TypedHorse& dancer = stored[0].horse;
  EXPECT_EQ(dancer.name, "Dancer");
  EXPECT_EQ(dancer.postThisRace, 9);
  EXPECT_EQ(dancer.tierThisRace, 2.0f);
  EXPECT_EQ(dancer.postLastRace, 10);
  EXPECT_EQ(dancer.tierLastRace, 1.5f);
  EXPECT_EQ(dancer.finalTime, "2 024");
  EXPECT_EQ(dancer.classMove, ClassMove::Up);
  EXPECT_EQ(dancer.stretchGain, 2.5f);
  EXPECT_EQ(dancer.driverChoice, 1.5f);
  EXPECT_EQ(dancer.parkedOutSigns, 0.5f);
  EXPECT_EQ(dancer.racesThisYear, 20);
  EXPECT_EQ(dancer.wins, -2.0f);
  EXPECT_EQ(dancer.variantChoice, 4.5f);
  // 604, less 8 for the posts 2 and 10, and the points: 4 - 2.5 - 1.5 - 0.5 + 5 - 4.5.
  EXPECT_EQ(stored[0].result.rating, 596);
  // 604 less 8 for the posts, less 0.5 for the parked out signs, plus twice the 5 win points, less
  // 4.5 for the variant; class, stretch and driver points stay out of the raw speed.
  EXPECT_EQ(stored[0].result.rawSpeed, 601);
  EXPECT_EQ(stored[0].entryCursor, 1);
  EXPECT_EQ(stored[1].horse.name, "P");
  EXPECT_EQ(stored[1].horse.tierThisRace, std::nullopt);
  EXPECT_EQ(stored[1].horse.wins, std::nullopt);
  EXPECT_EQ(stored[1].result.rating, 600);
  // The cursor follows the order of entry.
  EXPECT_EQ(stored[1].entryCursor, 2);
  EXPECT_EQ(field.Slot(1).name, "Dancer");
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

  // No marker was typed: filling the last slot is what ends the entry.
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.NameQuestions(), 10);
  const std::vector<SlotFigures> expected = {
      {"I", 569, 565}, {"F", 575, 575}, {"D", 580, 580}, {"B", 590, 590}, {"G", 599, 595},
      {"A", 604, 600}, {"C", 609, 605}, {"E", 614, 610}, {"H", 620, 620}, {"J", 700, 700}};
  EXPECT_EQ(Slots(field), expected);
  // The screen left for the results is the second page of the tenth horse.
  EXPECT_EQ(Row(run.sc.display.finalScreen, 4), "(J)");
}

// A marker typed first takes over the name in slot 1, here that of S, but neither clears its
// figures nor reorders the field. The marker of the earlier race still stands in slot 5.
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

// The three new horses replace F, D and B in slots 1 to 3, and the marker takes G's name but
// leaves its 599 and 595. Ordering must stop at the horses entered so far: reaching further, it
// would move A with 604 ahead of X1 with 650.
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
