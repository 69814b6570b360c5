/*
 * Turns a header's names into a two-way map between the record's columns and their places in a
 * row, with the user's own columns kept beside them. Read builds the map name by name and gives
 * nothing at the first fault; the places then serve to look up cells, to spot a repeated header
 * and to lay the columns out anew in the record's order. The separator and the decimal mark travel
 * with the map, and setting the separator starts the search for the mark afresh.
 */
#include "records/record_columns.h"

#include <algorithm>
#include <string>

#include "records/quoted_cell.h"
#include "text/utf8.h"

namespace sq {

RecordColumns::RecordColumns() : RecordColumns(nullptr) {
  for (std::size_t column = 0; column < kColumnCount; ++column) Add(static_cast<Column>(column));
}

// The place is the count of both kinds of column so far, so columns must be added strictly from
// left to right, the user's own among them.
void RecordColumns::Add(Column column) {
  places_[static_cast<std::size_t>(column)] = Count();
  order_[count_++] = column;
}

std::optional<RecordColumns> RecordColumns::Read(std::span<const std::string_view> names,
                                                 std::string& problem, bool* missing) {
  if (missing != nullptr) *missing = false;
  RecordColumns columns(nullptr);
  std::optional<Column> last;  // the record's column the next of the user's follows
  for (const std::string_view name : names) {
    if (!IsUtf8(name)) {
      problem = "column " + QuotedCell(name) + ": " + kNotUtf8Text;
      return std::nullopt;
    }
    if (name.empty()) {
      // Every earlier name has taken a place by now, so the count plus one is this column's number
      // from 1: after four names, column 5.
      problem = "column " + std::to_string(columns.Count() + 1) + " has no name";
      return std::nullopt;
    }
    const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
    const auto named = [name](const OwnColumn& own) { return own.name == name; };
    const bool twice = known != kColumnNames.end()
                           ? columns.Has(static_cast<Column>(known - kColumnNames.begin()))
                           : std::any_of(columns.own_.begin(), columns.own_.end(), named);
    if (twice) {
      problem = "column " + QuotedCell(name) + " given twice";
      return std::nullopt;
    }
    if (known == kColumnNames.end()) {
      // For "race,track,name" the track gets place 1 and follows Race, and name then gets place 2.
      columns.own_.push_back({std::string(name), columns.Count(), last});
      continue;
    }
    last = static_cast<Column>(known - kColumnNames.begin());
    columns.Add(*last);
  }
  // The required columns are the first 17 of Column, so a missing finish, win_payoff or odds
  // passes.
  for (std::size_t column = 0; column < kRequiredColumns; ++column) {
    if (!columns.Has(static_cast<Column>(column))) {
      problem = "no column \"" + std::string(kColumnNames[column]) + "\"";
      if (missing != nullptr) *missing = true;
      return std::nullopt;
    }
  }
  return columns;
}

void RecordColumns::SetSeparator(char separator) {
  separator_ = separator;
  decimalMark_ = separator == ',' ? '.' : ',';
  markShown_ = false;
}

bool RecordColumns::FindDecimalMark(std::span<const std::string_view> cells) {
  // The columns whose numbers may have a fraction.
  static constexpr Column kNumbers[] = {
      Column::PostThisRace, Column::TierThisRace,  Column::PostLastRace,   Column::TierLastRace,
      Column::StretchGain,  Column::DriverChoice,  Column::ParkedOutSigns, Column::RacesThisYear,
      Column::Wins,         Column::VariantChoice, Column::Rating,         Column::RawSpeed,
      Column::WinPayoff,
  };
  for (const Column column : kNumbers) {
    // kMissing is the largest size_t, so this one test skips an absent column as well as a row too
    // short to reach it.
    if (Place(column) >= cells.size()) continue;
    const std::string_view cell = cells[Place(column)];
    const std::size_t mark = cell.find_first_of(",.");
    if (mark == std::string_view::npos) continue;
    decimalMark_ = cell[mark];
    markShown_ = true;
    return true;
  }
  return false;
}

// The result may point into `held`, so it lasts only until `held` changes or goes.
std::string_view WithDecimalPoint(std::string_view cell, std::string& held) {
  if (cell.find(',') == std::string_view::npos) return cell;
  held.assign(cell);
  std::replace(held.begin(), held.end(), ',', '.');
  return held;
}

bool RecordColumns::NamedAgainBy(std::span<const std::string_view> cells) const {
  // Places run from 0 to Count() - 1, so equal counts keep every lookup below within the row.
  if (cells.size() != Count()) return false;
  for (std::size_t at = 0; at < count_; ++at) {
    if (cells[Place(order_[at])] != ColumnName(order_[at])) return false;
  }
  for (const OwnColumn& own : own_) {
    if (cells[own.place] != own.name) return false;
  }
  return true;
}

// A header starting "name,notes,race,entered" comes out as race, entered, name, notes: notes moves
// along with name.
RecordColumns RecordColumns::InRecordOrder() const {
  RecordColumns columns(nullptr);
  columns.separator_ = separator_;
  columns.decimalMark_ = decimalMark_;
  columns.markShown_ = markShown_;
  const auto addOwnAfter = [this, &columns](std::optional<Column> follows) {
    for (const OwnColumn& own : own_) {
      if (own.follows == follows) columns.own_.push_back({own.name, columns.Count(), follows});
    }
  };
  addOwnAfter(std::nullopt);
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (!Has(static_cast<Column>(column))) continue;
    columns.Add(static_cast<Column>(column));
    addOwnAfter(static_cast<Column>(column));
  }
  return columns;
}

}  // namespace sq
