#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "handicap/rating.h"
#include "handicap/typed_horse.h"

namespace sq {

// The columns of a race record, in the order the record writes them.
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
};

inline constexpr std::size_t kColumnCount = 17;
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
};

inline std::string_view ColumnName(Column column) {
  return kColumnNames[static_cast<std::size_t>(column)];
}

// One horse of a record: the race it ran in, when it was entered, its answers and its figures.
struct RecordRow {
  std::int64_t race = 0;
  std::string entered;  // local date and time, 2026-05-01T19:30:00
  TypedHorse horse;
  RatingResult result;
};

// The header line and a horse's line, each ended with CR LF. Numbers are written so that they
// read back as the same value; texts go out as UTF-8, quoted where CSV needs it.
std::string RecordHeader();
std::string RecordLine(const RecordRow& row);

// A race number as the record writes it, and as a `race` cell reads: a whole number of at most
// 18 digits, so that one more than the highest is always a number too. Nothing for any other
// cell.
std::string RaceText(std::int64_t race);
std::optional<std::int64_t> ReadRaceNumber(std::string_view cell);
inline constexpr const char* kNotARaceNumber = "not a whole number (up to 18 digits)";

// A text answer as it would be typed to give back the same text: as it is, or in quotes when
// the form would otherwise drop its blanks or refuse its comma.
std::string TypedText(std::string_view answer);

// The local time as the record writes it.
std::string EnteredNow();

}  // namespace sq
