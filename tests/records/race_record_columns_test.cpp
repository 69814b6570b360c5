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
// columns of its header, in their order, with or without the result columns and the odds, after
// a byte-order mark; a new record has them all.
TEST(RaceRecordColumns, ARowGoesOutInTheColumnsOfTheHeader) {
  const std::string old = HeaderWithoutResults();
  const std::string oldRow = "4,T,X,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n";
  // A record made before there were odds: its header ends at win_payoff.
  const std::string noOdds = RecordHeader().substr(0, RecordHeader().size() - 7) + "\r\n";
  const std::string noOddsRow = "4,T,X,3,,3,,2000,D,0,1,0,999,,1,600,600,1,3.40\r\n";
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
      {"", RecordHeader() + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {old + oldRow, old + oldRow + "5,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"},
      {noOdds + noOddsRow, noOdds + noOddsRow + "5,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,\r\n"},
      {reordered + "X,1,12.40,4,,3,,3,,2000,D,0,1,0,999,,1,,\r\n",
       reordered + "X,1,12.40,4,,3,,3,,2000,D,0,1,0,999,,1,,\r\n"
                   "A,,,5,T,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"},
      {firstEmpty, firstEmpty + ",1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppendedTo(c.text), c.after) << c.text;
}

// Records as spreadsheets leave them, each in the fixtures folder (NAME.csv): a horse of the
// next race, with a stretch gain of 2.5, appended as the entry form appends it
// (NAME.appended.csv, its time as "T"), then the record rated again as --format csv writes it
// (NAME.appended.rated.csv). A user's own columns are kept in their place, empty in the new row;
// a record saved with semicolons and decimal commas gets its rows in its own separator and
// decimal mark, one saved with tabs and decimal points in tabs and points.
TEST(RaceRecordColumns, ASpreadsheetsRecordIsAppendedToAndRatedAsItIs) {
  const std::string fixtures = std::string(SQ_TEST_DIR) + "/records/fixtures/";
  for (const char* name : {"own_columns", "decimal_commas", "tab_points"}) {
    SCOPED_TRACE(name);
    const std::string path = fixtures + name;
    const TempFolder folder;
    WriteFile(folder / "races.csv", ReadFile(path + ".csv"));
    const auto record = OpenRecord(folder / "races.csv");
    ASSERT_TRUE(record);
    TypedHorse horse = PlainTypedHorse("A");
    horse.stretchGain = 2.5f;
    EXPECT_EQ(record->Append({horse, ComputeRating(AnswersOf(horse)), 1}), std::nullopt);
    const std::string appended = Untimed(ReadFile(folder / "races.csv"));
    const RatedText rated = RateText(appended, std::string(name) + ".csv");
    std::string rows = rated.header;
    for (const std::string& race : rated.races) rows += race;
    if (std::getenv("SQ_WRITE_FIXTURES")) {
      WriteFile(path + ".appended.csv", appended);
      WriteFile(path + ".appended.rated.csv", rows);
    }
    EXPECT_EQ(appended, ReadFile(path + ".appended.csv"));
    EXPECT_EQ(rated.problem, "");
    EXPECT_EQ(rows, ReadFile(path + ".appended.rated.csv"));
  }
}

// The rows another program adds to a record saved with semicolons are read in its separator: a
// race it began is not begun again.
TEST(RaceRecordColumns, RowsAddedMeanwhileAreReadInTheRecordsSeparator) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  const std::string header =
      "race;entered;name;post_this_race;tier_this_race;post_last_race;"
      "tier_last_race;final_time;class;stretch_gain;driver_choice;"
      "parked_out_signs;races_this_year;wins;variant_choice;rating;"
      "raw_speed\r\n";
  WriteFile(path, header);
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(Append(*record, "A", 1), std::nullopt);
  WriteFile(path, ReadFile(path) + "7;T;X;3;;3;;2000;D;0;1;0;999;;1;600;600\r\n");
  EXPECT_EQ(Append(*record, "B", 1), std::nullopt);
  EXPECT_EQ(Untimed(ReadFile(path)), header + "1;T;A;3;;3;;2000;D;0;1;0;999;;1;600;600\r\n" +
                                         "7;T;X;3;;3;;2000;D;0;1;0;999;;1;600;600\r\n" +
                                         "8;T;B;3;;3;;2000;D;0;1;0;999;;1;600;600\r\n");
}

// What a record holds at start, and what it holds once a horse is written: a record of blank
// lines, a byte-order mark or rows of empty cells is an empty one, written anew with its header;
// a header repeated inside a record (rows pasted with theirs, quoted, after a byte-order mark)
// is passed over where it stands.
TEST(RaceRecordColumns, ARecordWithoutAHeaderIsGivenOneAndARepeatedOneIsPassedOver) {
  const std::string header = RecordHeader();
  const std::string row = "4,T,X,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n";
  const std::string next = "5,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n";
  std::string quoted;
  for (const std::string_view name : kColumnNames) {
    quoted += (quoted.empty() ? "\"" : ",\"") + std::string(name) + "\"";
  }
  struct Case {
    std::string text;
    std::string after;
  };
  const Case cases[] = {
      {"", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {"\r\n", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {"\n\n\r", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {"\xEF\xBB\xBF", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {"\xEF\xBB\xBF\r\n", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {",,,\r\n\"\",\r\n,", header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {header, header + "1,T,A,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n"},
      {header + row + header, header + row + header + next},
      {header + row + "\xEF\xBB\xBF" + quoted + "\r\n",
       header + row + "\xEF\xBB\xBF" + quoted + "\r\n" + next},
      {header + header + row, header + header + row + next},
  };
  for (const Case& c : cases) EXPECT_EQ(AppendedTo(c.text), c.after) << c.text;
}

// A header the program cannot write rows under is refused at start, the file left alone, naming
// the column: one named twice or left without a name, and a column of the horse's answers or
// figures missing (the result columns may be).
TEST(RaceRecordColumns, AHeaderWithoutEveryAnswerColumnIsRefused) {
  const std::string old = HeaderWithoutResults();
  const std::string noWins = std::regex_replace(old, std::regex(",wins,"), ",");
  const std::string withoutEnd = old.substr(0, old.size() - 2);
  struct Case {
    std::string header;
    std::string problem;
  };
  const Case cases[] = {
      {withoutEnd + ",race\r\n", "not a race record (its header: column \"race\" given twice)"},
      {withoutEnd + ",notes,notes\r\n",
       "not a race record (its header: column \"notes\" given twice)"},
      {withoutEnd + ",,notes\r\n", "not a race record (its header: column 18 has no name)"},
      {noWins, "not a race record (its header has no column \"wins\")"},
      {"finish,win_payoff\r\n", "not a race record (its header has no column \"race\")"},
      {"name,price\r\nbread,2\r\n", "not a race record (its header has no column \"race\")"},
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
  const std::string row = "9,,X,3,,3,,2000,D,0,1,0,999,,1,600,600,2,,";
  WriteFile(started.path, text + row);
  EXPECT_EQ(Append(*started.record, "B", 1), std::nullopt);
  EXPECT_EQ(Untimed(ReadFile(started.path)),
            Untimed(text) + row + "\r\n10,T,B,3,,3,,2000,D,0,1,0,999,,1,600,600,,,\r\n");
  EXPECT_TRUE(started.record->TakeCutRows().empty());
}

}  // namespace
}  // namespace sq::testing
