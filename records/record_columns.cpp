#include "records/record_columns.h"

#include <algorithm>

#include "records/quoted_cell.h"

namespace sq {

RecordColumns::RecordColumns() : RecordColumns(nullptr) {
  for (std::size_t column = 0; column < kColumnCount; ++column) Add(static_cast<Column>(column));
}

void RecordColumns::Add(Column column) {
  places_[static_cast<std::size_t>(column)] = count_;
  order_[count_++] = column;
}

std::optional<RecordColumns> RecordColumns::Read(std::span<const std::string_view> names,
                                                 std::string& problem, bool* missing) {
  if (missing != nullptr) *missing = false;
  RecordColumns columns(nullptr);
  for (const std::string_view name : names) {
    if (!IsUtf8(name)) {
      problem = "column " + QuotedCell(name) + ": " + kNotUtf8Text;
      return std::nullopt;
    }
    const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
    if (known == kColumnNames.end()) {
      problem = "unknown column " + QuotedCell(name);
      return std::nullopt;
    }
    const auto column = static_cast<Column>(known - kColumnNames.begin());
    if (columns.Has(column)) {
      problem = "column " + QuotedCell(name) + " given twice";
      return std::nullopt;
    }
    columns.Add(column);
  }
  for (std::size_t column = 0; column < kRequiredColumns; ++column) {
    if (!columns.Has(static_cast<Column>(column))) {
      problem = "no column \"" + std::string(kColumnNames[column]) + "\"";
      if (missing != nullptr) *missing = true;
      return std::nullopt;
    }
  }
  return columns;
}

bool RecordColumns::NamedAgainBy(std::span<const std::string_view> cells) const {
  if (cells.size() != count_) return false;
  for (std::size_t at = 0; at < count_; ++at) {
    if (cells[at] != ColumnName(order_[at])) return false;
  }
  return true;
}

RecordColumns RecordColumns::InRecordOrder() const {
  RecordColumns columns(nullptr);
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (Has(static_cast<Column>(column))) columns.Add(static_cast<Column>(column));
  }
  return columns;
}

}  // namespace sq
