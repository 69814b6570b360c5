#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sq {

// The figures of the method's record as its texts write them.

// round(scale * numerator / denominator), halves away from zero, for a denominator above 0;
// the whole part is taken first, so that only the remainder is multiplied.
std::int64_t Scaled(std::int64_t numerator, std::int64_t denominator, std::int64_t scale);
// A fraction in tenths of a per cent, rounded halves away from zero: 0.2264 is 226.
std::int64_t TenthsOfPercent(double fraction);

// A value of tenths, hundredths or thousandths, not negative, with its decimals: 600 tenths are
// 60.0.
std::string WithDecimals(std::int64_t value, int decimals);
// A percentage from its tenths, signed on request: 24.0%, +24.0%, -100.0%, 0.0%.
std::string Percent(std::int64_t tenths, bool withSign);
// A fraction as a percentage with one decimal, rounded halves away from zero: 0.2264 is 22.6%.
std::string PercentOf(double fraction, bool withSign);
// A number with that many decimals, rounded halves away from zero, a minus before a negative
// one that does not round to 0: 0.152, -1.523.
std::string Decimals(double value, int decimals);

// The 95 % interval of a win rate, `wins` in `tries` (tries above 0), by Wilson's score method;
// written as "13.5-35.5%".
struct Interval {
  double low;
  double high;
};
Interval WilsonInterval(double wins, double tries);
std::string IntervalText(const Interval& interval);

// A table of plain text: each column as wide as its widest cell (counted in characters, a
// character of UTF-8 being one), two blanks apart, right-aligned but for the columns set to
// the left; each row may have one cell more than the columns, a mark after the last column (a
// bar, a word), written two blanks after it when it is not empty. No line ends in a blank.
class TextTable {
 public:
  // Room is made at once for `rows` rows, when the number is known.
  explicit TextTable(std::size_t columns, std::size_t rows = 0);

  void AlignLeft(std::size_t column) { left_[column] = true; }
  void Add(std::initializer_list<std::string_view> row) { Add(std::span(row.begin(), row.size())); }
  void Add(std::span<const std::string_view> row);
  void Add(std::span<const std::string> row);
  // Widens the columns to another table's, so that the two line up.
  void Widen(const TextTable& other);
  void Write(std::string& out) const;

 private:
  // A cell: where its text ends in text_, and its characters.
  struct Cell {
    std::size_t end;
    std::size_t characters;
  };

  void AddCell(std::string_view text);
  void EndRow() { rowEnds_.push_back(cells_.size()); }

  std::vector<std::size_t> widths_;
  std::vector<bool> left_;
  std::string text_;                  // the cells' texts, one after another
  std::vector<Cell> cells_;           // row by row
  std::vector<std::size_t> rowEnds_;  // one past each row's last cell
};

}  // namespace sq
