#include <gtest/gtest.h>

#include <string>

#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

const std::string kFixtures = std::string(SQ_TEST_DIR) + "/records/fixtures/";

// Each record of the fixtures folder (NAME.csv) rated again: the rows --format csv writes
// (NAME.rated.csv: the header, then each race in the order of the ratings screen), the message
// on standard error (NAME.message, empty when none) and the exit status.
TEST(RateFixtures, EachRecordGivesItsRowsItsMessageAndItsStatus) {
  struct Case {
    const char* name;
    int status;
  };
  const Case cases[] = {
      {"torn_last_line", 1},  {"torn_open_quote", 1}, {"interleaved", 0},
      {"race_comes_back", 1}, {"padding_rows", 0},    {"semicolons", 0},
      {"cr_only", 1},         {"windows_1252", 1},    {"nul_in_name", 1},
      {"control_glyphs", 1},  {"race_16777216", 1},   {"cell_count", 1},
      {"misplaced_quote", 1}, {"unreadable_race", 1}, {"complete_last_row", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = kFixtures + c.name;
    const RatedText rated = RateText(ReadFile(path + ".csv"), std::string(c.name) + ".csv");
    std::string rows = rated.header;
    for (const std::string& race : rated.races) rows += race;
    if (std::getenv("SQ_WRITE_FIXTURES")) {
      WriteFile(path + ".rated.csv", rows);
      WriteFile(path + ".message", rated.problem.empty() ? "" : rated.problem + "\n");
    }
    EXPECT_EQ(rows, ReadFile(path + ".rated.csv"));
    EXPECT_EQ(rated.problem.empty() ? "" : rated.problem + "\n", ReadFile(path + ".message"));
    EXPECT_EQ(rated.problem.empty() ? 0 : 1, c.status);
  }
}

}  // namespace
}  // namespace sq::testing
