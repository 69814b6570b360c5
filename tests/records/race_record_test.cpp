#include "records/race_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "records/quoted_cell.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

std::string Rows(const std::string& path) {
  return RecordedRows(ReadFile(path));
}

TEST(RaceRecord, MakesItsFoldersAndWritesTheHeaderWithTheFirstRow) {
  const TempFolder folder;
  const std::string path = folder / "data/stridequillary/races.csv";
  const auto record = OpenRecord(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(record->Retry(), std::nullopt);
  EXPECT_EQ(ReadFile(path), "") << "a retry with nothing waiting writes nothing";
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

// Race numbers are whole numbers of 64 bits: past 16,777,216, where a float would give the
// same number again, one more is still one more.
TEST(RaceRecord, ARaceTakesOneMoreThanTheHighestNumberInTheFile) {
  struct Case {
    std::string rows;
    std::string next;
  };
  const Case cases[] = {
      {"7,,X\r\n3,,Y\r\n", "8"},  // written by another hand, out of order
      {"16777216,,X\r\n", "16777217"},
      {"999999999999999998,,X\r\n", "999999999999999999"},
      {"5,,X\r\n1e3,,Y\r\n2.5,,Z\r\n1000000000000000000,,W\r\n", "6"},       // not race numbers
      {"4,,X\r\n" + RecordHeader() + "\xEF\xBB\xBF" + RecordHeader(), "5"},  // headers pasted
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    const std::string path = folder / "races.csv";
    WriteFile(path, RecordHeader() + c.rows);
    const auto record = OpenRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(Append(*record, "A", 1), std::nullopt);
    EXPECT_EQ(ReadFile(path).substr(RecordHeader().size() + c.rows.size(), c.next.size() + 1),
              c.next + ",");
  }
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

// Another program's lock on the record, held while the object lives.
class OtherLock {
 public:
  explicit OtherLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_APPEND)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~OtherLock() { ::close(fd_); }
  OtherLock(const OtherLock&) = delete;
  OtherLock& operator=(const OtherLock&) = delete;
  void Write(const std::string& text) const {
    EXPECT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  int fd_;
};

// While another program holds the lock, an append waits for it, a step at a time through the
// wait it is given, and then chooses its race number from what the other wrote meanwhile.
TEST(RaceRecord, AnAppendWaitsForTheLockBeforeItChoosesTheRaceNumber) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  auto other = std::make_unique<OtherLock>(started.path);
  int steps = 0;
  LockWaiting waiting;
  waiting.most = std::chrono::minutes(1);
  waiting.wait = [&](std::chrono::milliseconds) {
    // The other program writes its race and lets go while this one waits.
    if (++steps == 2) {
      other->Write(PlainLine(5, "X"));
      other.reset();
    }
    return true;
  };
  int locked = 0;
  waiting.locked = [&locked] { ++locked; };
  record.SetWaiting(waiting);
  EXPECT_EQ(Append(record, "B", 1), std::nullopt);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(Rows(started.path), "header;1 A;5 X;6 B;");
}

// A lock held all along: the wait ends at its most, or when it is given up, and the rows wait
// as on a full disk, without a number of their own; they go out once the lock is free, the
// race numbered then, after the other program's.
TEST(RaceRecord, ALockHeldAllAlongLeavesTheRowsWaitingInUse) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  std::vector<std::chrono::milliseconds> steps;
  int told = 0;
  LockWaiting waiting;
  waiting.most = std::chrono::milliseconds(350);
  waiting.wait = [&steps](std::chrono::milliseconds step) {
    steps.push_back(step);
    ::poll(nullptr, 0, static_cast<int>(step.count()));
    return true;
  };
  waiting.told = [&told] { ++told; };
  record.SetWaiting(waiting);
  {
    const OtherLock other(started.path);
    EXPECT_EQ(Append(record, "B", 1), "in use");
    EXPECT_EQ(record.UnwrittenReason(), "another program holds its lock");
    EXPECT_EQ(told, 1) << "told once, after a moment";
    EXPECT_GE(steps.size(), 4U);
    for (const auto step : steps) EXPECT_LE(step.count(), 100);
    waiting.wait = [](std::chrono::milliseconds) { return false; };
    record.SetWaiting(waiting);
    EXPECT_EQ(Append(record, "C", 2), "in use") << "the wait given up";
    other.Write(PlainLine(2, "X"));
  }
  // Numbered on from the highest seen: the other's row came after the last look.
  EXPECT_EQ(RecordedRows(record.UnwrittenRows()), "header;2 B;2 C;");
  EXPECT_EQ(Append(record, "D", 3), std::nullopt);
  EXPECT_EQ(Rows(started.path), "header;1 A;2 X;3 B;3 C;3 D;");
}

// At start the lock is waited for as long as the wait says, and told once it lasts.
TEST(RaceRecord, AnOpeningWaitsForTheLockAndTellsTheWait) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  const OtherLock other(started.path);
  int told = 0;
  LockWaiting waiting;
  waiting.most = std::chrono::milliseconds(400);
  waiting.told = [&told] { ++told; };
  std::string problem;
  EXPECT_EQ(RaceRecord::Open(started.path, problem, waiting), nullptr);
  EXPECT_EQ(problem, "not opened: another program holds its lock");
  EXPECT_EQ(told, 1);
}

// A record cut short, or written anew in place by another hand, is read again from its start
// for its highest race; the numbers seen before still count.
TEST(RaceRecord, ARecordCutShortOrWrittenAnewIsReadAgain) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  const std::string& path = started.path;
  Append(record, "B", 2);
  Append(record, "C", 1);  // what was read now ends after B
  std::string text = ReadFile(path);

  // The same length up to there, but the first race renumbered: the last rows are as before.
  text[RecordHeader().size()] = '7';
  WriteFile(path, text + PlainLine(3, "D"));
  Append(record, "E", 1);
  EXPECT_EQ(Rows(path), "header;7 A;1 B;2 C;3 D;8 E;");

  WriteFile(path, RecordHeader() + PlainLine(4, "F"));
  Append(record, "G", 1);
  EXPECT_EQ(Rows(path), "header;4 F;9 G;");
  WriteFile(path, RecordHeader() + PlainLine(20, "H"));
  Append(record, "I", 1);
  EXPECT_EQ(Rows(path), "header;20 H;21 I;");
}

// A last line without its end is a row a crash cut short (half a row, one cell too many, a quote
// left open): cut off at start, and said. Only the start of the header may be cut from a record
// without rows; any other file is left alone. A spreadsheet saves its last row without a line
// end too, but whole (its quotes closed, the header's cell count): that row is ended with one,
// not cut, and its race counts; so is a header alone, whole. The next horse's row follows.
TEST(RaceRecord, AnUnfinishedLastRowIsCutOffAndToldAWholeOneEnded) {
  struct Case {
    std::string text;
    std::string kept;  // the record before the next horse's row
    std::vector<std::string> told;
    std::string race;  // the next horse's
  };
  const std::string header = RecordHeader();
  const std::string old = HeaderWithoutResults();
  const std::string row = PlainLine(2, "B");
  const std::string whole = "7,,\"Smith, J\",3,,3,,2000,D,0,1,0,999,,1,600,600,1,4.20,5-2";
  const std::string reordered =
      "race,entered,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,"
      "class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,"
      "rating,raw_speed,finish,name";
  const auto cut = [](const std::string& line, const std::string& text) {
    return std::vector<std::string>{"line " + line +
                                    ": an unfinished last row cut off: " + QuotedCell(text)};
  };
  const Case cases[] = {
      {header + row + "3,2026-05-01T19:31:40,Stri", header + row,
       cut("3", "3,2026-05-01T19:31:40,Stri"), "3"},
      {header + "3,2026-05-01T19:31:40,\"Caf\xC3\xA9 Noir, Jr\",9,2,10,1,2010,D,4,4,0,999,,1",
       header, cut("2", "3,2026-05-01T19:31:40,\"Caf\xC3\xA9 Noir, Jr\",9,2,10,1,2010,D,4"), "1"},
      {header.substr(0, 30), "", cut("1", header.substr(0, 30)), "1"},
      {header + whole + ",", header, cut("2", whole + ","), "1"},
      {header + "7,,\"Smith, J", header, cut("2", "7,,\"Smith, J"), "1"},
      {header + whole, header + whole + "\r\n", {}, "8"},
      {old + "7,,X,3,,3,,2000,D,0,1,0,999,,1,,",
       old + "7,,X,3,,3,,2000,D,0,1,0,999,,1,,\r\n",
       {},
       "8"},
      {reordered, reordered + "\r\n", {}, "1"},
      {header.substr(0, header.size() - 2), header, {}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TempFolder folder;
    const std::string path = folder / "races.csv";
    WriteFile(path, c.text);
    const auto record = OpenRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(ReadFile(path), c.kept);
    EXPECT_EQ(record->TakeCutRows(), c.told);
    EXPECT_TRUE(record->TakeCutRows().empty());
    EXPECT_EQ(Append(*record, "A", 1), std::nullopt);
    const std::string text = ReadFile(path);
    const std::size_t last = text.rfind("\r\n", text.size() - 3) + 2;
    EXPECT_EQ(text.substr(last, text.find(',', last) - last), c.race) << text;
  }
  const TempFolder folder;
  WriteFile(folder / "notes.txt", "buy milk");
  std::string problem;
  EXPECT_EQ(RaceRecord::Open(folder / "notes.txt", problem), nullptr);
  EXPECT_EQ(problem, "not a race record (its header has no column \"race\")");
  EXPECT_EQ(ReadFile(folder / "notes.txt"), "buy milk");
}

// The last race number there is: a record that has it is refused at start, since the next race
// would have none that reads back.
TEST(RaceRecord, ARecordAtTheEndOfTheRaceNumbersIsRefused) {
  const TempFolder folder;
  const std::string path = folder / "races.csv";
  const std::string text = RecordHeader() + PlainLine(999999999999999999, "A");
  WriteFile(path, text);
  std::string problem;
  EXPECT_EQ(RaceRecord::Open(path, problem), nullptr);
  EXPECT_EQ(problem,
            "its race numbers have come to their end (999999999999999999): start a new record");
  EXPECT_EQ(ReadFile(path), text);
}

// One left by another program between two horses is cut off as well, named by its line in the
// whole file; so is one after a row cut off at start, the lines counted on from there.
TEST(RaceRecord, AnUnfinishedRowOfAnotherProgramIsCutOffBeforeTheNextHorse) {
  const StartedRecord started;
  ASSERT_TRUE(started.record);
  RaceRecord& record = *started.record;
  const std::string& path = started.path;
  Append(record, "B", 2);
  const std::string text = ReadFile(path);
  WriteFile(path, text + "9,2026-05-01T19:30:00,Torn");
  EXPECT_EQ(Append(record, "C", 3), std::nullopt);
  EXPECT_EQ(Rows(path), "header;1 A;1 B;1 C;");
  EXPECT_EQ(record.TakeCutRows(), std::vector<std::string>{"line 4: an unfinished last row cut "
                                                           "off: \"9,2026-05-01T19:30:00,Torn\""});

  const TempFolder folder;
  const std::string tornPath = folder / "races.csv";
  WriteFile(tornPath, RecordHeader() + PlainLine(1, "A") + "2,2026-05-01T19:31");
  const auto torn = OpenRecord(tornPath);
  ASSERT_TRUE(torn);
  EXPECT_EQ(torn->TakeCutRows(), std::vector<std::string>{"line 3: an unfinished last row cut "
                                                          "off: \"2,2026-05-01T19:31\""});
  Append(*torn, "B", 1);
  WriteFile(tornPath, ReadFile(tornPath) + "9,Torn");
  EXPECT_EQ(Append(*torn, "C", 2), std::nullopt);
  EXPECT_EQ(Rows(tornPath), "header;1 A;2 B;2 C;");
  EXPECT_EQ(torn->TakeCutRows(),
            std::vector<std::string>{"line 4: an unfinished last row cut off: \"9,Torn\""});
}

TEST(RaceRecord, AFileThatCannotBeARecordIsRefusedAtOpen) {
  const TempFolder folder;
  WriteFile(folder / "other.csv", "name,price\r\nbread,2\r\n");
  WriteFile(folder / "plain", "text");
  WriteFile(folder / "broken.csv", RecordHeader() + "1,\"open\r\n");
  WriteFile(folder / "semicolons.csv", "race;entered;name\r\n");
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {folder / "other.csv", "not a race record (its header has no column \"race\")"},
      {folder / "semicolons.csv",
       "not a race record (its header has no column \"post_this_race\")"},
      {folder / "plain/races.csv", "cannot open: Not a directory"},
      {folder / "broken.csv", "line 2: not CSV: a quoted cell is never closed"},
      {folder / "", "a folder, not a file (--no-record keeps none)"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(RaceRecord::Open(c.path, problem), nullptr) << c.path;
    EXPECT_EQ(problem, c.problem);
  }
}

// A device, a pipe or a socket takes no record: each is refused at start, naming the way to keep
// none, and left as it was. A link to a record is the record.
TEST(RaceRecord, ARecordIsARegularFileOrALinkToOne) {
  const TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder / "socket";
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::symlink("/dev/null", (folder / "null-link").c_str()), 0);
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {"/dev/null", "a device, not a file (--no-record keeps none)"},
      {folder / "null-link", "a device, not a file (--no-record keeps none)"},
      {folder / "pipe", "a pipe, not a file (--no-record keeps none)"},
      {socketPath, "a socket, not a file (--no-record keeps none)"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(RaceRecord::Open(c.path, problem), nullptr) << c.path;
    EXPECT_EQ(problem, c.problem);
  }
  ::close(listening);

  WriteFile(folder / "races.csv", "");
  ASSERT_EQ(::symlink((folder / "races.csv").c_str(), (folder / "link.csv").c_str()), 0);
  const auto linked = OpenRecord(folder / "link.csv");
  ASSERT_TRUE(linked);
  EXPECT_EQ(Append(*linked, "A", 1), std::nullopt);
  EXPECT_EQ(Rows(folder / "races.csv"), "header;1 A;");
}

}  // namespace
}  // namespace sq::testing
