#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/counted_pause.h"
#include "flow/program.h"
#include "flow/screens.h"
#include "tests/flow/flow_harness.h"
#include "tests/support/key_script.h"

namespace sq {
namespace {

using testing::Answers;
using testing::FakeRaces;
using testing::FixtureScreen;
using testing::FlowRun;
using testing::Row;
using testing::Shot;

const std::string kAnyKey = "k";  // at the notice, at a page
const std::string kF1 = "\x1bOP";
const std::string kUp = "\x1b[A";
const std::string kBreak = "\x1c";  // polls as no key

// A screen text with one row put in place of what the fixture has there.
std::string WithRow(const std::string& screen, int row, const std::string& text) {
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
  return screen.substr(0, start) + text + screen.substr(screen.find('\n', start));
}

void ExpectShot(const Shot& shot, const std::string& fixture, int background, int width = 40) {
  SCOPED_TRACE(fixture);
  EXPECT_EQ(shot.screen, FixtureScreen("flow/fixtures/" + fixture + ".txt"));
  EXPECT_EQ(shot.background, background);
  EXPECT_EQ(shot.width, width);
}

std::chrono::milliseconds PauseOf(int steps) {
  FlowRun probe("");
  CountedPause(probe.console, steps);
  return probe.keys.pauseLengths.at(0);
}

TEST(FlowProgram, WalksFromStartThroughEveryGuidancePageAndBack) {
  // Any key goes on, the two-character codes of F1 and Up as well.
  FlowRun run(kAnyKey + Answers({"1"}) + kF1 + Answers({"2"}) + "a" + kUp + "c" + Answers({"5"}));
  run.RunWhole();

  ASSERT_EQ(run.keys.pauses.size(), 2u);
  ExpectShot(run.keys.pauses[0], "title", 4);
  ExpectShot(run.keys.pauses[1], "pacers", 5);
  EXPECT_EQ(run.keys.pauseLengths[0], PauseOf(9000));
  EXPECT_EQ(run.keys.pauseLengths[1], PauseOf(9000));

  const std::vector<Shot>& shots = run.Checkpoints();
  ASSERT_EQ(shots.size(), 8u);
  ExpectShot(shots[0], "notice", 0, 80);
  ExpectShot(shots[1], "menu", 1);
  ExpectShot(shots[2], "general_info", 1);
  ExpectShot(shots[3], "menu", 1);
  ExpectShot(shots[4], "elimination_1", 1);
  ExpectShot(shots[5], "elimination_2", 1);
  ExpectShot(shots[6], "elimination_3", 1);
  ExpectShot(shots[7], "menu", 1);  // the third key of choice 2 is back at the menu
  EXPECT_EQ(shots[1].row, 22);
  EXPECT_EQ(shots[1].column, 20);
  // Every text of the pages ends on the row its fixture shows it on: no page scrolls.
  EXPECT_EQ(run.console.Scrolls(), 0u);

  EXPECT_TRUE(run.display.finished);
  EXPECT_EQ(run.display.last.screen,
            WithRow(FixtureScreen("flow/fixtures/menu.txt"), 22, "                 ? 5"));
}

enum class Leads { GeneralInfo, Elimination, NotesThenEntry, Entry, End };

TEST(FlowProgram, MenuRoundsTheChoiceToItsDestination) {
  struct Case {
    const char* answer;
    Leads leads;
  };
  const Case cases[] = {
      {"1", Leads::GeneralInfo},   {"1.5", Leads::Elimination},  {"2", Leads::Elimination},
      {"2.5", Leads::Elimination}, {"3", Leads::NotesThenEntry}, {"3.5", Leads::Entry},
      {"4", Leads::Entry},         {"4.5", Leads::Entry},        {"4.6", Leads::End},
      {"5", Leads::End},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FlowRun run(kAnyKey + Answers({c.answer}) + kAnyKey);
    FakeRaces races(run);
    run.RunWith(races.Steps());
    const std::vector<Shot>& shots = run.Checkpoints();
    ASSERT_GE(shots.size(), 2u);
    switch (c.leads) {
      case Leads::GeneralInfo:
        ASSERT_GE(shots.size(), 3u);
        ExpectShot(shots[2], "general_info", 1);
        EXPECT_EQ(races.Entries(), 0);
        break;
      case Leads::Elimination:
        ASSERT_GE(shots.size(), 3u);
        ExpectShot(shots[2], "elimination_1", 1);
        EXPECT_EQ(races.Entries(), 0);
        break;
      case Leads::NotesThenEntry:
        ASSERT_EQ(shots.size(), 3u);
        ExpectShot(shots[2], "input_notes", 1);
        EXPECT_EQ(races.Entries(), 1);
        EXPECT_EQ(races.screensBefore, std::vector<std::size_t>{3});  // one key after the notes
        break;
      case Leads::Entry:
        EXPECT_EQ(shots.size(), 2u);
        EXPECT_EQ(races.Entries(), 1);
        EXPECT_EQ(races.screensBefore, std::vector<std::size_t>{2});  // straight from the menu
        break;
      case Leads::End:
        EXPECT_EQ(shots.size(), 2u);
        EXPECT_EQ(races.Entries(), 0);
        EXPECT_EQ(races.results, 0);
        EXPECT_EQ(run.display.last.screen, WithRow(FixtureScreen("flow/fixtures/menu.txt"), 22,
                                                   std::string(17, ' ') + "? " + c.answer));
        break;
    }
  }
}

TEST(FlowProgram, MenuWipesAnOutOfRangeChoiceAndAsksAgain) {
  // Only columns 20 to 22 are wiped: what an answer had from column 23 on stays in view.
  struct Case {
    const char* answer;
    const char* fromColumn23;
  };
  const Case cases[] = {{"0.99", "9"}, {"0", ""},     {"", ""},
                        {"-2", ""},    {"5.01", "1"}, {"123456", "456"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FlowRun run(kAnyKey + Answers({c.answer, "1"}));
    FakeRaces races(run);
    run.RunWith(races.Steps());
    const std::vector<Shot>& shots = run.Checkpoints();
    ASSERT_GE(shots.size(), 4u);
    // "? " in columns 18 and 19, the wiped columns, then what was left; no trailing blanks.
    std::string row22 = std::string(17, ' ') + "? " + "   " + c.fromColumn23;
    row22.erase(row22.find_last_not_of(' ') + 1);
    EXPECT_EQ(shots[2].screen, WithRow(FixtureScreen("flow/fixtures/menu.txt"), 22, row22));
    EXPECT_EQ(shots[2].background, 1);
    EXPECT_EQ(shots[2].row, 22);
    EXPECT_EQ(shots[2].column, 20);
    ExpectShot(shots[3], "general_info", 1);  // the answer asked again is taken
  }
}

TEST(FlowProgram, MenuAnswerThatIsNoNumberIsAskedAgainBelow) {
  FlowRun run(kAnyKey + Answers({"abc", "9", "1"}));
  FakeRaces races(run);
  run.RunWith(races.Steps());
  const std::vector<Shot>& shots = run.Checkpoints();
  ASSERT_GE(shots.size(), 5u);
  // "Redo from start" went to row 24 and the line end after it scrolled rows 1 to 24.
  ExpectShot(shots[2], "menu_redo", 1);
  EXPECT_EQ(shots[2].row, 24);
  EXPECT_EQ(shots[2].column, 3);
  // The 9 answered at row 24 scrolled once more; out of range, it is asked at row 22 again,
  // over what has moved there.
  EXPECT_EQ(Row(shots[3].screen, 20), std::string(17, ' ') + "? abc");
  EXPECT_EQ(Row(shots[3].screen, 22), "Redo from start  ?");
  EXPECT_EQ(Row(shots[3].screen, 23), "? 9");
  EXPECT_EQ(Row(shots[3].screen, 24), "");
  EXPECT_EQ(shots[3].row, 22);
  EXPECT_EQ(shots[3].column, 20);
  ExpectShot(shots[4], "general_info", 1);
}

TEST(FlowProgram, AnotherRaceComesBackThroughThePacersScreenOnly) {
  FlowRun run(kAnyKey + Answers({"4", "3.5", "3"}) + kAnyKey);
  FakeRaces races(run, 3);
  run.RunWith(races.Steps());

  EXPECT_EQ(races.results, 3);
  EXPECT_EQ(races.Entries(), 3);
  // One field for the run, handed to each race's entry and on to its results.
  ASSERT_EQ(races.fields.size(), 3u);
  EXPECT_EQ(races.fields[1], races.fields[0]);
  EXPECT_EQ(races.fields[2], races.fields[0]);
  EXPECT_EQ(races.shownNames, (std::vector<std::string>{"RACE 1", "RACE 2", "RACE 3"}));
  // The results of the last race named the end, and the loop ended the run.
  EXPECT_TRUE(run.display.finished);
  EXPECT_EQ(Row(run.display.last.screen, 1), "RATINGS");
  ASSERT_EQ(run.keys.pauses.size(), 4u);
  ExpectShot(run.keys.pauses[0], "title", 4);
  for (int i = 1; i < 4; ++i) ExpectShot(run.keys.pauses[i], "pacers", 5);

  const std::vector<Shot>& shots = run.Checkpoints();
  ASSERT_EQ(shots.size(), 5u);
  ExpectShot(shots[0], "notice", 0, 80);  // the notice is shown once
  for (int i = 1; i < 4; ++i) ExpectShot(shots[i], "menu", 1);
  ExpectShot(shots[4], "input_notes", 1);
}

TEST(FlowProgram, ManyMenuVisitsAndRacesRunAtTheSameStackDepth) {
  const auto entryFrames = [](const std::string& keys, int raceCount) {
    FlowRun run(keys);
    FakeRaces races(run, raceCount);
    run.RunWith(races.Steps());
    EXPECT_EQ(races.results, raceCount);
    return races.frames;
  };
  const std::vector<const void*> first = entryFrames("k4\r", 1);
  std::string keys = "k";
  for (int i = 0; i < 200; ++i) keys += "1\rk";
  for (int i = 0; i < 200; ++i) keys += "4\r";
  const std::vector<const void*> later = entryFrames(keys, 200);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(later.size(), 200u);
  for (const void* frame : later) EXPECT_EQ(frame, first[0]);
}

TEST(FlowContinueKey, DrawsThePromptAtEveryPollAndBlocksBetweenPolls) {
  FlowRun run(kBreak + kBreak + kF1);
  run.keys.onAwait = [&run] {  // something overwrites row 25 while the program waits
    run.console.MoveCursor(25, 1);
    run.console.PutText(std::string(40, '#'));
  };
  bool returned = false;
  run.Run([&](Console& c) {
    c.SetTextWidth(40);
    AwaitContinueKey(c);
    returned = true;
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(run.keys.awaits, 2);
  const std::vector<Shot>& shots = run.Checkpoints();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Row(shots[0].screen, 25), "      <PRESS ANY KEY TO CONTINUE>");
  EXPECT_EQ(Row(shots[1].screen, 25), "######<PRESS ANY KEY TO CONTINUE>#######");
  EXPECT_EQ(Row(shots[2].screen, 25), "######<PRESS ANY KEY TO CONTINUE>#######");
}

}  // namespace
}  // namespace sq
