#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sq {

// The columns of a race record, in the order the record writes them: the horse's answers and
// its figures, then its result and the board's odds, which the user fills in after the race.
enum class Column {
  Race,
  Entered,
  Name,
  PostThisRace,
  TierThisRace,
  PostLastRace,
  TierLastRace,
  FinalTime,
  Class,
  StretchGain,
  DriverChoice,
  ParkedOutSigns,
  RacesThisYear,
  Wins,
  VariantChoice,
  Rating,
  RawSpeed,
  Finish,
  WinPayoff,
  Odds,
};

inline constexpr std::size_t kColumnCount = 20;
// Every record has the columns before the result; a record written before there were results
// has those alone.
inline constexpr std::size_t kRequiredColumns = 17;
inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "race",
    "entered",
    "name",
    "post_this_race",
    "tier_this_race",
    "post_last_race",
    "tier_last_race",
    "final_time",
    "class",
    "stretch_gain",
    "driver_choice",
    "parked_out_signs",
    "races_this_year",
    "wins",
    "variant_choice",
    "rating",
    "raw_speed",
    "finish",
    "win_payoff",
    "odds",
};

inline std::string_view ColumnName(Column column) {
  return kColumnNames[static_cast<std::size_t>(column)];
}

// The columns of a record's header and where each stands in its rows. A record the program
// makes has every column in the order of Column; a spreadsheet may have saved them in any
// order, a record of an earlier version has no result columns or no odds, and a user may have
// added columns of their own (a track, notes), which the program keeps as they are.
class RecordColumns {
 public:
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

  // A column of the user's own: its name, where it stands in a row, and the record's column it
  // follows in the header (none when it comes before them all), which it keeps following when
  // the record's columns are put in their own order.
  struct OwnColumn {
    std::string name;
    std::size_t place = 0;
    std::optional<Column> follows;
  };

  // Every column, in the record's own order.
  RecordColumns();

  // The columns a header names, each named once and none left without a name, every required
  // one among them (the result and the odds may be left out); a name the record does not have
  // is a column of the user's own. Nothing, and the reason in `problem` ("column "wins" given
  // twice", "no column "wins"", "column 5 has no name"), for any other header; `missing` tells
  // a header that lacks a required column from one that is wrong in itself.
  static std::optional<RecordColumns> Read(std::span<const std::string_view> names,
                                           std::string& problem, bool* missing = nullptr);

  // The same columns in the record's own order, each of the user's after the one it follows.
  RecordColumns InRecordOrder() const;

  // Whether the cells of a row name these columns again, in their order: a header repeated
  // inside a record by pasting or joining files.
  bool NamedAgainBy(std::span<const std::string_view> cells) const;

  // Where the column stands in a row, or kMissing.
  std::size_t Place(Column column) const { return places_[static_cast<std::size_t>(column)]; }
  bool Has(Column column) const { return Place(column) != kMissing; }
  // The record's columns in the header's order.
  std::span<const Column> Order() const { return {order_.data(), count_}; }
  // The user's own columns, in the header's order.
  std::span<const OwnColumn> Own() const { return own_; }
  // The cells of a row: the record's columns and the user's.
  std::size_t Count() const { return count_ + own_.size(); }

  // How the record writes its cells, as a spreadsheet saved it: the separator its header shows
  // (a comma; a semicolon or a tab where the comma is the decimal mark), and the decimal mark of
  // its numbers: a point where commas separate the cells, otherwise the mark its numbers show,
  // a comma until one does.
  char Separator() const { return separator_; }
  char DecimalMark() const { return decimalMark_; }
  // Whether a number's comma is its decimal mark (as its point is): where no comma separates.
  bool TakesDecimalCommas() const { return separator_ != ','; }
  void SetSeparator(char separator);
  void SetDecimalMark(char mark) { decimalMark_ = mark; }
  // Takes the decimal mark from the first of a row's number cells that has one, while no row
  // has shown one; true when it does so.
  bool LearnDecimalMark(std::span<const std::string_view> cells) {
    return !markShown_ && TakesDecimalCommas() && FindDecimalMark(cells);
  }

 private:
  explicit RecordColumns(std::nullptr_t) { places_.fill(kMissing); }
  void Add(Column column);
  bool FindDecimalMark(std::span<const std::string_view> cells);

  std::array<std::size_t, kColumnCount> places_{};
  std::array<Column, kColumnCount> order_{};
  std::size_t count_ = 0;
  std::vector<OwnColumn> own_;
  char separator_ = ',';
  char decimalMark_ = '.';
  bool markShown_ = false;
};

// A number cell as the number form reads it: its comma, where the record's numbers take one
// (RecordColumns::TakesDecimalCommas), as a point. The cell itself when it has no comma;
// otherwise the text in `held`.
std::string_view WithDecimalPoint(std::string_view cell, std::string& held);

}  // namespace sq
