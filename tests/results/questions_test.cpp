#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/results/results_run.h"

namespace sq::testing {
namespace {

std::string RatingsWith(const std::string& row25) {
  return Rows(FixtureScreen("results/fixtures/ratings_three_horses.txt"), 1, 24) + row25;
}

const std::string kAnotherRaceRow = Placed({{12, "ANOTHER RACE (Y/N)"}});

TEST(ResultsHardcopyQuestion, NoAsksForAnotherRaceOverTheRatings) {
  for (const char* no : {"N", "n"}) {
    SCOPED_TRACE(no);
    ResultsRun run(std::string("\r") + no);
    run.Run(FieldOf(kThreeHorses));

    // The run stops at the another race question, which covers the hard copy question.
    EXPECT_EQ(run.Checkpoints().back(), RatingsWith(kAnotherRaceRow));
    EXPECT_EQ(run.Checkpoints().size(), 3u);
    EXPECT_EQ(run.sc.paper.opens, 0);
  }
}

TEST(ResultsAnotherRace, YesReturnsAndNoEndsTheRun) {
  struct Case {
    const char* key;
    bool anotherRace;
  };
  for (const Case& c : {Case{"Y", true}, Case{"y", true}, Case{"N", false}, Case{"n", false}}) {
    SCOPED_TRACE(c.key);
    ResultsRun run(std::string(kNoHardcopy) + c.key);
    run.Run(FieldOf(kThreeHorses));

    EXPECT_EQ(run.AnotherRace(), c.anotherRace);
    EXPECT_EQ(run.status, 0);
    // Ended by the answer, not by the keys running out.
    EXPECT_FALSE(run.RanOut());
    EXPECT_EQ(run.sc.display.finalScreen, RatingsWith(kAnotherRaceRow));
  }
}

// Each question of one key ignores every other key, the keys of the other questions and of the
// cursor and function keys among them: each is polled on the question's screen, unchanged, until
// the key it takes.
TEST(ResultsQuestions, OtherKeysAreIgnored) {
  struct Case {
    const char* question;
    std::string before;  // the keys that lead to it
    const std::vector<std::string>& ignored;
    std::string answer;                 // and the keys after it
    std::size_t firstPoll;              // the screens polled before the question
    std::string polled;                 // the screen at each of its polls
    std::string next;                   // the screen at the next question; empty when there is none
    std::optional<AfterResults> after;  // nothing when the keys ran out
  };
  const std::vector<std::string> atHardcopy = {"x", "\r", "a", "A", " ", "\x1b[A", "\x1bOP", "1"};
  const std::vector<std::string> atAnotherRace = {"x", "A",      "a",      "\r",
                                                  " ", "\x1b[B", "\x1bOQ", "2"};
  const std::vector<std::string> atAlignment = {"a",      " ",      "y",  "N",
                                                "\x1b[A", "\x1b[D", "\t", "\x1bOR"};
  const std::string ratings = FixtureScreen("results/fixtures/ratings_three_horses.txt");
  const std::string anotherRace = RatingsWith(kAnotherRaceRow);
  const std::string abort = FixtureScreen("results/fixtures/abort.txt");
  const Case cases[] = {
      {"HARDCOPY (Y/N)", "\r", atHardcopy, "N", 1, ratings, anotherRace, std::nullopt},
      {"ANOTHER RACE (Y/N), then y", kNoHardcopy, atAnotherRace, "y", 2, anotherRace, "",
       AfterResults::AnotherRace},
      {"ANOTHER RACE (Y/N), then n", kNoHardcopy, atAnotherRace, "n", 2, anotherRace, "",
       AfterResults::EndOfRun},
      // Only an upper-case A aborts, and nothing is printed.
      {"the paper alignment", kHardcopy, atAlignment, "AN", 2, Rows(abort, 1, 24), abort,
       AfterResults::EndOfRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    std::string keys = c.before;
    for (const std::string& key : c.ignored) keys += key;
    ResultsRun run(keys + c.answer);
    run.Run(FieldOf(kThreeHorses));

    // One poll for each key ignored and one for the answer, then the next question's.
    const auto shots = run.Checkpoints();
    const std::size_t polls = c.ignored.size() + 1;
    ASSERT_EQ(shots.size(), c.firstPoll + polls + (c.next.empty() ? 0 : 1));
    for (std::size_t i = c.firstPoll; i < c.firstPoll + polls; ++i) {
      EXPECT_EQ(shots[i], c.polled) << "poll " << i;
    }
    if (!c.next.empty()) {
      EXPECT_EQ(shots.back(), c.next);
    }
    EXPECT_EQ(run.after, c.after);
    EXPECT_EQ(run.sc.paper.opens, 0);
  }
}

// Keys with moments of nothing typed between them. Each wait for input is counted and wipes
// the screen, so that the next poll shows what the waiting question draws again.
class IdleKeys : public KeySource {
 public:
  // nullopt stands for a poll that finds nothing.
  explicit IdleKeys(std::vector<std::optional<std::string>> steps)
      : steps_(steps.begin(), steps.end()) {}

  std::optional<KeyEvent> Take(bool wait) override {
    while (!steps_.empty()) {
      std::optional<std::string> step = steps_.front();
      steps_.pop_front();
      if (step) return KeyEvent{KeyEvent::Kind::Key, *step};
      if (!wait) return std::nullopt;
    }
    return KeyEvent::End();
  }
  void AwaitInput() override {
    awaits.push_back(display->checkpoints.size());
    console->ClearScreen();
  }
  void Sleep(std::chrono::milliseconds) override {}
  void DiscardQueued() override { steps_.clear(); }
  bool Interactive() const override { return false; }

  RecordingDisplay* display = nullptr;
  Console* console = nullptr;
  std::vector<std::size_t> awaits;  // the number of screens polled before each wait

 private:
  std::deque<std::optional<std::string>> steps_;
};

TEST(ResultsWaits, BlockBetweenPollsAndOnlyTheHardcopyQuestionIsDrawnAgain) {
  const std::nullopt_t idle = std::nullopt;
  RecordingDisplay display;
  IdleKeys keys({idle, "\r", idle, idle, "Y", idle, "\r", "3", "\r", idle, "y"});
  MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console console(display, keys, printer);
  keys.display = &display;
  keys.console = &console;
  std::optional<AfterResults> next;
  RunToEnd(console, [&](Console& c) {
    c.SetTextWidth(40);
    c.SetColor(1, 1);
    next = ShowResults(c, FieldOf(kThreeHorses));
  });

  ASSERT_EQ(next, AfterResults::AnotherRace);
  ASSERT_EQ(keys.awaits.size(), 5u);
  const auto& shots = display.checkpoints;
  const std::string blank(24, '\n');
  const std::string hardcopyOnly = blank + Placed({{14, "HARDCOPY (Y/N)"}});
  // Each wait follows a poll that found nothing; the screen at the next poll shows what the
  // question drew again after the wipe.
  const std::vector<std::string> before = {
      FixtureScreen("results/fixtures/advisory.txt"),
      FixtureScreen("results/fixtures/ratings_three_horses.txt"), hardcopyOnly,
      Rows(FixtureScreen("results/fixtures/abort.txt"), 1, 24),
      FixtureScreen("results/fixtures/race_number.txt")};
  const std::vector<std::string> after = {blank, hardcopyOnly, hardcopyOnly, blank, blank};
  for (std::size_t i = 0; i < keys.awaits.size(); ++i) {
    SCOPED_TRACE(i);
    const std::size_t polled = keys.awaits[i];
    ASSERT_LT(polled, shots.size());
    EXPECT_EQ(shots[polled - 1], before[i]);
    EXPECT_EQ(shots[polled], after[i]);
  }
  EXPECT_EQ(paper.Paper().substr(47, 20), "\r\nRace Number:  3 \r\n");
}

}  // namespace
}  // namespace sq::testing
