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

TEST(ResultsHardcopyQuestion, OtherKeysAreIgnored) {
  const std::vector<std::string> ignored = {"x", "\r", "a", "A", " ", "\x1b[A", "\x1bOP", "1"};
  std::string keys = "\r";
  for (const std::string& key : ignored) keys += key;
  ResultsRun run(keys + "N");
  run.Run(FieldOf(kThreeHorses));

  // One poll at the advisory page, one per key at the question, then the another race question.
  const auto shots = run.Checkpoints();
  ASSERT_EQ(shots.size(), 1 + ignored.size() + 1 + 1);
  for (std::size_t i = 1; i <= ignored.size() + 1; ++i) {
    EXPECT_EQ(shots[i], FixtureScreen("results/fixtures/ratings_three_horses.txt")) << "poll " << i;
  }
  EXPECT_EQ(shots.back(), RatingsWith(kAnotherRaceRow));
  EXPECT_EQ(run.sc.paper.opens, 0);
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

TEST(ResultsAnotherRace, OtherKeysAreIgnored) {
  const std::vector<std::string> ignored = {"x", "A", "a", "\r", " ", "\x1b[B", "\x1bOQ", "2"};
  std::string keys = kNoHardcopy;
  for (const std::string& key : ignored) keys += key;
  for (const char* last : {"y", "n"}) {
    SCOPED_TRACE(last);
    ResultsRun run(keys + last);
    run.Run(FieldOf(kThreeHorses));

    EXPECT_EQ(run.AnotherRace(), std::string(last) == "y");
    EXPECT_FALSE(run.RanOut());
    const auto shots = run.Checkpoints();
    ASSERT_EQ(shots.size(), 2 + ignored.size() + 1);
    for (std::size_t i = 2; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i], RatingsWith(kAnotherRaceRow)) << "poll " << i;
    }
  }
}

TEST(ResultsPaperAlignment, OnlyUpperCaseAAbortsAndNothingIsPrinted) {
  const std::vector<std::string> ignored = {"a", " ", "y", "N", "\x1b[A", "\x1b[D", "\t", "\x1bOR"};
  std::string keys = kHardcopy;
  for (const std::string& key : ignored) keys += key;
  ResultsRun run(keys + "AN");
  run.Run(FieldOf(kThreeHorses));

  const std::string alignment = Rows(FixtureScreen("results/fixtures/abort.txt"), 1, 24);
  const auto shots = run.Checkpoints();
  ASSERT_EQ(shots.size(), 2 + ignored.size() + 1 + 1);
  for (std::size_t i = 2; i < 2 + ignored.size() + 1; ++i) {
    EXPECT_EQ(shots[i], alignment) << "poll " << i;
  }
  EXPECT_FALSE(run.AnotherRace());
  EXPECT_EQ(run.sc.display.finalScreen, FixtureScreen("results/fixtures/abort.txt"));
  EXPECT_EQ(run.sc.paper.opens, 0);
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
  Printer printer(paper.Opener());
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
