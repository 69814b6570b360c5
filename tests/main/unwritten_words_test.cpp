/*
 * Checks what becomes of race rows that could not be written: the words that report them, the
 * places they are saved to, and how a later run finds them. UnwrittenWords puts a line with the
 * record and the count above the rows, and ReadUnwrittenLine must get both back from that line.
 * RescuePlaces names the files to try, in order, and FindRescued looks for such files and keeps
 * those whose first line can be read. UnwrittenNote gives the short form for the screen.
 */
#include "main/unwritten_words.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/handicap/typed_horses.h"
#include "tests/records/record_files.h"

namespace sq {
namespace {

using testing::TempFolder;

// Binary mode keeps the \r\n of the rows as given. The stream is a temporary, so the file is
// closed and complete when the statement ends.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Rows that wait, their folder gone: the words name the record, escaped, and count the horses;
// their first line reads back as the record and the count, whatever the record's name holds.
TEST(UnwrittenWords, TheFirstLineNamesTheRecordAndCountsTheHorses) {
  const TempFolder folder;
  // The name holds a real escape byte and also a backslash followed by x1b as plain text. Escaping
  // must keep the two apart: the byte comes out as \x1b and the backslash doubled. The name also
  // imitates the count with "2 horses not written", so a reader that stopped at the first such
  // phrase would report 2 horses and cut the record short.
  const std::string day = folder / "a\x1b[2J b\\x1b: 2 horses not written: c";
  std::filesystem::create_directory(day);
  std::string problem;
  const auto record = RaceRecord::Open(day + "/races.csv", problem);
  ASSERT_TRUE(record) << problem;
  // The folder goes only after the record was opened, so that opening succeeds and the later write
  // fails, leaving the row waiting.
  std::filesystem::remove_all(day);
  const TypedHorse horse = testing::PlainTypedHorse("A");
  EXPECT_EQ(UnwrittenWords(*record), "");
  record->Append({horse, ComputeRating(AnswersOf(horse)), 1});
  const std::string one = UnwrittenWords(*record);
  const std::string first = one.substr(0, one.find('\n'));
  EXPECT_EQ(first, "stridequillary: race record " + (folder / "a\\x1b[2J b\\\\x1b") +
                       ": 2 horses not written: c/races.csv: 1 horse not written: No such file "
                       "or directory");
  // Past the first line and its newline the words are the waiting rows, unchanged.
  EXPECT_EQ(one.substr(first.size() + 1), record->UnwrittenRows());
  std::optional<UnwrittenLine> read = ReadUnwrittenLine(first);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->record, day + "/races.csv");
  EXPECT_EQ(read->horses, 1U);

  record->Append({horse, ComputeRating(AnswersOf(horse)), 2});
  const std::string two = UnwrittenWords(*record);
  read = ReadUnwrittenLine(two.substr(0, two.find('\n')));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->record, day + "/races.csv");
  EXPECT_EQ(read->horses, 2U);
}

TEST(UnwrittenWords, AnyOtherLineIsNoneOfTheirs) {
  // Most of these come close to the real line: one has no number, one lacks the colon before the
  // count, one lacks the program's name.
  for (const char* line : {"", "race,entered,name", "stridequillary: out of memory",
                           "stridequillary: race record x: some horses not written: y",
                           "stridequillary: race record x 2 horses not written: y",
                           "race record x: 2 horses not written: y"}) {
    EXPECT_FALSE(ReadUnwrittenLine(line)) << line;
  }
}

// The state home's folder first (made with its folders), else the home's; the temporary folder
// after it, the file straight in it.
TEST(UnwrittenWords, TheRowsGoUnderTheStateHomeThenTheTemporaryFolder) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // With the zone set to UTC above, this moment gives the 2026-05-01-193012 in the file name; the
  // 42 after it is the last argument of RescuePlaces.
  const std::time_t when = 1777663812;  // 2026-05-01 19:30:12 UTC
  const std::string name = "unwritten-2026-05-01-193012-42.csv";
  struct Case {
    const char* stateHome;
    const char* home;
    const char* temporary;
    std::vector<std::string> files;
    std::vector<std::string> folders;  // of the first place
  };
  // A relative state home, such as "state", is passed over for .local/state under the home, and a
  // relative temporary folder for /tmp. With neither a usable state home nor a home, the temporary
  // place is the only one. Folders are listed from the outermost inwards, so that each can be made
  // inside the one before.
  const Case cases[] = {
      {"/s",
       "/h",
       nullptr,
       {"/s/stridequillary/" + name, "/tmp/stridequillary-" + name},
       {"/s", "/s/stridequillary"}},
      {nullptr,
       "/h",
       "/t",
       {"/h/.local/state/stridequillary/" + name, "/t/stridequillary-" + name},
       {"/h", "/h/.local", "/h/.local/state", "/h/.local/state/stridequillary"}},
      {"state",
       "/h",
       nullptr,
       {"/h/.local/state/stridequillary/" + name, "/tmp/stridequillary-" + name},
       {"/h", "/h/.local", "/h/.local/state", "/h/.local/state/stridequillary"}},
      {"", nullptr, "tmp", {"/tmp/stridequillary-" + name}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<parting::RescuePlace> places =
        RescuePlaces(c.stateHome, c.home, c.temporary, when, 42);
    std::vector<std::string> files;
    for (const parting::RescuePlace& place : places) files.push_back(place.file);
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(places.front().folders, c.folders);
    EXPECT_TRUE(places.back().folders.empty());
  }
}

// What earlier runs left: the user's own files of that name whose first line says whose rows
// they hold, oldest first; a link, a file of other words and one of another name are none.
TEST(UnwrittenWords, TheFilesEarlierRunsLeftAreFoundByTheirFirstLine) {
  const TempFolder state;
  const TempFolder temporary;
  std::filesystem::create_directory(state / "stridequillary");
  const std::string words =
      "stridequillary: race record /r/races.csv: 3 horses not written: x\n"
      "race,entered\r\n";
  // The later file is written first, so the order found cannot simply be the order of writing.
  WriteFile(state / "stridequillary/unwritten-2026-05-02-080000-7.csv", words);
  WriteFile(state / "stridequillary/unwritten-2026-05-01-193012-42.csv",
            "stridequillary: race record /q.csv: 1 horse not written: y\n");
  WriteFile(state / "stridequillary/unwritten-2026-05-03-000000-1.csv", "buy milk\n");
  WriteFile(state / "stridequillary/notes.csv", words);
  ASSERT_EQ(::symlink((state / "stridequillary/unwritten-2026-05-02-080000-7.csv").c_str(),
                      (state / "stridequillary/unwritten-2026-05-04-000000-1.csv").c_str()),
            0);
  WriteFile(temporary / "stridequillary-unwritten-2026-05-01-000000-9.csv", words);
  // In the temporary folder the name must begin with the program's name; this file lacks it and is
  // not found.
  WriteFile(temporary / "unwritten-2026-05-01-000000-9.csv", words);
  // Joining an empty name leaves a slash at the end, which the calls below cut off again.
  const std::string stateHome = state / "";
  const std::string temporaryFolder = temporary / "";
  std::vector<std::string> found;
  for (const RescuedRows& rows :
       FindRescued(stateHome.substr(0, stateHome.size() - 1).c_str(), nullptr,
                   temporaryFolder.substr(0, temporaryFolder.size() - 1).c_str())) {
    found.push_back(std::filesystem::path(rows.file).filename().string() + " " + rows.line.record +
                    " " + std::to_string(rows.line.horses));
  }
  // Oldest first holds within a folder: the temporary file has the earliest time here and still
  // comes after both files of the state home.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "unwritten-2026-05-01-193012-42.csv /q.csv 1",
                       "unwritten-2026-05-02-080000-7.csv /r/races.csv 3",
                       "stridequillary-unwritten-2026-05-01-000000-9.csv /r/races.csv 3",
                   }));
}

// The note says how many rows wait, within the 40 columns of the screen.
TEST(UnwrittenWords, TheNoteCountsTheWaitingRowsWithinTheRow) {
  // The fixed words take 21 columns and "disk full" 9, so " (99 wait)" fills the row to exactly
  // 40. With 100 rows the word "wait" would make it 41, so it is dropped.
  EXPECT_EQ(UnwrittenNote("disk full", 1), "Record not written - disk full (1 wait)");
  EXPECT_EQ(UnwrittenNote("disk full", 99), "Record not written - disk full (99 wait)");
  EXPECT_EQ(UnwrittenNote("disk full", 100), "Record not written - disk full (100)");
  EXPECT_EQ(UnwrittenNote("too large", 1000), "Record not written - too large (1000)");
  EXPECT_EQ(UnwrittenNote("in use", 3), "Record not written - in use (3 wait)");
  // "not a file" is one letter longer than "disk full", so it has to lose the word "wait" already
  // at 99.
  for (const char* reason :
       {"disk full", "too large", "no folder", "no access", "read-only", "I/O error", "error",
        "bad file", "in use", "not a file", "no number"}) {
    EXPECT_LE(UnwrittenNote(reason, 99).size(), 40U) << reason;
  }
}

}  // namespace
}  // namespace sq
