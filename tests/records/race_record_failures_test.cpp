#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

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
    EXPECT_EQ(RecordedRows(record.UnwrittenRows()), "1 B;1 C;");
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

// A device that takes nothing: the rows wait all along, with their race numbers.
TEST(RaceRecord, ADiskThatIsFullKeepsEveryRowWaiting) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const auto record = OpenRecord("/dev/full");
  ASSERT_TRUE(record);
  EXPECT_EQ(Append(*record, "A", 1), "disk full");
  EXPECT_EQ(Append(*record, "B", 2), "disk full");
  EXPECT_EQ(Append(*record, "C", 1), "disk full");
  EXPECT_EQ(record->UnwrittenReason(), "No space left on device");
  EXPECT_EQ(RecordedRows(record->UnwrittenRows()), "1 A;1 B;2 C;");
}

// The note says how many rows wait, within the 40 columns of the screen.
TEST(RaceRecord, TheNoteCountsTheWaitingRowsWithinTheRow) {
  EXPECT_EQ(UnwrittenNote("disk full", 1), "Record not written - disk full (1 wait)");
  EXPECT_EQ(UnwrittenNote("disk full", 99), "Record not written - disk full (99 wait)");
  EXPECT_EQ(UnwrittenNote("disk full", 100), "Record not written - disk full (100)");
  EXPECT_EQ(UnwrittenNote("too large", 1000), "Record not written - too large (1000)");
  for (const char* reason : {"disk full", "too large", "no folder", "no access", "read-only",
                             "I/O error", "error", "bad file"}) {
    EXPECT_LE(UnwrittenNote(reason, 99).size(), 40U) << reason;
  }
}

}  // namespace
}  // namespace sq::testing
