#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include "records/race_record.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

std::string Rows(const std::string& path) {
  return RecordedRows(ReadFile(path));
}

// Lets the file grow only to the given size while it lives (a nearly full disk), SIGXFSZ
// ignored as the program ignores it.
class FileLimit {
 public:
  explicit FileLimit(std::size_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_DFL);
  }
  FileLimit(const FileLimit&) = delete;
  FileLimit& operator=(const FileLimit&) = delete;

 private:
  rlimit saved_{};
};

// Each horse that cannot be written joins the rows that wait, and is told. Rows that do not all
// fit are taken back whole: none is ever written twice, nor in part. Once the file takes them,
// they go out with the next horse, and a later failure is told again.
TEST(RaceRecord, RowsThatCannotBeWrittenWaitAndGoOutOnceEach) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  const std::string& path = started.path;
  const std::string before = ReadFile(path);
  const std::size_t row = PlainLine(1, "B").size();
  {
    const FileLimit nothingMore(before.size() + 10);
    EXPECT_EQ(Append(record, "B", 2), "too large");
    EXPECT_EQ(Append(record, "C", 3), "too large");
    EXPECT_EQ(record.Unwritten(), 2U);
    EXPECT_EQ(record.UnwrittenReason(), "File too large");
    EXPECT_EQ(RecordedRows(record.UnwrittenRows()), "header;1 B;1 C;");
  }
  {
    // Room for B and a part of C, which go out and are taken back.
    const FileLimit oneMore(before.size() + row + row / 2);
    EXPECT_EQ(Append(record, "D", 4), "too large");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(record.Unwritten(), 3U);
  }
  EXPECT_EQ(Append(record, "E", 1), std::nullopt);
  EXPECT_EQ(record.Unwritten(), 0U);
  EXPECT_EQ(record.UnwrittenReason(), "");
  EXPECT_EQ(Rows(path), "header;1 A;1 B;1 C;1 D;2 E;");
  {
    const FileLimit full(ReadFile(path).size());
    EXPECT_EQ(Append(record, "F", 2), "too large") << "told again after the recovery";
  }
  EXPECT_EQ(record.Retry(), std::nullopt);
  EXPECT_EQ(record.Retry(), std::nullopt);
  EXPECT_EQ(Rows(path), "header;1 A;1 B;1 C;1 D;2 E;2 F;");
}

TEST(RaceRecord, AFolderRemovedIsToldAndTheRowsWaitForIt) {
  const StartedRecord started("day/races.csv");
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  const std::string& path = started.path;
  std::filesystem::remove_all(started.folder / "day");
  EXPECT_EQ(Append(record, "B", 2), "no folder");
  EXPECT_EQ(record.Retry(), "no folder");
  EXPECT_EQ(record.UnwrittenReason(), "No such file or directory");
  std::filesystem::create_directory(started.folder / "day");
  EXPECT_EQ(Append(record, "C", 3), std::nullopt);
  EXPECT_EQ(Rows(path), "header;1 B;1 C;");
}

// A race whose rows all wait has no number until its first row goes out: a program that records
// meanwhile takes the next number, and the waiting race the one after it. A race with a row in
// the file keeps its number.
TEST(RaceRecord, AWaitingRaceTakesItsNumberWhenItsFirstRowGoesOut) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& first = *started.record;
  const auto second = OpenRecord(started.path);
  ASSERT_TRUE(second);
  {
    const FileLimit full(ReadFile(started.path).size());
    EXPECT_EQ(Append(first, "A2", 2), "too large");
    EXPECT_EQ(Append(first, "B1", 1), "too large");
    EXPECT_EQ(Append(first, "B2", 2), "too large");
    EXPECT_EQ(Append(first, "C1", 1), "too large");
    EXPECT_EQ(RecordedRows(first.UnwrittenRows()), "header;1 A2;2 B1;2 B2;3 C1;");
  }
  Append(*second, "X1", 1);
  Append(*second, "X2", 2);
  EXPECT_EQ(Append(first, "C2", 2), std::nullopt);
  Append(*second, "Y1", 1);
  Append(first, "C3", 3);
  EXPECT_EQ(Rows(started.path), "header;1 A;2 X1;2 X2;1 A2;3 B1;3 B2;4 C1;4 C2;5 Y1;4 C3;");
}

// The rows an earlier run could not write, read back with their header: each of their races a
// new one, numbered on from the record's highest, written at once or not at all.
TEST(RaceRecord, RowsOfAnEarlierRunAreAppendedAsNewRaces) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  const std::string rows = RecordHeader() + PlainLine(7, "P") + PlainLine(7, "Q") +
                           PlainLine(2, "R") + RecordHeader() + PlainLine(7, "S");
  struct Case {
    std::string text;
    std::size_t appended;
    std::string problem;
  };
  const Case cases[] = {
      {"", 0, ""},
      {RecordHeader() + PlainLine(7, "P") +
           std::regex_replace(PlainLine(7, "Q"), std::regex(",Q,3,"), ",Q,11,"),
       0, "line 3: post_this_race \"11\": not a post position (1 to 10)"},
      {RecordHeader() + "7,,P,3", 0, "line 2: an unfinished last row: \"7,,P,3\""},
      {"name,price\r\n", 0, "line 1: no column \"race\""},
      {rows, 4, ""},
  };
  for (const Case& c : cases) {
    const TextInput input(c.text);
    std::string problem;
    EXPECT_EQ(record.AppendRows(input.fd(), problem), c.appended) << c.text;
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(record.Unwritten(), 0U);
  }
  EXPECT_EQ(Rows(started.path), "header;1 A;2 P;2 Q;3 R;2 S;");
  {
    const TextInput input(rows);
    const FileLimit full(ReadFile(started.path).size());
    std::string problem;
    EXPECT_EQ(record.AppendRows(input.fd(), problem), 0U);
    EXPECT_EQ(problem, "File too large");
    EXPECT_EQ(record.Unwritten(), 0U) << "none left waiting";
  }
  Append(record, "B", 1);
  EXPECT_EQ(Rows(started.path), "header;1 A;2 P;2 Q;3 R;2 S;4 B;");
}

// A blank record whose first rows cannot be written is left as it was found, or empty.
TEST(RaceRecord, ABlankRecordThatTakesNoRowsIsLeftWithoutThem) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  WriteFile(path, "\r\n");
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  {
    const FileLimit full(10);
    EXPECT_EQ(Append(*record, "A", 1), "too large");
  }
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(RecordedRows(record->UnwrittenRows()), "header;1 A;");
  EXPECT_EQ(record->Retry(), std::nullopt);
  EXPECT_EQ(Rows(path), "header;1 A;");
}

}  // namespace
}  // namespace sq::testing
