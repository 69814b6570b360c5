#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/file_rater.h"
#include "records/quoted_cell.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

const std::string kHeader = RecordHeader();

// A horse whose points are all 0 but the class (D, 0): its rating is its final time. Its post
// this race and last race are the same, so that they change nothing either.
std::string Row(const std::string& race, const std::string& name, const std::string& time,
                const std::string& finish = "", const std::string& payoff = "",
                const std::string& odds = "") {
  return race + ",," + name + ",3,,3,,\"" + time + "\",D,0,1,0,999,,1,,," + finish + "," + payoff +
         "," + odds + "\r\n";
}

// The line --format csv gives for such a horse.
std::string Rated(const std::string& race, const std::string& name, const std::string& time,
                  int rating, const std::string& result = ",,") {
  const std::string figures = std::to_string(rating);
  return race + ",," + name + ",3,,3,," + time + ",D,0,1,0,999,,1," + figures + "," + figures +
         "," + result + "\r\n";
}

// The result cells read as typed and written in the record's own form: the place without
// blanks or leading zeros, a scratch as S, the payoff as money is written.
TEST(FileRaterResults, TheResultIsReadAndWrittenInTheRecordsOwnForm) {
  const RatedText rated =
      RateText(kHeader + Row("1", "A", "2000", " 02 ", "", "5/2") +
               Row("1", "B", "1580", "1", "12.4", " even ") + Row("1", "C", "1590", "s", "") +
               Row("2", "D", "2000", "", "", "2.50"));
  ASSERT_EQ(rated.problem, "");
  EXPECT_EQ(rated.header, kHeader);
  ASSERT_EQ(rated.races.size(), 2U);
  EXPECT_EQ(rated.races[0], Rated("1", "B", "1580", 590, "1,12.40,1-1") +
                                Rated("1", "A", "2000", 600, "2,,5-2") +
                                Rated("1", "C", "1590", 595, "S,,"));
  EXPECT_EQ(rated.races[1], Rated("2", "D", "2000", 600, ",,2.5"));
}

// One result cell of a good row changed at a time: the whole message, the cell quoted as any
// other; the race of the refused row is not handed on, the one before it is.
TEST(FileRaterResults, ABadResultCellStopsTheRunWithWhereAndWhy) {
  struct Case {
    std::string finish;
    std::string payoff;
    std::string message;
    std::string odds = "";
  };
  const Case cases[] = {
      {"11", "", "finish \"11\": not a finishing place (1 to 10, or S)"},
      {"0", "", "finish \"0\": not a finishing place (1 to 10, or S)"},
      {"1st", "", "finish \"1st\": not a finishing place (1 to 10, or S)"},
      {"-1", "", "finish \"-1\": not a finishing place (1 to 10, or S)"},
      {"1.0", "", "finish \"1.0\": not a finishing place (1 to 10, or S)"},
      {"Scr", "", "finish \"Scr\": not a finishing place (1 to 10, or S)"},
      {"1", "-3", "win_payoff \"-3\": not a payoff"},
      {"1", "$12.40", "win_payoff \"$12.40\": not a payoff"},
      {"1", "12.345", "win_payoff \"12.345\": not a payoff"},
      {"1", "\"1,240.00\"", "win_payoff \"1,240.00\": not a payoff"},
      {"1", "12,40", "win_payoff \"12\": not a payoff"},
      {"1", "100000.00", "win_payoff \"100000.00\": not a payoff"},
      {"\x1b[2J", "", "finish \"\\x1b[2J\": a control code"},
      {std::string(50, '9'), "",
       "finish \"" + std::string(40, '9') + "\"...: not a finishing place (1 to 10, or S)"},
      {"1", "", "odds \"5--2\": not odds (like 5-2, 5/2 or 2.5)", "5--2"},
      {"", "", "odds \"1000\": not odds (like 5-2, 5/2 or 2.5)", "1000"},
      {"", "", "odds \" 0\": not odds (like 5-2, 5/2 or 2.5)", " 0"},
  };
  for (const Case& c : cases) {
    const std::string row =
        "2,,B,3,,3,,2000,D,0,1,0,999,,1,,," + c.finish + "," + c.payoff + "," + c.odds;
    const RatedText rated = RateText(kHeader + Row("1", "A", "2000") + row + "\r\n");
    // A payoff cell split by a comma makes a row of one cell more.
    const std::string expected =
        c.payoff == "12,40" ? "21 cells where the header has 20" : c.message;
    EXPECT_EQ(rated.problem, "races.csv:3: " + expected) << c.message;
    EXPECT_EQ(rated.races.size(), 1U) << c.message;
  }
}

// The ratings of a race with a scratch are those of the race without the scratched horse, its
// horses in the same order: it is left out before they are ordered. Here the scratched horse is
// the best rated, and its leaving changes the order of the three horses tied after it.
TEST(FileRaterResults, AScratchedHorseIsLeftOutBeforeTheRaceIsOrdered) {
  const std::vector<std::string> rows = {
      Row("1", "P", "2000"), Row("1", "Q", "2000"), Row("1", "Scratched", "1580", "S"),
      Row("1", "R", "2000"), Row("1", "T", "2010"), Row("1", "U", "2020"),
  };
  std::string all = kHeader;
  std::string without = kHeader;
  for (const std::string& row : rows) {
    all += row;
    if (row.find("Scratched") == std::string::npos) without += row;
  }
  std::vector<std::string> ran;
  std::vector<std::string> scratched;
  std::vector<std::string> field;
  const TextInput input(all);
  RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
    for (const RecordRow* row : race.rows) ran.push_back(row->horse.name);
    for (const RecordRow* row : race.scratched) scratched.push_back(row->horse.name);
    for (int slot = 1; slot <= 6; ++slot) field.push_back(race.field.Slot(slot).name);
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"P", "Q", "R", "T", "U"}));
  EXPECT_EQ(scratched, std::vector<std::string>{"Scratched"});
  EXPECT_EQ(field, (std::vector<std::string>{"P", "Q", "R", "T", "U", "XXX"}));
  // Written out, the scratched horse follows the horses that ran, which stand as they would
  // without it.
  const RatedText withScratch = RateText(all);
  const RatedText withoutIt = RateText(without);
  ASSERT_EQ(withScratch.races.size(), 1U);
  ASSERT_EQ(withoutIt.races.size(), 1U);
  EXPECT_EQ(withScratch.races[0], withoutIt.races[0] + Rated("1", "Scratched", "1580", 590, "S,,"));
}

// A race whose every horse was scratched is handed on with no field, its rows kept.
TEST(FileRaterResults, ARaceOfScratchesAloneHasNoField) {
  const TextInput input(kHeader + Row("1", "A", "2000", "S") + Row("1", "B", "1580", "s") +
                        Row("2", "C", "2000", "1", "4.20"));
  std::vector<std::string> races;
  const RecordReading reading = RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
    races.push_back(std::to_string(race.race) + ": " + std::to_string(race.rows.size()) + " ran, " +
                    std::to_string(race.scratched.size()) + " scratched, slot 1 " +
                    std::string(race.field.Slot(1).name));
  });
  EXPECT_EQ(reading.problem, std::nullopt);
  EXPECT_EQ(races, (std::vector<std::string>{"1: 0 ran, 2 scratched, slot 1 XXX",
                                             "2: 1 ran, 0 scratched, slot 1 C"}));
}

// A spreadsheet saves its last row without a line end: whole (its quotes closed, the header's
// cell count), it is a row like any other, in a file with the result columns or without. Half a
// row, or one with its quote open, is the unfinished row a crash leaves.
TEST(FileRaterResults, AWholeLastRowWithoutItsLineEndIsRated) {
  const std::string row = Row("1", "B", "1580", "1", "3.20");
  const std::string unended = row.substr(0, row.size() - 2);
  const RatedText whole = RateText(kHeader + Row("1", "A", "2000") + unended);
  EXPECT_EQ(whole.problem, "");
  ASSERT_EQ(whole.races.size(), 1U);
  EXPECT_EQ(whole.races[0],
            Rated("1", "B", "1580", 590, "1,3.20,") + Rated("1", "A", "2000", 600, ",,"));

  const RatedText old = RateText(HeaderWithoutResults() + "1,,A,3,,3,,2000,D,0,1,0,999,,1,,");
  EXPECT_EQ(old.problem, "");
  ASSERT_EQ(old.races.size(), 1U);
  EXPECT_EQ(old.races[0], "1,,A,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n");

  const auto unfinished = [](const std::string& line, const std::string& row) {
    return "races.csv:" + line + ": an unfinished last row, not rated: " + QuotedCell(row);
  };
  EXPECT_EQ(RateText(kHeader + Row("1", "A", "2000") + unended.substr(0, 20)).problem,
            unfinished("3", unended.substr(0, 20)));
  const std::string open = "1,,\"Open, Jr,3,,3,,2000,D,0,1,0,999,,1,,,1,3.20,";
  EXPECT_EQ(RateText(kHeader + Row("1", "A", "2000") + open).problem, unfinished("3", open));
  EXPECT_EQ(RateText(kHeader + unended + ",").problem, unfinished("2", unended + ","));
}

}  // namespace
}  // namespace sq::testing
