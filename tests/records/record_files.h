#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "records/file_rater.h"
#include "records/race_record.h"
#include "tests/handicap/typed_horses.h"
#include "tests/support/screen_text.h"

namespace sq::testing {

// A folder of its own under /tmp, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = "/tmp/sq-records.XXXXXX";
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A descriptor that reads the text from its start; closed with the object.
class TextInput {
 public:
  explicit TextInput(const std::string& text) : fd_(::memfd_create("sq-records", 0)) {
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fd_ = -1;
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~TextInput() { ::close(fd_); }
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The header of a record written before there were result columns: the first 17 columns.
inline std::string HeaderWithoutResults() {
  std::string header;
  for (std::size_t column = 0; column < kRequiredColumns; ++column) {
    if (column > 0) header += ',';
    header += kColumnNames[column];
  }
  return header + "\r\n";
}

// What RateRecord made of a text, as --format csv writes it: the header of the file's columns,
// each race's rows as record lines (the scratched horses after those that ran), and the message
// that stopped the reading (empty when none did).
struct RatedText {
  std::string header;
  std::vector<std::string> races;
  std::string problem;
};

inline RatedText RateText(const std::string& text, const std::string& fileName = "races.csv") {
  RatedText rated;
  const TextInput input(text);
  const RecordReading reading = RateRecord(input.fd(), fileName, [&](const RatedRace& race) {
    std::string lines;
    for (const RecordRow* row : race.rows) lines += RecordLine(*row, race.columns);
    for (const RecordRow* row : race.scratched) lines += RecordLine(*row, race.columns);
    rated.races.push_back(lines);
  });
  rated.header = RecordHeader(reading.columns);
  if (reading.problem) rated.problem = *reading.problem;
  return rated;
}

// Appends a plain horse (PlainTypedHorse) as the entry form hands it over from the given slot.
inline std::optional<std::string> Append(RaceRecord& record, const std::string& name, int slot) {
  const TypedHorse horse = PlainTypedHorse(name);
  return record.Append({horse, ComputeRating(AnswersOf(horse)), slot});
}

// A plain horse's line as the record holds it.
inline std::string PlainLine(std::int64_t race, const std::string& name) {
  const TypedHorse horse = PlainTypedHorse(name);
  return RecordLine({race, EnteredNow(), horse, ComputeRating(AnswersOf(horse))});
}

// The race number and the name of each plain horse's row of a record in every column, its result
// empty; "header" for the header line, each followed by ';'.
inline std::string RecordedRows(const std::string& text) {
  std::string rows;
  const std::regex line(
      R"((\d+),\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d,([^,]*),3,,3,,2000,D,0,1,0,999,,1,600,600,,,)");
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

inline std::unique_ptr<RaceRecord> OpenRecord(const std::string& path) {
  std::string problem;
  std::unique_ptr<RaceRecord> record = RaceRecord::Open(path, problem);
  EXPECT_EQ(problem, "");
  return record;
}

// A record of its own, opened, with horse A of race 1 in it.
struct StartedRecord {
  explicit StartedRecord(const std::string& name = "races.csv")
      : path(folder / name), record(OpenRecord(path)) {
    if (record) Append(*record, "A", 1);
  }
  TempFolder folder;
  std::string path;
  std::unique_ptr<RaceRecord> record;
};

}  // namespace sq::testing
