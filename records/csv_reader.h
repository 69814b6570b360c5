#pragma once

#include <csv.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sq {

// One row of cells, and the line of the input it begins on (from 1). The cells are views into
// the reader: they stay valid until its next row is asked for.
struct CsvRow {
  std::span<const std::string_view> cells;
  long line = 0;
  // Every cell is printable ASCII alone (blank to tilde): false where that is not known.
  bool printableCells = false;
};

// Why the input cannot be read as CSV, and the line where that showed.
struct CsvProblem {
  long line;
  std::string reason;
};

// The last row of the input when its last line has no line end: what a write cut short by a
// crash leaves, or what a spreadsheet saves as its last row. Where it begins (its line, and its
// offset from where the reading began) and its first bytes; and, when its quotes are closed, its
// cells (views into the reader, valid while it lives), for the reader to judge whether it is
// whole (a row of the header's cell count).
struct UnfinishedRow {
  long line = 0;
  off_t offset = 0;
  std::string start;
  bool closed = false;
  std::vector<std::string_view> cells;
  bool printableCells = false;  // as a CsvRow's
};

// Reads the rows of CSV text from a descriptor as they come: quoted cells with separators,
// quotes and line ends in them, a byte-order mark at the start (or at a line's start), CR LF, LF or
// CR line ends (each one line), blanks kept as part of their cells, empty lines and rows of empty
// cells passed over. The separator is the comma, or, when the first line holds none but a
// semicolon or a tab, that. Each row is split in one pass where it lies in the buffer, a block of
// bytes at a time, quoted cells and plain ones alike, as libcsv reads CSV in its strict mode,
// which is what the split is held to; the same pass tells whether every cell is printable ASCII. A
// cell is a view of its bytes in the buffer, or, when it has quotes doubled inside it, of its text
// with each pair made one. Memory stays within one row, whose length is bounded. Throws CsvProblem.
class CsvReader {
 public:
  static constexpr std::size_t kLongestRow = 65536;
  static constexpr std::size_t kKeptStart = 160;  // the bytes of an unfinished row kept

  // The comma alone, or the separator the first line shows.
  enum class Separator { Comma, AsTheFirstLine };

  // Every row split in one pass, a wide block at a time where the machine has the instructions
  // for it, or sixteen bytes at a time as on a machine without them; or read by libcsv: the
  // reference the split is held to, for the tests and the fuzzer.
  enum class Splitting { OnePass, OnePassNarrow, ParserAlone };

  explicit CsvReader(int fd, Separator separator = Separator::Comma,
                     Splitting splitting = Splitting::OnePass);
  // Reads with the separator given: one a first line has shown before.
  CsvReader(int fd, char separator);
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
  // The separator the cells are split on: the comma, or the one the first line has shown once
  // it is read.
  char SeparatorUsed() const { return separatorByte_; }

 private:
  // How reading a row went.
  enum class Read { Row, PassedOver, Ended };

  static void OnCell(void* cell, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);

  // The mark that stops the split put at end_.
  void MarkEnd();
  // Moves the row being read (from start_) to the front of the buffer and reads more after it;
  // false at the end of the input. `shift` is how far the bytes kept moved.
  bool Fill(std::size_t& shift);
  // The byte-order mark passed over and the separator chosen, from the input's first line.
  void ReadStart();
  void SetSeparator(char separator);
  // Passes over the line ends before the next row, and a byte-order mark at a line's start;
  // false at the end of the input.
  bool ToNextRow();
  // Whether the bytes at start_ are a byte-order mark, read on as far as it takes to tell.
  bool AtByteOrderMark();
  // The row at start_ split into its cells, `Blocks` at a time: sixteen bytes, or a wide block
  // (built for the instructions it takes).
  template <typename Blocks>
  Read SplitRow(CsvRow& row);
  Read SplitRowNarrow(CsvRow& row);
  Read SplitRowWide(CsvRow& row);
  // The rest of the row at start_ split, from where a run of plain cells stopped at `at` at a
  // quote or at the end of the buffer: its cells before `cell` are taken, and `unprintable` says
  // whether some byte of them is not printable ASCII.
  Read SplitRowOn(CsvRow& row, std::size_t at, std::size_t cell, std::uint32_t unprintable);
  // The row whose last cell ends at the line end at `at` ended and taken; `empty` when all its
  // cells are empty.
  Read EndRow(CsvRow& row, std::size_t at, bool printable, bool empty) {
    const std::size_t end = PastLineEnd(at);
    CheckLength(end);
    CountLineEnd(end);
    TakeCells(row, printable);
    start_ = end;
    return empty ? Read::PassedOver : Read::Row;
  }
  // The quoted cell whose opening quote is at `at`, read up to its closing quote; `at` is left
  // after it. False at the end of the input inside the quotes.
  bool SplitQuotedCell(std::size_t& at, std::uint32_t& unprintable);
  // More of the row read after the end of the buffer; the cells and the places given move with
  // it. False at the end of the input.
  bool ReadOn(std::size_t& first, std::size_t& second);
  // Refuses the quote out of place at `at` (unless the row is too long by the end of its line).
  [[noreturn]] void FailQuote(std::size_t at) const;
  // One more cell of the row being read.
  void AddCell(const char* text, std::size_t size) { cells_[cellCount_++] = {text, size}; }
  // The cells read as the row's.
  void TakeCells(CsvRow& row, bool printable) const {
    row.cells = std::span<const std::string_view>(cells_.get(), cellCount_);
    row.printableCells = printable;
  }
  // The cells libcsv gave, as the row's.
  void TakeParsedCells(CsvRow& row);
  // The row at start_ read by libcsv, a line at a time, up to the line end that ends it.
  Read ParseRow(CsvRow& row);
  // Where the line end at `at` ends: a CR LF whole when both are in the buffer. CR LF, LF and CR
  // each end a line; the LF of a CR LF may come with the next read.
  std::size_t PastLineEnd(std::size_t at) const {
    const bool both = buffer_[at] == '\r' && at + 1 < end_ && buffer_[at + 1] == '\n';
    return at + (both ? 2 : 1);
  }
  // The line ended at `end` counted.
  void CountLineEnd(std::size_t end) {
    ++line_;
    afterCarriageReturn_ = buffer_[end - 1] == '\r';
  }
  // A row whose bytes up to `end` are more than a row may have is refused.
  void CheckLength(std::size_t end) const {
    if (end - start_ > kLongestRow) FailLength();
  }
  [[noreturn]] void FailLength() const;
  // The input ended in the row at start_, which has no line end.
  Read EndUnfinished(const CsvRow& row, bool closed);
  [[noreturn]] void Fail(long line, std::string reason) const;

  int fd_;
  Separator separator_;
  Read (CsvReader::*split_)(CsvRow&);  // how each row is read
  csv_parser parser_{};
  char separatorByte_ = ',';
  // The bytes read and not yet taken, from start_ (the row being read) to end_, with room for a
  // row and a read after it, and room after it for the mark that stops the split at end_ and
  // the bytes the split looks at beyond the mark.
  // Left unset until read into: only the pages a read fills are touched (a short file, one).
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  off_t bufferOffset_ = 0;  // where the buffer's first byte stands in the input
  bool atStart_ = true;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;  // the last line ended in CR: an LF next is its end too
  long line_ = 1;                     // the line being read
  long rowLine_ = 1;
  // The cells of the row being read, the first `cellCount_` of them, used again from row to row:
  // room for as many as the buffer's bytes can end, made once, so that the split never asks for
  // more, and left unset so that only the pages the rows reach are touched.
  struct FreeCells {
    void operator()(std::string_view* cells) const { ::operator delete(cells); }
  };
  std::unique_ptr<std::string_view[], FreeCells> cells_;
  std::size_t cellCount_ = 0;
  // The cells with quotes doubled in them, each pair made one, one after another: room for a
  // buffer's worth, made when first wanted.
  std::unique_ptr<char[]> unquoted_;
  std::size_t unquotedUsed_ = 0;
  // The cells libcsv gives, read by the parser alone: their text one after another, and where
  // each ends.
  std::string parsedText_;
  std::vector<std::size_t> parsedEnds_;
  bool rowEnded_ = false;
  std::optional<UnfinishedRow> unfinished_;
};

}  // namespace sq
