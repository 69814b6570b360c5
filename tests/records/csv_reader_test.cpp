#include "records/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/csv_rows.h"
#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

// The rows of a text (see ReadAll).
std::vector<std::string> Rows(const std::string& text,
                              CsvReader::Separator separator = CsvReader::Separator::Comma) {
  const TextInput input(text);
  CsvReader reader(input.fd(), separator);
  return ReadAll(reader);
}

// A text and the rows it reads as (see ReadAll).
struct RowsCase {
  std::string text;
  std::vector<std::string> rows;
};

TEST(CsvReader, ReadsRowsWithTheLinesTheyBeginOn) {
  const RowsCase cases[] = {
      {"a,b\nc,d\n", {"1: a|b", "2: c|d"}},
      {"a,b\r\nc,d\r\n", {"1: a|b", "2: c|d"}},
      {"a\rb\r\nc\nd\r", {"1: a", "2: b", "3: c", "4: d"}},  // CR, CR LF and LF alike
      {"\xEF\xBB\xBF"
       "a,b\n",
       {"1: a|b"}},          // a byte-order mark
      {"\xEF\xBB\xBF", {}},  // and nothing after it
      {"a\n\xEF\xBB\xBF"
       "b,c\r\n\xEF\xBB\xBF\"d,e\"\n\xEF\xBB\xBF\n\xEF\xBB",
       {"1: a", "2: b|c", "3: d,e", "5: unfinished at 23: \xEF\xBB (closed: \xEF\xBB)"}},  // joined
      {"a\n\n\r\n\rb\n", {"1: a", "5: b"}},         // empty lines passed over
      {"a\n,,\n\"\",\nb\n", {"1: a", "4: b"}},      // and rows of empty cells
      {"\"x, \"\"y\"\"\",z\n", {"1: x, \"y\"|z"}},  // separators and quotes in quotes
      {"\"two\nlines\",z\nnext\n", {"1: two\nlines|z", "3: next"}},
      {"\"two\rlines\",z\rnext\r", {"1: two\rlines|z", "3: next"}},
      {" a , b \n", {"1:  a | b "}},  // blanks belong to their cells
      {"a;b\n", {"1: a;b"}},          // a record is separated by commas only
      {"a,b\nc\"d,e\n", {"1: a|b", "2: not CSV: a quote out of place"}},
      {"a\n\"b\"c\n", {"1: a", "2: not CSV: a quote out of place"}},
      {"a\n\"open,\nstill\n", {"1: a", "2: not CSV: a quoted cell is never closed"}},
  };
  for (const RowsCase& c : cases) EXPECT_EQ(Rows(c.text), c.rows) << c.text;
}

// A last line without its line end is what a write cut short leaves, or a spreadsheet's last
// row: not a row, but where it begins, how it starts and, its quotes closed, its cells, for the
// reader to judge. Empty cells alone there are a padding row that lost its line end.
TEST(CsvReader, ALastLineWithoutItsEndIsAnUnfinishedRow) {
  const RowsCase cases[] = {
      {"a,b\r\nc,d", {"1: a|b", "2: unfinished at 5: c,d (closed: c|d)"}},
      {"a\n\"q,x\",\"\"", {"1: a", "2: unfinished at 2: \"q,x\",\"\" (closed: q,x|)"}},
      {"a\n\"open,", {"1: a", "2: unfinished at 2: \"open,"}},
      {"a\n\"two\r\nlines", {"1: a", "2: unfinished at 2: \"two\r\nlines"}},
      {"\xEF\xBB\xBF"
       "ab",
       {"1: unfinished at 3: ab (closed: ab)"}},
      {"a\n,,,", {"1: a"}},
      {"a\n,\"\",", {"1: a"}},
      {"a\n\n", {"1: a"}},
  };
  for (const RowsCase& c : cases) EXPECT_EQ(Rows(c.text), c.rows) << c.text;
  // Its start is kept to a length; its cells are whole.
  const std::string longRow(CsvReader::kKeptStart + 10, 'x');
  EXPECT_EQ(Rows("a\n" + longRow).back(),
            "2: unfinished at 2: " + longRow.substr(0, CsvReader::kKeptStart) +
                " (closed: " + longRow + ")");
}

// A plain row's split tells whether every cell is printable ASCII, blank to tilde: a control
// code, DEL or a byte beyond ASCII anywhere in the sixteen bytes looked at together says no.
TEST(CsvReader, ThePlainSplitTellsARowOfPrintableAscii) {
  struct Case {
    std::string line;
    bool printable;
  };
  const std::string sixteen = "0123456789abcdef";
  const Case cases[] = {
      {"a,b", true},
      {" ~,!", true},
      {sixteen + "," + sixteen, true},
      {"a\x7f,b", false},
      {"\x7f", false},
      {sixteen + "\x7f", false},
      {sixteen.substr(0, 15) + "\x7f" + sixteen, false},
      {"a,b\tc", false},
      {"\x1b[2J", false},
      {"Caf\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    const TextInput input(c.line + "\r\n");
    CsvReader reader(input.fd());
    CsvRow row;
    ASSERT_TRUE(reader.Next(row)) << c.line;
    EXPECT_EQ(row.printableCells, c.printable) << c.line;
  }
}

TEST(CsvReader, ASpreadsheetsSeparatorIsTakenFromTheFirstLine) {
  const RowsCase cases[] = {
      {"a;b\nc;\"d;e\"\n", {"1: a|b", "2: c|d;e"}},
      {"a\tb\nc\t d\n", {"1: a|b", "2: c| d"}},
      {"\xEF\xBB\xBF"
       "a;b\nc;d\n",
       {"1: a|b", "2: c|d"}},
      {"a,b;c\nd;e\n", {"1: a|b;c", "2: d;e"}},  // a comma first: commas
      {"a\nb;c\n", {"1: a", "2: b;c"}},
  };
  for (const RowsCase& c : cases) {
    EXPECT_EQ(Rows(c.text, CsvReader::Separator::AsTheFirstLine), c.rows) << c.text;
  }
}

TEST(CsvReader, ARowPastItsLengthIsRefusedWithItsLine) {
  const std::string longCell(CsvReader::kLongestRow, 'x');
  EXPECT_EQ(Rows("a\n\"" + longCell + "\"\n"),
            (std::vector<std::string>{"1: a", "2: a row longer than 65536 bytes"}));
}

TEST(CsvReader, ARowOverManyReadsComesWhole) {
  const std::string cell(CsvReader::kLongestRow - 10, 'y');
  const std::vector<std::string> rows = Rows("a," + cell + "\nb\n");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0], "1: a|" + cell);
  EXPECT_EQ(rows[1], "2: b");
}

// The input is read 64 KiB at a time: a row, a fault or a CR LF that one read ends inside is
// on the line it begins on, and the lines after it count on from there.
TEST(CsvReader, ALineSplitBetweenTwoReadsKeepsItsNumber) {
  constexpr std::size_t kRead = 65536;
  const std::string before(kRead - 4, '\n');  // lines 1 to 65532, the last 4 bytes to come
  const long split = static_cast<long>(before.size()) + 1;
  const RowsCase cases[] = {
      {"ab,cd,ef\nz\n", {std::to_string(split) + ": ab|cd|ef", std::to_string(split + 1) + ": z"}},
      {"ab,c\"d\nz\n", {std::to_string(split) + ": not CSV: a quote out of place"}},
      {"abc\r\nz\n", {std::to_string(split) + ": abc", std::to_string(split + 1) + ": z"}},
      {"ab,cdef",
       {std::to_string(split) + ": unfinished at " + std::to_string(kRead - 4) +
        ": ab,cdef (closed: ab|cdef)"}},
  };
  for (const RowsCase& c : cases) EXPECT_EQ(Rows(before + c.text), c.rows) << c.text;
}

}  // namespace
}  // namespace sq::testing
