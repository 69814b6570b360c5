#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sq {

// The columns of a race record, in the order the record writes them: the horse's answers and
// its figures, then its result, which the user fills in after the race.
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
};

inline constexpr std::size_t kColumnCount = 19;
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
};

inline std::string_view ColumnName(Column column) {
  return kColumnNames[static_cast<std::size_t>(column)];
}

// The columns of a record's header and where each stands in its rows. A record the program
// makes has every column in the order of Column; a spreadsheet may have saved them in any
// order, and a record of an earlier version has no result columns.
class RecordColumns {
 public:
  static constexpr std::size_t kMissing = kColumnCount;

  // Every column, in the record's own order.
  RecordColumns();

  // The columns a header names, each known and named once, every required one among them.
  // Nothing, and the reason in `problem` ("unknown column "horse"", "no column "wins""), for any
  // other header; `missing` tells a header that lacks a required column from one that names
  // something else.
  static std::optional<RecordColumns> Read(std::span<const std::string_view> names,
                                           std::string& problem, bool* missing = nullptr);

  // The same columns in the record's own order.
  RecordColumns InRecordOrder() const;

  // Whether the cells of a row name these columns again, in their order: a header repeated
  // inside a record by pasting or joining files.
  bool NamedAgainBy(std::span<const std::string_view> cells) const;

  // Where the column stands in a row, or kMissing.
  std::size_t Place(Column column) const { return places_[static_cast<std::size_t>(column)]; }
  bool Has(Column column) const { return Place(column) != kMissing; }
  // The columns in the header's order.
  std::span<const Column> Order() const { return {order_.data(), count_}; }
  std::size_t Count() const { return count_; }

 private:
  explicit RecordColumns(std::nullptr_t) { places_.fill(kMissing); }
  void Add(Column column);

  std::array<std::size_t, kColumnCount> places_{};
  std::array<Column, kColumnCount> order_{};
  std::size_t count_ = 0;
};

}  // namespace sq
