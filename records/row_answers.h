#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "handicap/typed_horse.h"
#include "records/csv_reader.h"
#include "records/record_row.h"

namespace sq {

// A row of a file the rater refuses: its line and why, in the form "column "cell": reason".
struct Refusal {
  long line;
  std::string text;
};

[[noreturn]] void RefuseAt(long line, std::string text);

// Where each column stands in the file's rows.
using ColumnPlaces = std::array<std::size_t, kColumnCount>;

// The places of the columns the header names, each once, all of them and no other; refuses any
// other header.
ColumnPlaces ReadHeader(const CsvRow& header);

// The race number of a row when it has one that reads, whatever else is wrong with the row.
std::optional<std::int64_t> RaceOfRow(const CsvRow& row, const ColumnPlaces& places);

// The cells of one row, whose cell count is the header's, read as the entry form reads its
// answers. Each refusal names the column, the cell (quoted for a message) and the reason.
class RowAnswers {
 public:
  RowAnswers(const CsvRow& row, const ColumnPlaces& places) : row_(row), places_(places) {}

  std::string_view Cell(Column column) const {
    return row_.cells[places_[static_cast<std::size_t>(column)]];
  }

  [[noreturn]] void Refuse(Column column, std::string_view reason) const;

  // Refuses the first cell that is not UTF-8, with the way to save a spreadsheet as UTF-8.
  void CheckText() const;
  std::int64_t Race() const;
  // The horse's answers in the order the form asks them, each through the form's rules.
  void Read(TypedHorse& horse) const;

 private:
  float Number(Column column) const;
  float Within(Column column, const AnswerRange& range) const;
  // The cell's characters as the codes the form keeps.
  std::string Codes(Column column) const;
  std::string Text(Column column) const;
  void Post(Column post, Column tier, float& typed, std::optional<float>& tierTyped) const;

  const CsvRow& row_;
  const ColumnPlaces& places_;
};

}  // namespace sq
