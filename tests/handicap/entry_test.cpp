/*
 * Drives the two-page entry form with scripted keys and checks what it shows, when the bell rings
 * and which figures reach the race field. Each test builds a key string and lets a run consume it
 * until the entry returns or the keys are used up. It then reads the recorded screens: the
 * checkpoints, the screens at each bell and those shown in between. Most runs never type the exit
 * marker, so they stop at a question still waiting for an answer, and the count of name questions
 * tells how far they got.
 */
#include "handicap/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "handicap/field.h"
#include "tests/handicap/entry_script.h"

namespace sq::testing {
namespace {

const std::string kBlanks6(6, ' ');

// One expected bell; the row is counted from 1, as the row helper of the entry script counts it.
struct BellRow {
  int row;
  std::string text;  // the row as it stood when the bell rang
};

// Compares the bells in the order they rang. The count is asserted first because the loop indexes
// the recorded bells by the expected ones; a wrong count leaves this helper only, and the calling
// test goes on with its own checks.
void ExpectBells(const RaceRun& run, const std::vector<BellRow>& expected) {
  ASSERT_EQ(run.sc.display.bells.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Row(run.sc.display.bells[i], expected[i].row), expected[i].text) << "bell " << i;
  }
}

// Every question of the first page refused once with an answer longer than its blanks, then
// accepted: the blanks' place and length show in what is left of the refused answer, and the
// beep comes before or after them.
TEST(HandicapEntryForm, FirstPageRefusalsBlankTheirPlaces) {
  RaceField field;
  // Each question gets an answer it refuses and then one it takes: 12345 then 9 for the post,
  // 3456789 then 2 for the tier, and so on down the page, which makes seven refusals.
  RaceRun run(Answers({"Dancer", "12345", "9", "3456789", "2", "1234567", "10", "-123456", "1",
                       "22019999", "2024", "Upwards", "u", "-1234567", "2"}),
              field);
  run.Run();

  EXPECT_EQ(LastWith(run.sc.display.checkpoints, "<TYPE 'XXX' TO EXIT>"),
            FixtureScreen("handicap/fixtures/first_page_refusals.txt"));
  // Two orders show here. The posts and the final time still stand in full when the bell rings, so
  // they are blanked after it. The tiers, class and stretch gain are blanked before it: six blanks
  // cover the space after the question mark and five characters, so 3456789 leaves 89, Upwards
  // leaves ds and -1234567 leaves 567.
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

TEST(HandicapEntryForm, SecondPageRefusalsBlankTheirPlaces) {
  RaceField field;
  // The refusals are 1234567 for the driver, 123456 for the parked out signs, 9 for the races, 21
  // wins in 20 races, and 1234567 for the variant. After the refused wins both numbers are typed
  // again, hence the second 20 before the 3.
  RaceRun run(Answers({"Dancer", "3", "3", "2000", "D", "0", "1234567", "3", "123456", "1", "9",
                       "20", "21", "20", "3", "1234567", "2"}),
              field);
  run.Run();

  EXPECT_EQ(LastWith(run.sc.display.checkpoints, "(Dancer)"),
            FixtureScreen("handicap/fixtures/second_page_refusals.txt"));
  // The blanks for the parked out signs and for the races begin at the question mark itself, so it
  // is missing from rows 12 and 14 at these bells. In row 12 five blanks take it, the space and
  // 123, which leaves 456.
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
  // An empty result would make the two row checks below pass without having looked at a screen.
  ASSERT_FALSE(lastWinsQuestion.empty());
  EXPECT_EQ(Row(lastWinsQuestion, 17), "");
  EXPECT_EQ(Row(lastWinsQuestion, 18), "");

  EXPECT_EQ(field.Slot(1).name, "Dancer");
  // From 600 for 2:00, driver choice 3 takes 2 and one parked out sign takes 2; 3 wins in 20 races
  // add 2, and variant choice 2 takes 5, which gives 593.
  EXPECT_EQ(field.Slot(1).rating, 600 - 2 - 2 + 2 - 5);
  // The second name question belongs to the next horse, so this one was answered to its end.
  EXPECT_EQ(run.NameQuestions(), 2);
}

// Nine races are refused, and the message must come after the bell, stay for a while and be gone
// when the question returns. That is why three recordings are read: the screen at the bell, all
// the screens shown, and the checkpoints.
TEST(HandicapEntryForm, TooFewRacesShowTheMessageForAPauseThenAskAgain) {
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
  // The row searched for ends at the question mark, so it matches only a screen on which the 9 is
  // no longer there.
  EXPECT_EQ(Row(again, 16), "");
  const std::string variant = LastWith(display.checkpoints, "Track Variant:");
  EXPECT_EQ(Row(variant, 14), "# of races this year (horse) >? 999");
  EXPECT_EQ(Row(variant, 15), "");
  EXPECT_EQ(Row(variant, 18), "<1> V=0 <2> V=1 <3> V=2 <4> V=3 <5> V=4");
  // 999 races bring no win points and variant choice 1 takes none, so the rating is the plain 600
  // of the final time.
  EXPECT_EQ(field.Slot(1).rating, 600);
}

// One horse entered with the answers given; the keys then run out at the next name question.
struct OneHorseCase {
  // Printed with a failed check, to tell which row of the table it came from.
  const char* what;
  std::vector<std::string> answers;  // after the name
  float rating;
  float rawSpeed;
  // One bell for each refused answer, so a wrong count shows an answer taken or refused against
  // expectation.
  std::size_t bells;
};

TEST(HandicapEntryForm, AnswersAcceptedAndRefused) {
  // The answers for the page a case does not vary; both posts are 3 and cancel out, so these two
  // pages together rate 600.
  const std::vector<std::string> firstPage = {"3", "3", "2000", "D", "0"};
  const std::vector<std::string> secondPage = {"1", "0", "999", "1"};
  // Takes its page by value because it appends the plain second page to it.
  auto first = [&](std::vector<std::string> page) {
    page.insert(page.end(), secondPage.begin(), secondPage.end());
    return page;
  };
  // The plain first page goes in front, so a case lists its answers from the driver choice on.
  auto second = [&](const std::vector<std::string>& page) {
    std::vector<std::string> all = firstPage;
    all.insert(all.end(), page.begin(), page.end());
    return all;
  };
  // A post from the second tier counts 7 less, and the last post is taken from this one: post 9
  // counts as 2, and 2 - 1 on 600 gives 601, while in the first tier 9 - 1 gives 608. Class and
  // stretch points change the rating alone. Win points count twice in the raw speed: -1 wins in 10
  // races give 605 and 610.
  const OneHorseCase cases[] = {
      {"post 9, second tier", first({"9", "2", "1", "2000", "D", "0"}), 601, 601, 0},
      {"post 10, second tier", first({"10", "2", "1", "2000", "D", "0"}), 602, 602, 0},
      {"post 9, first tier", first({"9", "1", "1", "2000", "D", "0"}), 608, 608, 0},
      {"tier 1.5 keeps the post", first({"10", "1.5", "1", "2000", "D", "0"}), 609, 609, 0},
      {"tier 3 refused, only the tier asked again", first({"9", "3", "2", "1", "2000", "D", "0"}),
       601, 601, 1},
      {"last race, second tier", first({"1", "10", "2", "2000", "D", "0"}), 598, 598, 0},
      {"post 2 after post 9", first({"2", "9", "1", "2000", "D", "0"}), 593, 593, 0},
      {"fractional post", first({"2.5", "3", "2000", "D", "0"}), 599.5f, 599.5f, 0},
      {"posts 11 and 0 refused, no tier question",
       first({"11", "0", "4", "0", "11", "3", "2000", "D", "0"}), 601, 601, 4},
      {"final times refused, the run goes on",
       first({"3", "3", "1529", "2201", "2025", "40000%", "1E400", "2E3%", "2024", "D", "0"}), 614,
       614, 6},
      {"seconds not tested", first({"3", "3", "1990", "D", "0"}), 795, 795, 0},
      {"leading zero", first({"3", "3", "01600", "D", "0"}), 80, 80, 0},
      {"inner blank", first({"3", "3", "2 024", "D", "0"}), 604, 604, 0},
      {"class refused, then small u", first({"3", "3", "2000", "Up", "x", "", "u", "0"}), 604, 600,
       3},
      {"class S", first({"3", "3", "2000", "S", "0"}), 602, 600, 0},
      {"class small s", first({"3", "3", "2000", "s", "0"}), 602, 600, 0},
      {"class U", first({"3", "3", "2000", "U", "0"}), 604, 600, 0},
      {"stretch 21 and -1 refused, 20 accepted", first({"3", "3", "2000", "D", "21", "-1", "20"}),
       592, 600, 2},
      {"driver 0 and 5 refused", second({"0", "5", "4", "0", "999", "1"}), 596, 600, 2},
      {"parked 7 and -1 refused", second({"1", "7", "-1", "6", "999", "1"}), 588, 588, 2},
      {"variant 0 and 6 refused", second({"1", "0", "999", "0", "6", "5"}), 580, 580, 2},
      {"wins above races: races asked first again", second({"1", "0", "20", "21", "20", "3", "1"}),
       602, 604, 1},
      {"wins equal to races", second({"1", "0", "10", "10", "1"}), 600, 600, 0},
      {"negative wins", second({"1", "0", "10", "-1", "1"}), 605, 610, 0},
      {"races 999 asks no wins", second({"1", "0", "999", "2"}), 595, 595, 0},
      {"races 9 asked again", second({"1", "0", "9", "10", "1", "1"}), 604, 608, 1},
  };
  // A fresh field for each case keeps one horse's name and figures from showing up in the next.
  for (const OneHorseCase& c : cases) {
    std::vector<std::string> answers = {"Horse"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    RaceField field;
    RaceRun run(Answers(answers), field);
    run.Run();
    // Every key went to this horse: the next name question got none.
    EXPECT_EQ(run.NameQuestions(), 2) << c.what;
    // An answer too many would have been taken as the second horse's name and would stand in this
    // slot.
    EXPECT_EQ(field.Slot(2).name, "") << c.what;
    EXPECT_EQ(field.Slot(1).name, "Horse") << c.what;
    EXPECT_EQ(field.Slot(1).rating, c.rating) << c.what;
    EXPECT_EQ(field.Slot(1).rawSpeed, c.rawSpeed) << c.what;
    EXPECT_EQ(run.sc.display.bells.size(), c.bells) << c.what;
  }
}

TEST(HandicapEntryForm, OnlyTheExitMarkerEndsEntryAtTheName) {
  struct Case {
    const char* typed;
    const char* name;
    bool ends;
  };
  // Blanks around the typed name are dropped before it is compared, but those inside quotes are
  // kept, so a quoted marker with a leading blank is an ordinary name. An empty answer is a name
  // too and does not end the entry.
  const Case cases[] = {
      {"XXX", "XXX", true},        {"xxx", "xxx", true},  {"  XXX  ", "XXX", true},
      {"Xxx", "Xxx", false},       {"XxX", "XxX", false}, {"XXXX", "XXXX", false},
      {"\" XXX\"", " XXX", false}, {"", "", false},
  };
  for (const Case& c : cases) {
    RaceField field;
    // A figure put there beforehand shows that typing a name, marker or not, leaves the slot's
    // numbers alone.
    field.Slot(1).rating = 7;
    RaceRun run(Answers({c.typed}), field);
    run.Run();
    // With any other name the keys run out at the post question, so the entry never gets to
    // return.
    EXPECT_EQ(run.returned, c.ends) << c.typed;
    EXPECT_EQ(run.NameQuestions(), 1) << c.typed;
    EXPECT_EQ(field.Slot(1).name, c.name) << c.typed;
    EXPECT_EQ(field.Slot(1).rating, 7) << c.typed;
    // A horse's name leads to the post question.
    const bool postAsked =
        !LastWhere(run.sc.display.checkpoints, 7, "Post Pos. this race >?").empty();
    EXPECT_EQ(postAsked, !c.ends) << c.typed;
  }
}

TEST(HandicapEntryForm, AHorseIsStoredOnlyWithAllItsAnswers) {
  RaceField field;
  // The second horse stops before its number of races. Its time of 1580 would rate 590 and put it
  // ahead of the first horse's 600, so storing it early would also change slot 1.
  RaceRun run(PlainHorse("P", "2000") + Answers({"Q", "3", "3", "1580", "D", "0", "1", "0"}),
              field);
  run.Run();
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.NameQuestions(), 2);
  EXPECT_EQ(field.Slot(1).name, "P");
  EXPECT_EQ(field.Slot(1).rating, 600);
  // The name is written at once; the numbers only when the horse is complete.
  EXPECT_EQ(field.Slot(2).name, "Q");
  // Still the zeros of a new field.
  EXPECT_EQ(field.Slot(2).rating, 0);
  EXPECT_EQ(field.Slot(2).rawSpeed, 0);
}

}  // namespace
}  // namespace sq::testing
