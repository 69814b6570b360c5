#pragma once

#include <csv.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace sq {

// One row of cells, and the line of the input it begins on (from 1).
struct CsvRow {
  std::vector<std::string> cells;
  long line = 0;
};

// Why the input cannot be read as CSV, and the line where that showed.
struct CsvProblem {
  long line;
  std::string reason;
};

// Reads the rows of CSV text from a descriptor as they come, with libcsv in its strict mode:
// quoted cells with separators, quotes and line ends in them, a byte-order mark at the start,
// CR LF or LF line ends, blanks kept as part of their cells, empty lines passed over. Memory
// stays within one row, whose length is bounded. Throws CsvProblem.
class CsvReader {
 public:
  static constexpr std::size_t kLongestRow = 65536;

  explicit CsvReader(int fd);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next row; false at the end of the input.
  bool Next(CsvRow& row);

 private:
  static void OnCell(void* cell, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);

  // Reads more of the input into the buffer; false at its end.
  bool Fill();
  // Hands libcsv the rest of the current line, up to and including its line feed.
  void FeedLine();
  void Fail(long line, std::string reason) const;

  int fd_;
  csv_parser parser_{};
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool atStart_ = true;
  bool ended_ = false;
  long line_ = 1;  // the line being fed
  long rowLine_ = 1;
  std::size_t rowBytes_ = 0;
  bool rowStarted_ = false;
  // The cells of the row being read, the first `cellCount_` of them; their strings are used
  // again from row to row, and so are the vectors the caller hands back.
  std::vector<std::string> cells_;
  std::size_t cellCount_ = 0;
  std::vector<std::string> spare_;
  std::deque<CsvRow> ready_;
};

}  // namespace sq
