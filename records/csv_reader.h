#pragma once

#include <csv.h>
#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <optional>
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

// The last row of the input when its last line has no line end: what a write cut short by a
// crash leaves, or what a spreadsheet saves as its last row. Where it begins (its line, and its
// offset from where the reading began) and its first bytes; and, when its quotes are closed, its
// cells, for the reader to judge whether it is whole (a row of the header's cell count).
struct UnfinishedRow {
  long line = 0;
  off_t offset = 0;
  std::string start;
  bool closed = false;
  std::vector<std::string> cells;
};

// Reads the rows of CSV text from a descriptor as they come, with libcsv in its strict mode:
// quoted cells with separators, quotes and line ends in them, a byte-order mark at the start,
// CR LF, LF or CR line ends (each one line), blanks kept as part of their cells, empty lines
// and rows of empty cells passed over. The separator is the comma, or, when the first line
// holds none but a semicolon or a tab, that. Memory stays within one row, whose length is
// bounded. Throws CsvProblem.
class CsvReader {
 public:
  static constexpr std::size_t kLongestRow = 65536;
  static constexpr std::size_t kKeptStart = 160;  // the bytes of an unfinished row kept

  // The comma alone, or the separator the first line shows.
  enum class Separator { Comma, AsTheFirstLine };

  explicit CsvReader(int fd, Separator separator = Separator::Comma);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next row; false at the end of the input, and at a last row without its line end.
  bool Next(CsvRow& row);
  // Once Next has returned false: the last row without its line end, if the input ended in one.
  const std::optional<UnfinishedRow>& Unfinished() const { return unfinished_; }
  std::optional<UnfinishedRow>& Unfinished() { return unfinished_; }
  // The lines ended so far.
  long LinesRead() const { return line_ - 1; }

 private:
  static void OnCell(void* cell, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);

  // Reads more of the input into the buffer; false at its end.
  bool Fill();
  // At the end of the input: the row being read has no line end, or never closes its quote.
  void Finish();
  // The byte-order mark passed over and the separator chosen, from the input's first line.
  void ReadStart();
  // Hands libcsv the rest of the current line, up to and including its line end.
  void FeedLine();
  // Keeps the first bytes of the row being read that are in the buffer, before it is refilled.
  void KeepRowStart();
  void Fail(long line, std::string reason) const;

  int fd_;
  Separator separator_;
  csv_parser parser_{};
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  off_t readBefore_ = 0;  // the bytes read into earlier buffers
  bool atStart_ = true;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;  // the last line fed ended in CR: an LF next is its end too
  char lastByte_ = '\n';
  long line_ = 1;  // the line being fed
  long rowLine_ = 1;
  off_t rowOffset_ = 0;
  std::string rowStart_;
  std::size_t rowBytes_ = 0;
  bool rowStarted_ = false;
  // The cells of the row being read, the first `cellCount_` of them; their strings are used
  // again from row to row, and so are the vectors the caller hands back.
  std::vector<std::string> cells_;
  std::size_t cellCount_ = 0;
  std::vector<std::string> spare_;
  std::deque<CsvRow> ready_;
  std::optional<UnfinishedRow> unfinished_;
};

}  // namespace sq
