#include "scorecard/add_rated_race.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "scorecard/summary.h"
#include "tests/support/screen_text.h"

namespace sq {
namespace {

// The summary's worked example: six races with finishes, a scratch left out, a dead heat, a
// winner whose payoff was not written and a race not yet run, as a record whose results were
// filled in: each race's rows in an order of their own, the scratched horse the best rated of
// its race and tied with the horses after it, the payoffs as a tote board or a user writes them
// (5.2, 21). Read as --rate reads it and counted race by race, the card gives the summary worked
// out by hand.
TEST(AddRatedRace, TheWorkedExampleAsARecordGivesTheSummaryWorkedOutByHand) {
  const std::string path = std::string(SQ_TEST_DIR) + "/scorecard/fixtures/worked_example.csv";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  Scorecard card;
  const RecordReading reading = RateRecord(
      fd, "worked_example.csv", [&card](const RatedRace& race) { AddRatedRace(card, race); });
  ::close(fd);
  EXPECT_EQ(reading.problem, std::nullopt);
  EXPECT_EQ(ScorecardSummary(card), testing::Fixture("scorecard/fixtures/worked_example.txt"));
}

}  // namespace
}  // namespace sq
