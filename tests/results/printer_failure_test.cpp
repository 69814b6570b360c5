#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/results/results_run.h"

namespace sq::testing {
namespace {

// Which failure gives which message is the printer's own business; here the printer fails as
// the test tells it to, and what is tested is how the results take a failure, whatever it says.

const std::string kRatings = FixtureScreen("results/fixtures/ratings_three_horses.txt");
const std::string kReport = Fixture("results/fixtures/report_three_horses.prn");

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

// Mends the printer while its failure is shown, so that the next try prints.
void MendAtTheMessage(ResultsRun& run, const std::string& message) {
  run.sc.display.onCheckpoint = [&run, row = FailureRow(message)](const ScreenModel& model) {
    if (Row(ScreenText(model), 24) == row) run.sc.paper.Mend();
  };
}

TEST(ResultsPrinterFailure, OutOfPaperShowsTheMessageAndAsksForTheHardCopyAgain) {
  const RaceField field = FieldOf(kThreeHorses);
  ResultsRun run(PrintingKeys("3") + kGiveUp);
  run.sc.paper.FailAtOpen(kOutOfPaper);
  run.Run(field);

  // Ended by the last N, not by the keys running out, and not by a fatal report.
  EXPECT_EQ(run.after, AfterResults::EndOfRun);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> shots = run.Checkpoints();
  const std::size_t failure = FindWhere(shots, 24, FailureRow(kOutOfPaper));
  ASSERT_LT(failure + 1, shots.size());
  // The message under the race number, with one beep.
  EXPECT_EQ(shots[failure], FixtureScreen("results/fixtures/out_of_paper.txt"));
  ASSERT_EQ(run.sc.display.bells.size(), 1u);
  EXPECT_EQ(run.sc.display.bells[0], shots[failure]);
  // After the key the ratings are drawn again as they were, with the question on row 25; the
  // field is untouched, so the rows are the same.
  EXPECT_EQ(shots[failure + 1], kRatings);
  EXPECT_EQ(shots.back(), RatingsWith(kAnotherRaceRow));
  EXPECT_EQ(run.sc.display.finalScreen, RatingsWith(kAnotherRaceRow));
  EXPECT_EQ(run.sc.console.Model().Background(), 4);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(field.Slot(n).name, kThreeHorses[n - 1].name);
    EXPECT_EQ(field.Slot(n).rating, kThreeHorses[n - 1].rating);
    EXPECT_EQ(field.Slot(n).rawSpeed, kThreeHorses[n - 1].rawSpeed);
  }
}

TEST(ResultsPrinterFailure, EveryFailureGivesItsMessageAndTheQuestionAgain) {
  struct Case {
    const char* what;
    std::function<void(MemoryPrinter&)> fail;
    const char* message;
  };
  const Case cases[] = {
      {"at the open", [](MemoryPrinter& p) { p.FailAtOpen(kDeviceUnavailable); },
       kDeviceUnavailable},
      {"at the first code", [](MemoryPrinter& p) { p.FailAfter(0, kDeviceFault); }, kDeviceFault},
      {"within the report", [](MemoryPrinter& p) { p.FailAfter(100, kDeviceTimeout); },
       kDeviceTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Y again after the first failure: the alignment and the race number are asked again, and
    // the printer fails again.
    ResultsRun run(PrintingKeys("3") + "k" + HardcopyKeys("7") + kGiveUp);
    c.fail(run.sc.paper);
    run.Run(FieldOf(kThreeHorses));

    EXPECT_EQ(run.after, AfterResults::EndOfRun);
    const std::vector<std::string> shots = run.Checkpoints();
    const std::string row = FailureRow(c.message);
    const std::size_t first = FindWhere(shots, 24, row);
    const std::size_t second = FindWhere(shots, 24, row, first + 1);
    ASSERT_LT(second + 1, shots.size());
    EXPECT_EQ(FindWhere(shots, 24, row, second + 1), shots.size()) << "a third failure";
    EXPECT_EQ(Row(shots[first], 12), Placed({{14, "Race number? 3"}}));
    EXPECT_EQ(Row(shots[second], 12), Placed({{14, "Race number? 7"}}));
    EXPECT_EQ(shots[first + 1], kRatings);
    EXPECT_EQ(shots[second + 1], kRatings);
    EXPECT_EQ(shots.back(), RatingsWith(kAnotherRaceRow));
    ASSERT_EQ(run.sc.display.bells.size(), 2u);
    EXPECT_EQ(run.sc.display.bells[0], shots[first]);
    EXPECT_EQ(run.sc.display.bells[1], shots[second]);
  }
}

TEST(ResultsPrinterFailure, TryingAgainPrintsOnceThePrinterIsThere) {
  ResultsRun run(PrintingKeys("3") + "k" + HardcopyKeys("3") + "N");
  run.sc.paper.FailAtOpen(kDeviceUnavailable);
  MendAtTheMessage(run, kDeviceUnavailable);
  run.Run(FieldOf(kThreeHorses));

  EXPECT_EQ(run.after, AfterResults::EndOfRun);
  EXPECT_EQ(run.sc.paper.opens, 2);
  ASSERT_EQ(run.sc.paper.reports.size(), 1u);
  EXPECT_EQ(run.sc.paper.reports[0].bytes, kReport);
  EXPECT_TRUE(run.sc.paper.reports[0].finished);
  // The report printed, the another-race question under the race number as always.
  EXPECT_EQ(run.sc.display.finalScreen, FixtureScreen("results/fixtures/race_number.txt"));
  EXPECT_EQ(run.sc.display.bells.size(), 1u);
}

TEST(ResultsPrinterFailure, APartlySentReportStaysAsSentAndTheNextTryOpensThePrinterAgain) {
  // The printer fails in the middle of the horse lines and works again while its message waits
  // for the key: what it was sent stays, and trying again sends the whole report anew.
  constexpr std::size_t kSent = 250;
  ResultsRun run(PrintingKeys("3") + "k" + HardcopyKeys("3") + "N");
  run.sc.paper.FailAfter(kSent, kOutOfPaper);
  MendAtTheMessage(run, kOutOfPaper);
  run.Run(FieldOf(kThreeHorses));

  EXPECT_EQ(run.after, AfterResults::EndOfRun);
  const std::vector<MemoryPrinter::Report>& reports = run.sc.paper.reports;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].bytes, kReport.substr(0, kSent));
  EXPECT_FALSE(reports[0].finished);
  EXPECT_EQ(reports[1].bytes, kReport);
  EXPECT_TRUE(reports[1].finished);
  EXPECT_EQ(run.sc.display.bells.size(), 1u);
  EXPECT_EQ(run.sc.display.finalScreen, FixtureScreen("results/fixtures/race_number.txt"));
}

TEST(ResultsPrinterFailure, EachReportOpensThePrinterAgain) {
  // Two races: each report opens the printer at its first character and ends it at its last.
  const RaceField field = FieldOf(kThreeHorses);
  ScriptedConsole sc(PrintingKeys("3") + "Y" + PrintingKeys("3") + "N");
  std::vector<AfterResults> after;
  std::vector<int> opens;
  sc.Run([&](Console& c) {
    c.SetColor(1, 1);
    after.push_back(ShowResults(c, field));
    opens.push_back(sc.paper.opens);
    after.push_back(ShowResults(c, field));
    opens.push_back(sc.paper.opens);
  });

  EXPECT_EQ(after, (std::vector<AfterResults>{AfterResults::AnotherRace, AfterResults::EndOfRun}));
  EXPECT_EQ(opens, (std::vector<int>{1, 2}));
  ASSERT_EQ(sc.paper.reports.size(), 2u);
  for (const MemoryPrinter::Report& report : sc.paper.reports) {
    EXPECT_EQ(report.bytes, kReport);
    EXPECT_TRUE(report.finished);
  }
}

}  // namespace
}  // namespace sq::testing
