// The one-pass split held to libcsv reading every row, on random texts: plain,
// quoted and misquoted cells, the three separators, CR, LF and CR LF, empty lines and rows of
// empty cells, a byte-order mark, a last line with or without its end, read whole or in pieces.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "records/csv_reader.h"
#include "tests/records/csv_rows.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

// A descriptor whose every read gives the next piece of the text, in the sizes given over and
// over: a packet socket keeps each write apart, so the reads split the text where the test says.
class PiecedInput {
 public:
  PiecedInput(std::string text, std::vector<std::size_t> sizes) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) return;
    fd_ = ends[0];
    writer_ = std::thread([out = ends[1], text = std::move(text), sizes = std::move(sizes)] {
      for (std::size_t at = 0, piece = 0; at < text.size(); ++piece) {
        const std::size_t size = std::min(sizes[piece % sizes.size()], text.size() - at);
        if (::send(out, text.data() + at, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) break;
        at += size;
      }
      ::close(out);
    });
  }
  // A reader that stopped early leaves the writer nobody to write to: its next write fails.
  ~PiecedInput() {
    if (fd_ >= 0) ::close(fd_);
    if (writer_.joinable()) writer_.join();
  }
  PiecedInput(const PiecedInput&) = delete;
  PiecedInput& operator=(const PiecedInput&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::thread writer_;
};

std::string OneOf(std::mt19937& random, const std::vector<std::string>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

bool Chance(std::mt19937& random, double p) {
  return std::bernoulli_distribution(p)(random);
}

// A cell as a spreadsheet or a hand might write it: empty, plain, quoted (with separators,
// quotes and line ends inside), or now and then with a quote out of place or never closed.
std::string RandomCell(std::mt19937& random, bool faults = true) {
  const std::vector<std::string> plain = {"a", "Bc", " ", "\t", "1.5", "\xC3\xA9", ";", ",", "x y"};
  const std::vector<std::string> quoted = {"a", ",", ";", "\t", "\"\"", "\n", "\r", "\r\n", " "};
  std::string cell;
  const int kind = std::uniform_int_distribution<int>(0, faults ? 19 : 18)(random);
  const int length = std::uniform_int_distribution<int>(1, 4)(random);
  if (kind < 5) return cell;
  if (kind < 15) {
    for (int i = 0; i < length; ++i) cell += OneOf(random, plain);
  } else if (kind < 19) {
    cell = "\"";
    for (int i = 0; i < length; ++i) cell += OneOf(random, quoted);
    cell += "\"";
  } else {
    cell = OneOf(random, {"a\"b", "\"ab\"c", "\"open", "ab\""});
  }
  return cell;
}

// Rows of random cells; with `faults`, a byte-order mark now and then, a quote out of place and
// a last line without its end.
std::string RandomText(std::mt19937& random, int rows, bool faults = true) {
  std::string text = faults && Chance(random, 0.2) ? "\xEF\xBB\xBF" : "";
  const std::string separator = OneOf(random, {",", ";", "\t"});
  for (int row = 0; row < rows; ++row) {
    const int cells = std::uniform_int_distribution<int>(1, 12)(random);
    for (int cell = 0; cell < cells; ++cell) {
      if (cell > 0) text += Chance(random, 0.9) ? separator : OneOf(random, {",", ";", "\t"});
      text += RandomCell(random, faults);
    }
    text += OneOf(random, {"\n", "\r\n", "\r", "\n\n", "\r\r\n", "\r\n\r\n"});
  }
  // The last line without its end, now and then.
  if (faults && Chance(random, 0.3)) text += RandomCell(random) + separator + RandomCell(random);
  return text;
}

std::vector<std::string> ParserRows(const std::string& text, CsvReader::Separator separator) {
  const TextInput input(text);
  CsvReader reader(input.fd(), separator, CsvReader::Splitting::ParserAlone);
  std::vector<std::string> rows = ReadAll(reader);
  rows.push_back("lines " + std::to_string(reader.LinesRead()));
  return rows;
}

std::vector<std::string> SplitRows(int fd, CsvReader::Separator separator,
                                   CsvReader::Splitting splitting) {
  CsvReader reader(fd, separator, splitting);
  std::vector<std::string> rows = ReadAll(reader);
  rows.push_back("lines " + std::to_string(reader.LinesRead()));
  return rows;
}

constexpr CsvReader::Separator kSeparators[] = {CsvReader::Separator::Comma,
                                                CsvReader::Separator::AsTheFirstLine};
// The split as this machine has it, and sixteen bytes at a time.
constexpr CsvReader::Splitting kSplittings[] = {CsvReader::Splitting::OnePass,
                                                CsvReader::Splitting::OnePassNarrow};

TEST(CsvSplit, RowsReadAsLibcsvReadsThem) {
  std::mt19937 random(25);
  for (int n = 0; n < 3000; ++n) {
    const std::string text = RandomText(random, std::uniform_int_distribution<int>(0, 8)(random));
    for (const CsvReader::Separator separator : kSeparators) {
      for (const CsvReader::Splitting splitting : kSplittings) {
        const TextInput input(text);
        ASSERT_EQ(SplitRows(input.fd(), separator, splitting), ParserRows(text, separator)) << text;
      }
    }
  }
}

// Reads that end anywhere: inside a cell, between CR and LF, inside the byte-order mark.
TEST(CsvSplit, RowsSplitBetweenReadsReadTheSame) {
  std::mt19937 random(26);
  for (int n = 0; n < 400; ++n) {
    const std::string text = RandomText(random, std::uniform_int_distribution<int>(1, 8)(random));
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 5; ++i)
      sizes.push_back(std::uniform_int_distribution<std::size_t>(1, 9)(random));
    for (const CsvReader::Separator separator : kSeparators) {
      for (const CsvReader::Splitting splitting : kSplittings) {
        const PiecedInput input(text, sizes);
        ASSERT_EQ(SplitRows(input.fd(), separator, splitting), ParserRows(text, separator)) << text;
      }
    }
  }
}

// The split tells whether every cell of a row is printable ASCII, blank to tilde, in every block
// of the row, whichever separator stands between the cells and whether the cells are quoted or
// not.
TEST(CsvSplit, ARowIsKnownPrintableExactlyWhenEveryCellIs) {
  struct Case {
    std::string header;
    std::string row;
    bool printable;
  };
  const std::string wide = "abcdefghijklmnopqrstuvwxyz,0123456789,ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const Case cases[] = {
      {"a,b,c", "x y,~!,z", true},
      {"a,b,c", "x,\x7F,z", false},
      {"a,b,c", "x,\x01,z", false},
      {"a,b,c", "x,\xC3\xA9,z", false},
      {"a\tb", "x y\t~", true},
      {"a;b", "x\t;y", false},
      {"a,b,c", wide, true},
      {"a,b,c", wide.substr(0, 33) + "\x7F" + wide.substr(33), false},
      {"a,b,c", wide + "\x1F", false},
      {"a,b,c", "\"x\",y,z", true},
      {"a,b,c", "\"x,\"\"y\"\"\",y,z", true},
      {"a\tb", "\"x\ty\"\tz", false},
      {"a,b,c", "\"x\ny\",y,z", false},
      {"a,b,c", "x,\"" + wide + "\xC3\xA9\",z", false},
  };
  for (const Case& one : cases) {
    const TextInput input(one.header + "\n" + one.row + "\r\n");
    CsvReader reader(input.fd(), CsvReader::Separator::AsTheFirstLine);
    CsvRow row;
    ASSERT_TRUE(reader.Next(row));
    ASSERT_TRUE(reader.Next(row)) << one.row;
    EXPECT_EQ(row.printableCells, one.printable) << one.row;
  }
}

// A text longer than the reader's buffer: rows go on over the end of every read.
TEST(CsvSplit, ALongTextReadsTheSameOverManyReads) {
  std::mt19937 random(27);
  for (int n = 0; n < 3; ++n) {
    std::string text;
    // Only its last rows may hold a fault.
    while (text.size() < 200000) text += RandomText(random, 50, false);
    text += RandomText(random, 20);
    for (const CsvReader::Separator separator : kSeparators) {
      for (const CsvReader::Splitting splitting : kSplittings) {
        const TextInput input(text);
        ASSERT_EQ(SplitRows(input.fd(), separator, splitting), ParserRows(text, separator));
      }
    }
  }
}

}  // namespace
}  // namespace sq::testing
