#include "records/race_record.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include "tests/handicap/typed_horses.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

// Appends a horse as the entry form hands it over from the given slot.
std::optional<std::string> Append(RaceRecord& record, const std::string& name, int slot) {
  const TypedHorse horse = PlainTypedHorse(name);
  return record.Append({horse, ComputeRating(AnswersOf(horse)), slot});
}

// The race number and the name of each row, after the header; "header" for the header line.
std::string Rows(const std::string& path) {
  const std::string text = ReadFile(path);
  std::string rows;
  const std::regex line(
      R"((\d+),\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d,([^,]*),3,,3,,2000,D,0,1,0,999,,1,600,600)");
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string one = text.substr(at, end - at);
    std::smatch match;
    if (one + "\r\n" == RecordHeader()) {
      rows += "header;";
    } else if (std::regex_match(one, match, line)) {
      rows += match[1].str() + " " + match[2].str() + ";";
    } else {
      rows += "?" + one + ";";
    }
  }
  return at == text.size() ? rows : rows + "partial " + text.substr(at);
}

std::unique_ptr<RaceRecord> OpenRecord(const std::string& path) {
  std::string problem;
  std::unique_ptr<RaceRecord> record = RaceRecord::Open(path, problem);
  EXPECT_EQ(problem, "");
  return record;
}

TEST(RaceRecord, MakesItsFoldersAndWritesTheHeaderWithTheFirstRow) {
  const TempFolder folder;
  const std::string path = folder / "data/stridequillary/races.csv";
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(Append(*record, "A", 1), std::nullopt);
  EXPECT_EQ(Append(*record, "B", 2), std::nullopt);
  EXPECT_EQ(Append(*record, "C", 1), std::nullopt);
  EXPECT_EQ(Rows(path), "header;1 A;1 B;2 C;");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat((folder / "data/stridequillary").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST(RaceRecord, ARaceTakesOneMoreThanTheHighestNumberInTheFile) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  // Written by another hand: the numbers out of order, the last line without its end.
  WriteFile(path, RecordHeader() + "7,,X\r\n3,,Y");
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(Append(*record, "A", 1), std::nullopt);
  EXPECT_EQ(ReadFile(path).substr(0, RecordHeader().size() + 13),
            RecordHeader() + "7,,X\r\n3,,Y\r\n8");
}

TEST(RaceRecord, TwoProgramsOnOneFileKeepTheirRacesApart) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  const auto first = OpenRecord(path);
  const auto second = OpenRecord(path);
  ASSERT_TRUE(first && second);
  Append(*first, "A1", 1);
  Append(*second, "B1", 1);
  Append(*first, "A2", 2);
  Append(*second, "B2", 2);
  Append(*first, "C1", 1);
  EXPECT_EQ(Rows(path), "header;1 A1;2 B1;1 A2;2 B2;3 C1;");
}

TEST(RaceRecord, AFileThatCannotBeARecordIsRefusedAtOpen) {
  const TempFolder folder;
  WriteFile(folder / "other.csv", "name,price\r\nbread,2\r\n");
  WriteFile(folder / "plain", "text");
  WriteFile(folder / "broken.csv", RecordHeader() + "1,\"open\r\n");
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {folder / "other.csv", "not a race record (its first line is not the record's header)"},
      {folder / "plain/races.csv", "cannot open: Not a directory"},
      {folder / "broken.csv", "line 2: not CSV: a quoted cell is never closed"},
      {folder / "", "cannot open: Is a directory"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(RaceRecord::Open(c.path, problem), nullptr) << c.path;
    EXPECT_EQ(problem, c.problem);
  }
}

// The file may grow only a few bytes more: the row that does not fit is taken back whole, the
// failure is told once, and the rows kept go out with the first horse that fits again.
TEST(RaceRecord, AFailedWriteLeavesNoHalfRowAndIsToldOnce) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  Append(*record, "A", 1);
  const std::string before = ReadFile(path);

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit saved = limit;
  limit.rlim_cur = before.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(Append(*record, "B", 2), "file too large");
  EXPECT_EQ(Append(*record, "C", 3), std::nullopt) << "told once";
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(record->Unwritten(), 2U);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(Append(*record, "D", 1), std::nullopt);
  EXPECT_EQ(record->Unwritten(), 0U);
  EXPECT_EQ(Rows(path), "header;1 A;1 B;1 C;2 D;");
}

TEST(RaceRecord, AFolderRemovedIsToldAndTheRowsWaitForIt) {
  const TempFolder folder;
  const std::string path = folder / "day/races.csv";
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  Append(*record, "A", 1);
  std::filesystem::remove_all(folder / "day");
  EXPECT_EQ(Append(*record, "B", 2), "folder missing");
  std::filesystem::create_directory(folder / "day");
  EXPECT_EQ(Append(*record, "C", 3), std::nullopt);
  EXPECT_EQ(Rows(path), "header;1 B;1 C;");
}

}  // namespace
}  // namespace sq::testing
