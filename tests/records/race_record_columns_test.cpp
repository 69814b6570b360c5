#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "records/race_record.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

// The text with each date and time of the entered column as "T", so that rows compare whole.
std::string Untimed(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"), "T");
}

// Horse A of race 1 appended to a record that holds the text; the record as it then is.
std::string AppendedTo(const std::string& text) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  WriteFile(path, text);
  const auto record = OpenRecord(path);
  if (!record) return "(not opened)";
  EXPECT_EQ(Append(*record, "A", 1), std::nullopt);
  EXPECT_TRUE(record->TakeCutRows().empty());
  return Untimed(ReadFile(path));
}

// A record saved by a spreadsheet stays the program's record: each new row goes out in the
// columns of its header, in their order, with or without the result columns, after a byte-order
// mark; a new record has them all.
TEST(RaceRecordColumns, ARowGoesOutInTheColumnsOfTheHeader) {
  const std::string old = HeaderWithoutResults();
  const std::string oldRow = "4,T,X,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n";
  const std::string reordered =
      "\xEF\xBB\xBF"
      "name,finish,win_payoff,race,entered,post_this_race,tier_this_race,post_last_race,"
      "tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,"
      "races_this_year,wins,variant_choice,rating,raw_speed\r\n";
  const std::string firstEmpty =
      "finish,race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,"
      "final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,"
      "variant_choice,rating,raw_speed\n";
  struct Case {
    std::string text;
    std::string after;
  };
  const Case cases[] = {
      {"", RecordHeader() + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {old + oldRow, old + oldRow + "5,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"},
      {reordered + "X,1,12.40,4,,3,,3,,2000,D,0,1,0,999,,1,,\r\n",
       reordered + "X,1,12.40,4,,3,,3,,2000,D,0,1,0,999,,1,,\r\n"
                   "A,,,5,T,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"},
      {firstEmpty, firstEmpty + ",1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppendedTo(c.text), c.after) << c.text;
}

// What a record holds at start, and what it holds once a horse is written: a record of blank
// lines, a byte-order mark or rows of empty cells is an empty one, written anew with its header;
// a header repeated inside a record (rows pasted with theirs, quoted, after a byte-order mark)
// is passed over where it stands.
TEST(RaceRecordColumns, ARecordWithoutAHeaderIsGivenOneAndARepeatedOneIsPassedOver) {
  const std::string header = RecordHeader();
  const std::string row = "4,T,X,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n";
  const std::string next = "5,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n";
  std::string quoted;
  for (const std::string_view name : kColumnNames) {
    quoted += (quoted.empty() ? "\"" : ",\"") + std::string(name) + "\"";
  }
  struct Case {
    std::string text;
    std::string after;
  };
  const Case cases[] = {
      {"", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {"\r\n", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {"\n\n\r", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {"\xEF\xBB\xBF", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {"\xEF\xBB\xBF\r\n", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {",,,\r\n\"\",\r\n,", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {header, header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {header + row + header, header + row + header + next},
      {header + row + "\xEF\xBB\xBF" + quoted + "\r\n",
       header + row + "\xEF\xBB\xBF" + quoted + "\r\n" + next},
      {header + header + row, header + header + row + next},
  };
  for (const Case& c : cases) EXPECT_EQ(AppendedTo(c.text), c.after) << c.text;
}

// A header the program cannot write rows under is refused at start, the file left alone: a
// column it does not know or one named twice, and a column of the horse's answers or figures
// missing (the result columns may be).
TEST(RaceRecordColumns, AHeaderWithoutEveryAnswerColumnIsRefused) {
  const std::string old = HeaderWithoutResults();
  const std::string noWins = std::regex_replace(old, std::regex(",wins,"), ",");
  struct Case {
    std::string header;
    std::string problem;
  };
  const Case cases[] = {
      {old.substr(0, old.size() - 2) + ",notes\r\n",
       "not a race record (its first line is not the record's header)"},
      {old.substr(0, old.size() - 2) + ",race\r\n",
       "not a race record (its first line is not the record's header)"},
      {noWins, "not a race record (its header has no column \"wins\")"},
      {"finish,win_payoff\r\n", "not a race record (its header has no column \"race\")"},
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    const std::string path = folder / "races.csv";
    WriteFile(path, c.header);
    std::string problem;
    EXPECT_EQ(RaceRecord::Open(path, problem), nullptr) << c.header;
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(ReadFile(path), c.header);
  }
}

// A whole last row saved without its line end by another hand between two horses is ended
// before the next horse's row.
TEST(RaceRecordColumns, AWholeRowSavedWithoutItsLineEndMeanwhileIsEnded) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  const std::string text = ReadFile(started.path);
  const std::string row = "9,,X,3,,3,,2000,D,0,1,0,999,,1,600,600,2,";
  WriteFile(started.path, text + row);
  EXPECT_EQ(Append(*started.record, "B", 1), std::nullopt);
  EXPECT_EQ(Untimed(ReadFile(started.path)),
            Untimed(text) + row + "\r\n10,T,B,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n");
  EXPECT_TRUE(started.record->TakeCutRows().empty());
}

}  // namespace
}  // namespace sq::testing
