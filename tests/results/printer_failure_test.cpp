#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/results/results_run.h"

namespace sq::testing {
namespace {

const std::string kRatings = FixtureScreen("results/fixtures/ratings_three_horses.txt");

std::string RatingsWith(const std::string& row25) {
  return Rows(kRatings, 1, 24) + row25;
}

const std::string kAnotherRaceRow = Placed({{12, "ANOTHER RACE (Y/N)"}});

// The message of a failed printer on row 24, centred, as the prompt for a key.
std::string FailureRow(const std::string& message) {
  const std::string text = message + " - press a key";
  return std::string((40 - text.size()) / 2, ' ') + text;
}

// A key at the message, N at the hard-copy question asked again, N at the another-race question.
const std::string kGiveUp = "kNN";

TEST(ResultsPrinterFailure, OutOfPaperShowsTheMessageAndAsksForTheHardCopyAgain) {
  const RaceField field = FieldOf(kThreeHorses);
  ResultsRun run(PrintingKeys("3") + kGiveUp, "/dev/full");
  run.Run(field);

  // Ended by the last N, not by the keys running out, and not by a fatal report.
  EXPECT_EQ(run.after, AfterResults::EndOfRun);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> shots = run.Checkpoints();
  ASSERT_EQ(shots.size(), 7u);
  // The alignment, the race number, then the message under it with one beep.
  EXPECT_EQ(shots[4], FixtureScreen("results/fixtures/out_of_paper.txt"));
  ASSERT_EQ(run.sc.display.bells.size(), 1u);
  EXPECT_EQ(run.sc.display.bells[0], shots[4]);
  // After the key the ratings are drawn again as they were, with the question on row 25; the
  // field is untouched, so the rows are the same.
  EXPECT_EQ(shots[5], kRatings);
  EXPECT_EQ(shots[6], RatingsWith(kAnotherRaceRow));
  EXPECT_EQ(run.sc.display.finalScreen, RatingsWith(kAnotherRaceRow));
  EXPECT_EQ(run.sc.console.Model().Background(), 4);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(field.Slot(n).name, kThreeHorses[n - 1].name);
    EXPECT_EQ(field.Slot(n).rating, kThreeHorses[n - 1].rating);
    EXPECT_EQ(field.Slot(n).rawSpeed, kThreeHorses[n - 1].rawSpeed);
  }
}

TEST(ResultsPrinterFailure, EachFailingPrinterGivesItsMessageAndTheQuestionAgain) {
  const std::filesystem::path dir = ::testing::TempDir() + "sq_results_failing";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"/dev/full", "Out of paper"},
      {(dir / "missing" / "printer.prn").string(), "Device unavailable"},
      {dir.string(), "Device unavailable"},  // a directory cannot take a report
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Y again after the first failure: the alignment and the race number are asked again, and
    // the printer fails again.
    ResultsRun run(PrintingKeys("3") + "k" + "Y\r7\r" + kGiveUp, c.path);
    run.Run(FieldOf(kThreeHorses));

    EXPECT_EQ(run.after, AfterResults::EndOfRun);
    const std::vector<std::string> shots = run.Checkpoints();
    ASSERT_EQ(shots.size(), 11u);
    EXPECT_EQ(Row(shots[4], 24), FailureRow(c.message));
    EXPECT_EQ(shots[5], kRatings);
    EXPECT_EQ(Row(shots[7], 12), Placed({{14, "Race number?"}}));
    EXPECT_EQ(Row(shots[8], 12), Placed({{14, "Race number? 7"}}));
    EXPECT_EQ(Row(shots[8], 24), FailureRow(c.message));
    EXPECT_EQ(shots[9], kRatings);
    EXPECT_EQ(shots[10], RatingsWith(kAnotherRaceRow));
    EXPECT_EQ(run.sc.display.bells.size(), 2u);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

TEST(ResultsPrinterFailure, TryingAgainPrintsOnceThePrinterIsThere) {
  const std::filesystem::path dir = ::testing::TempDir() + "sq_results_retry";
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "printer.prn").string();
  ResultsRun run(PrintingKeys("3") + "k" + PrintingKeys("3").substr(1) + "N", path);
  // The printer's directory is made while the message waits for its key.
  run.sc.display.onCheckpoint = [&](const ScreenModel& model) {
    if (Row(ScreenText(model), 24) == FailureRow("Device unavailable")) {
      std::filesystem::create_directories(dir);
    }
  };
  run.Run(FieldOf(kThreeHorses));

  EXPECT_EQ(run.after, AfterResults::EndOfRun);
  EXPECT_EQ(ReadFile(path), Fixture("results/fixtures/report_three_horses.prn"));
  // The report printed, the another-race question under the race number as always.
  EXPECT_EQ(run.sc.display.finalScreen, FixtureScreen("results/fixtures/race_number.txt"));
  EXPECT_EQ(run.sc.display.bells.size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(ResultsPrinterFailure, APartlySentReportStaysAsSentAndTheNextTryOpensThePrinterAgain) {
  // A printer file that can take no more than 250 bytes fails in the middle of the horse lines:
  // a file grown to its limit counts as a printer out of paper. While the message waits for its key
  // the limit goes and the file is moved away: the file keeps what was sent, and trying again makes
  // a new file for the whole report. The limit holds for the whole process, so the run goes in
  // a child of its own, which reports by its exit status.
  PrinterFile printer("partly");
  PrinterFile moved("partly_moved");
  constexpr rlim_t kLimit = 250;
  const auto run = [&] {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = kLimit;
    std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
    ResultsRun results(PrintingKeys("3") + "k" + PrintingKeys("3").substr(1) + "N", printer.path);
    results.sc.display.onCheckpoint = [&](const ScreenModel& model) {
      if (Row(ScreenText(model), 24) != FailureRow("Out of paper")) return;
      limit.rlim_cur = limit.rlim_max;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      std::filesystem::rename(printer.path, moved.path);
    };
    results.Run(FieldOf(kThreeHorses));
    const std::string report = Fixture("results/fixtures/report_three_horses.prn");
    int fault = 0;
    if (moved.Bytes() != report.substr(0, kLimit)) fault |= 1 << 2;
    if (printer.Bytes() != report) fault |= 1 << 3;
    if (results.sc.display.bells.size() != 1) fault |= 1 << 4;
    if (results.sc.display.finalScreen != FixtureScreen("results/fixtures/race_number.txt")) {
      fault |= 1 << 5;
    }
    if (results.after != AfterResults::EndOfRun) fault |= 1 << 6;
    std::fprintf(stderr, "fault %d\n", fault);
    std::_Exit(fault);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "fault 0");
  EXPECT_EQ(moved.Bytes().size(), kLimit);  // the child's run did print
}

TEST(ResultsPrinterFailure, EachReportOpensThePrinterAgain) {
  // The printer file is moved away between two races: the second report makes it again instead
  // of going after the first into the moved file.
  PrinterFile printer("moved");
  PrinterFile moved("moved_away");
  const RaceField field = FieldOf(kThreeHorses);
  ScriptedConsole sc(PrintingKeys("3") + "Y" + PrintingKeys("3") + "N", printer.path);
  std::vector<AfterResults> after;
  sc.Run([&](Console& c) {
    c.SetTextWidth(40);
    c.SetColor(1, 1);
    after.push_back(ShowResults(c, field));
    std::filesystem::rename(printer.path, moved.path);
    after.push_back(ShowResults(c, field));
  });

  EXPECT_EQ(after, (std::vector<AfterResults>{AfterResults::AnotherRace, AfterResults::EndOfRun}));
  const std::string report = Fixture("results/fixtures/report_three_horses.prn");
  EXPECT_EQ(moved.Bytes(), report);
  EXPECT_EQ(printer.Bytes(), report);
}

}  // namespace
}  // namespace sq::testing
