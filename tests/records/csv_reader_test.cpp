#include "records/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/record_files.h"

namespace sq::testing {
namespace {

// Each row as "line: cell|cell|...", or the problem as "line: reason".
std::vector<std::string> Rows(const std::string& text) {
  const TextInput input(text);
  CsvReader reader(input.fd());
  std::vector<std::string> rows;
  try {
    CsvRow row;
    while (reader.Next(row)) {
      std::string shown = std::to_string(row.line) + ":";
      for (std::size_t i = 0; i < row.cells.size(); ++i) shown += (i ? "|" : " ") + row.cells[i];
      rows.push_back(shown);
    }
  } catch (const CsvProblem& problem) {
    rows.push_back(std::to_string(problem.line) + ": " + problem.reason);
  }
  return rows;
}

TEST(CsvReader, ReadsRowsWithTheLinesTheyBeginOn) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"a,b\nc,d\n", {"1: a|b", "2: c|d"}},
      {"a,b\r\nc,d", {"1: a|b", "2: c|d"}},  // CR LF, and no end to the last line
      {"\xEF\xBB\xBF"
       "a,b\n",
       {"1: a|b"}},                                 // a byte-order mark
      {"a\n\n\r\nb\n", {"1: a", "4: b"}},           // empty lines passed over
      {"\"x, \"\"y\"\"\",z\n", {"1: x, \"y\"|z"}},  // separators and quotes in quotes
      {"\"two\nlines\",z\nnext\n", {"1: two\nlines|z", "3: next"}},
      {" a , b \n", {"1:  a | b "}},  // blanks belong to their cells
      {",,\n", {"1: ||"}},
      {"a,b\nc\"d,e\n", {"1: a|b", "2: not CSV: a quote out of place"}},
      {"a\n\"b\"c\n", {"1: a", "2: not CSV: a quote out of place"}},
      {"a\n\"open,\nstill\n", {"1: a", "2: not CSV: a quoted cell is never closed"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.text), c.rows) << c.text;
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

}  // namespace
}  // namespace sq::testing
