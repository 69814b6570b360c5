#include "entry/entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "handicap/field.h"
#include "handicap/typed_horse.h"
#include "tests/entry/entry_script.h"
#include "tests/handicap/typed_horses.h"
#include "tests/support/bursts_of_keys.h"

namespace sq::testing {
namespace {

const std::string kBlanks6(6, ' ');

struct BellRow {
  int row;
  std::string text;  // the row as it stood when the bell rang
};

void ExpectBells(const RaceRun& run, const std::vector<BellRow>& expected) {
  ASSERT_EQ(run.sc.display.bells.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Row(run.sc.display.bells[i], expected[i].row), expected[i].text) << "bell " << i;
  }
}

// Every question of the first page refused once with an answer longer than its blanks, then
// accepted: the blanks' place and length show in what is left of the refused answer, and the
// beep comes before or after them.
TEST(EntryForm, FirstPageRefusalsBlankTheirPlaces) {
  RaceField field;
  RaceRun run(Answers({"Dancer", "12345", "9", "3456789", "2", "1234567", "10", "-123456", "1",
                       "22019999", "2024", "Upwards", "u", "-1234567", "2"}),
              field);
  run.Run();

  EXPECT_EQ(LastWith(run.sc.display.checkpoints, "<TYPE 'XXX' TO EXIT>"),
            FixtureScreen("entry/fixtures/first_page_refusals.txt"));
  ExpectBells(run, {
                       {7, "Post Pos. this race >? 12345"},
                       {8, "<1>st or <2>nd tier >?" + kBlanks6 + "89"},
                       {10, "Post Pos. last race >? 1234567"},
                       {11, "<1>st or <2>nd tier >?" + kBlanks6 + "56"},
                       {13, "This entries final time >? 22019999"},
                       {15, "Class> <U>p <D>own <S>ame >?" + kBlanks6 + "ds"},
                       {17, "Stretch gain last race >?" + kBlanks6 + "567"},
                   });
}

TEST(EntryForm, SecondPageRefusalsBlankTheirPlaces) {
  RaceField field;
  RaceRun run(Answers({"Dancer", "3", "3", "2000", "D", "0", "1234567", "3", "123456", "1", "9",
                       "20", "21", "20", "3", "1234567", "2"}),
              field);
  run.Run();

  EXPECT_EQ(LastWith(run.sc.display.checkpoints, "(Dancer)"),
            FixtureScreen("entry/fixtures/second_page_refusals.txt"));
  ExpectBells(run, {
                       {10, std::string(10, ' ') + "Your choice >?" + kBlanks6 + "67"},
                       {12, "# Parked out signs >     456"},
                       {16, ""},  // the races message is written after the beep
                       {14, "# of races this year (horse) >"},
                       {20, std::string(9, ' ') + "Your choice >?" + kBlanks6 + "67"},
                   });
  // Both answers were blanked before that beep.
  EXPECT_EQ(Row(run.sc.display.bells[3], 15), "# of wins >?");

  // The variant rows appear only once the races and wins are settled.
  const std::string lastWinsQuestion = LastWhere(run.sc.display.checkpoints, 15, "# of wins >?");
  ASSERT_FALSE(lastWinsQuestion.empty());
  EXPECT_EQ(Row(lastWinsQuestion, 17), "");
  EXPECT_EQ(Row(lastWinsQuestion, 18), "");

  EXPECT_EQ(field.Slot(1).name, "Dancer");
  EXPECT_EQ(field.Slot(1).rating, 600 - 2 - 2 + 2 - 5);
  EXPECT_EQ(run.NameQuestions(), 2);
}

TEST(EntryForm, TooFewRacesShowTheMessageForAPauseThenAskAgain) {
  RaceField field;
  RaceRun run(Answers({"Dancer", "3", "3", "2000", "D", "0", "1", "0", "9", "999", "1"}), field);
  run.Run();
  // Every screen shown is kept: the message stands only during a pause.
  const RecordingDisplay& display = run.sc.display;

  const std::string message = " (Min. 10 - use last years or type 999)";
  ASSERT_EQ(display.bells.size(), 1u);
  EXPECT_EQ(Row(display.bells[0], 16), "");
  EXPECT_EQ(Row(display.bells[0], 14), "# of races this year (horse) >? 9");
  EXPECT_EQ(Row(LastWith(display.shown, message), 16), message);

  // Asked again with the message and the answer blanked; 999 then leads straight to the
  // variant, without the wins question.
  const std::string again = LastWhere(display.checkpoints, 14, "# of races this year (horse) >?");
  EXPECT_EQ(Row(again, 16), "");
  const std::string variant = LastWith(display.checkpoints, "Track Variant:");
  EXPECT_EQ(Row(variant, 14), "# of races this year (horse) >? 999");
  EXPECT_EQ(Row(variant, 15), "");
  EXPECT_EQ(Row(variant, 18), "<1> V=0 <2> V=1 <3> V=2 <4> V=3 <5> V=4");
  EXPECT_EQ(field.Slot(1).rating, 600);
}

// A number as it would be typed.
std::string Typed(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The answers that try a number question's range: below it and above it, each refused with a
// bell, then the answer accepted.
std::vector<std::string> Refusing(const AnswerRange& range, float accepted) {
  return {Typed(range.lowest - 1), Typed(range.highest + 1), Typed(accepted)};
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Each question asks again until its rule accepts the answer, and only that question: one
// horse typed as the plain horse but for the answers at one place; the keys then run out at the
// next name question. The rules themselves are the ranges' and the answers' own (their tests
// are beside them); here each question is shown to apply its own.
TEST(EntryForm, EachQuestionAsksAgainUntilItsRuleAccepts) {
  const std::vector<std::string> plain = {"3", "3", "2000", "D", "0", "1", "0", "999", "1"};
  struct Case {
    const char* what;
    std::size_t place;               // of the answer among the plain horse's
    std::vector<std::string> typed;  // typed there in its place
    void (*expect)(TypedHorse&);     // how the horse handed on differs from the plain one
    std::size_t bells;
  };
  const Case cases[] = {
      {"post this race", 0, Refusing(kPostRange, kPostRange.lowest),
       [](TypedHorse& h) { h.postThisRace = kPostRange.lowest; }, 2},
      {"post last race", 1, Refusing(kPostRange, kPostRange.lowest),
       [](TypedHorse& h) { h.postLastRace = kPostRange.lowest; }, 2},
      {"the tier of post 9 this race, asked alone again", 0,
       Joined({"9"}, Refusing(kTierRange, kTierRange.highest)),
       [](TypedHorse& h) {
         h.postThisRace = 9;
         h.tierThisRace = kTierRange.highest;
       },
       2},
      {"a final time that does not read as one",
       2,
       {"2025", "2024"},
       [](TypedHorse& h) { h.finalTime = "2024"; },
       1},
      {"a class that is no class",
       3,
       {"x", "", "u"},
       [](TypedHorse& h) { h.classMove = ClassMove::Up; },
       2},
      {"stretch gain", 4, Refusing(kStretchGainRange, kStretchGainRange.highest),
       [](TypedHorse& h) { h.stretchGain = kStretchGainRange.highest; }, 2},
      {"driver choice", 5, Refusing(kDriverChoiceRange, kDriverChoiceRange.highest),
       [](TypedHorse& h) { h.driverChoice = kDriverChoiceRange.highest; }, 2},
      {"parked-out signs", 6, Refusing(kParkedOutRange, kParkedOutRange.highest),
       [](TypedHorse& h) { h.parkedOutSigns = kParkedOutRange.highest; }, 2},
      {"wins above the races: the races asked first again",
       7,
       {"20", "21", "20", "3"},
       [](TypedHorse& h) {
         h.racesThisYear = 20;
         h.wins = 3;
       },
       1},
      {"variant choice", 8, Refusing(kVariantChoiceRange, kVariantChoiceRange.highest),
       [](TypedHorse& h) { h.variantChoice = kVariantChoiceRange.highest; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> answers = {"Horse"};
    for (std::size_t place = 0; place < plain.size(); ++place) {
      if (place == c.place) {
        answers.insert(answers.end(), c.typed.begin(), c.typed.end());
      } else {
        answers.push_back(plain[place]);
      }
    }
    RaceField field;
    RaceRun run(Answers(answers), field);
    run.RunKeeping();
    // Every key went to this horse: the next name question got none.
    EXPECT_EQ(run.NameQuestions(), 2);
    ASSERT_EQ(run.stored.size(), 1u);
    TypedHorse expected = PlainTypedHorse("Horse");
    c.expect(expected);
    EXPECT_EQ(Describe(run.stored[0].horse), Describe(expected));
    EXPECT_EQ(run.sc.display.bells.size(), c.bells);
  }
}

// The answers of the plain horse after its name, and the plain horse's answers with `typed` in
// place of the one at `place` (at the name for none).
const std::vector<std::string> kPlain = {"3", "3", "2000", "D", "0", "1", "0", "999", "1"};

std::vector<std::string> PlainWith(std::optional<std::size_t> place,
                                   const std::vector<std::string>& typed) {
  std::vector<std::string> answers = {"Horse"};
  if (!place) answers = typed;
  for (std::size_t at = 0; at < kPlain.size(); ++at) {
    if (at == place) {
      answers.insert(answers.end(), typed.begin(), typed.end());
    } else {
      answers.push_back(kPlain[at]);
    }
  }
  return answers;
}

// Why each answer is refused, on row 24 while the question is asked again; the next key puts
// the row back. Each refused answer is typed in its place among the plain horse's, followed by
// the answer the question takes.
TEST(EntryForm, EachRefusalSaysWhyOnRow24UntilTheNextKey) {
  struct Case {
    const char* what;
    std::size_t place;
    std::vector<std::string> typed;  // the refused answer, then what is taken
    int fastestTime;
  };
  const Case cases[] = {
      {"post this race", 0, {"11", "3"}, 1530},   {"tier this race", 0, {"9", "3", "1"}, 1530},
      {"post last race", 1, {"0", "3"}, 1530},    {"tier last race", 1, {"10", "0", "1"}, 1530},
      {"final time", 2, {"1990", "2000"}, 1530},  {"final time", 2, {"01600", "2000"}, 1530},
      {"final time", 2, {"2 024", "2000"}, 1530}, {"final time", 2, {"2024x", "2000"}, 1530},
      {"final time", 2, {"1600", "2000"}, 1530},  {"final time", 2, {"2201", "2000"}, 1530},
      {"final time", 2, {"1525", "2000"}, 1530},  {"final time", 2, {"1524", "2000"}, 1530},
      {"final time", 2, {"1420", "2000"}, 1450},  {"final time", 2, {"1354", "2000"}, 1450},
      {"final time", 2, {"1354", "2000"}, 1400},  {"class", 3, {"Up", "D"}, 1530},
      {"stretch gain", 4, {"21", "0"}, 1530},     {"driver choice", 5, {"5", "1"}, 1530},
      {"parked-out signs", 6, {"7", "0"}, 1530},  {"races", 7, {"9", "999"}, 1530},
      {"wins", 7, {"20", "21", "999"}, 1530},     {"track variant", 8, {"6", "1"}, 1530},
  };
  std::string told;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceField field;
    RaceRun run(Answers(PlainWith(c.place, c.typed)), field);
    run.RunKeeping({c.fastestTime});
    ASSERT_EQ(run.stored.size(), 1u);
    const std::vector<std::string>& screens = run.sc.display.checkpoints;
    const auto asked = std::find_if(screens.begin(), screens.end(), [](const std::string& screen) {
      return !Row(screen, 24).empty();
    });
    ASSERT_NE(asked, screens.end());
    told += c.what;
    if (c.fastestTime != kMethodFastestTime)
      told += " with --fastest-time " + std::to_string(c.fastestTime);
    told += " [" + c.typed[c.typed.size() - 2] + "]: " + Row(*asked, 24) + "\n";
    // Asked again, the first key of the answer puts the row back.
    ASSERT_NE(asked + 1, screens.end());
    EXPECT_EQ(Row(*(asked + 1), 24), "");
  }
  const std::string fixture = std::string(SQ_TEST_DIR) + "/entry/fixtures/refusal_reasons.txt";
  if (std::getenv("SQ_WRITE_FIXTURES")) std::ofstream(fixture) << told;
  std::ifstream expected(fixture);
  EXPECT_EQ(told, std::string(std::istreambuf_iterator<char>(expected), {}));
}

// Typed ahead at a terminal without looking up: every refusal drops what had been typed by
// the time it was shown, with its own bell and no other (an Up key among the keys dropped
// would ring), so the answers typed for the questions after it never answer the wrong ones.
// The horse is stored with what was typed once the refusal was shown.
TEST(EntryForm, AtATerminalARefusalDropsTheKeysTypedAheadOfIt) {
  struct Case {
    const char* what;
    std::optional<std::size_t> place;
    std::vector<std::string> refused;  // typed in the first burst, in place of the right answer
    std::vector<std::string> duringPause;
    std::size_t bells;
    const char* reason;  // on row 24 when the keys are dropped
  };
  const Case cases[] = {
      {"a post out of bounds", 0, {"11"}, {}, 1, "Post: a number from 1 to 10"},
      {"a post that is no number: Redo from start", 0, {"3a"}, {}, 0, ""},
      {"a final time a key out", 2, {"1990"}, {}, 1, "Final time: four digits, 1530 to 2200"},
      {"a class", 3, {"x"}, {}, 1, "Class: U, S or D"},
      {"races below 10, and keys typed during the pause",
       7,
       {"9"},
       {"20", "3"},
       1,
       "Races: at least 10, or 999 for none"},
      {"wins above the races", 7, {"20", "21"}, {}, 1, "Wins: no more than the races"},
      {"a name with a comma: Redo from start", std::nullopt, {"Smith, J"}, {}, 0, ""},
      {"the track variant", 8, {"6"}, {}, 1, "Track variant: a number from 1 to 5"},
  };
  const std::string kUp = "\x1b[A";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first burst: the horse as the handicapper meant it, with the refused answer in its
    // place; the second, once the refusal is seen: the right answer and the rest again.
    const std::vector<std::string> meant = PlainWith(0, {kPlain[0]});
    const auto asked = static_cast<std::ptrdiff_t>(c.place ? *c.place + 1 : 0);
    std::vector<std::string> bursts = {Answers(PlainWith(c.place, c.refused)) + kUp};
    if (!c.duringPause.empty()) bursts.push_back(Answers(c.duringPause));
    bursts.push_back(Answers(std::vector<std::string>(meant.begin() + asked, meant.end())));
    BurstConsole typed(bursts);
    RaceField field;
    std::vector<TypedHorse> stored;
    RunToEnd(typed.console, [&](Console& c) {
      RunRaceEntryWith(c, field,
                       [&](const EnteredHorse& entered) { stored.push_back(entered.horse); });
    });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Describe(stored[0]), Describe(PlainTypedHorse("Horse")));
    EXPECT_GT(typed.keys.dropped, 0u);
    ASSERT_EQ(typed.display.bells.size(), c.bells);
    if (c.bells > 0) {
      EXPECT_EQ(Row(typed.display.bells[0], 24), c.reason);
    }
  }
}

// The name is the answer as the text answers read it (blanks around it dropped, kept inside
// quotes); the marker test itself is the field's.
TEST(EntryForm, TheExitMarkerTypedAsTheNameEndsEntry) {
  struct Case {
    const char* typed;
    const char* name;
    bool ends;
  };
  const Case cases[] = {
      {"XXX", "XXX", true},  {"xxx", "xxx", true},        {"  XXX  ", "XXX", true},
      {"Xxx", "Xxx", false}, {"\" XXX\"", " XXX", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RaceField field;
    field.Slot(1) = {"earlier", 7, 8};
    RaceRun run(Answers({c.typed}), field);
    run.Run();
    EXPECT_EQ(run.returned, c.ends);
    EXPECT_EQ(run.NameQuestions(), 1);
    // The name is written into the slot at once; the numbers stay until a horse is complete.
    EXPECT_EQ(field.Slot(1).name, c.name);
    EXPECT_EQ(field.Slot(1).rating, 7);
    EXPECT_EQ(field.Slot(1).rawSpeed, 8);
    // A horse's name leads to the post question.
    const bool postAsked =
        !LastWhere(run.sc.display.checkpoints, 7, "Post Pos. this race >?").empty();
    EXPECT_EQ(postAsked, !c.ends);
  }
}

TEST(EntryForm, AHorseIsStoredOnlyWithAllItsAnswers) {
  RaceField field;
  RaceRun run(PlainHorse("P", "2000") + Answers({"Q", "3", "3", "1580", "D", "0", "1", "0"}),
              field);
  run.Run();
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.NameQuestions(), 2);
  EXPECT_EQ(field.Slot(1).name, "P");
  EXPECT_EQ(field.Slot(1).rating, 600);
  // The name is written at once; the numbers only when the horse is complete.
  EXPECT_EQ(field.Slot(2).name, "Q");
  EXPECT_EQ(field.Slot(2).rating, 0);
  EXPECT_EQ(field.Slot(2).rawSpeed, 0);
}

}  // namespace
}  // namespace sq::testing
