#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handicap/rating.h"
#include "handicap/typed_horse.h"
#include "records/odds_cell.h"
#include "records/record_columns.h"
#include "text/byte_classes.h"

namespace sq {

// A horse's result, filled in after the race; none while the program writes the row.
struct HorseFinish {
  bool scratched = false;                   // scratched after it was typed
  std::optional<int> place;                 // its finishing place
  std::optional<std::int64_t> payoffCents;  // the win payoff of a 2-unit bet

  bool operator==(const HorseFinish&) const = default;
};

// One horse of a record: the race it ran in, when it was entered, its answers, its figures, its
// result and the board's odds, and the line it was read from.
struct RecordRow {
  std::int64_t race = 0;
  std::string entered;  // local date and time, 2026-05-01T19:30:00
  TypedHorse horse;
  RatingResult result;
  HorseFinish finish = {};             // empty until the results are filled in
  std::optional<BoardOdds> odds = {};  // the board's odds, when written
  long line = 0;                       // of the file it was read from; 0 for a row typed
  // The cells of the user's own columns (RecordColumns::Own), as the file holds them; empty
  // where there are none, as in every row the form writes.
  std::vector<std::string> ownCells = {};
};

// The header line and a horse's line, each ended with CR LF, in the columns given (every column,
// in the record's own order, when none are). Numbers are written so that they read back as the
// same value; texts go out as UTF-8, quoted where CSV needs it; the finish as its place or S,
// the payoff as money is written (12.40), the odds as OddsText writes them (5-2, 2.5).
std::string RecordHeader(const RecordColumns& columns = RecordColumns());
std::string RecordLine(const RecordRow& row, const RecordColumns& columns = RecordColumns());
// The lines of the rows, one after another, written at out, each cell straight into it, for a
// writer of many rows: out has room for MostRecordLinesBytes(rows, columns) characters; the end
// of the last line returned.
std::size_t MostRecordLinesBytes(std::span<const RecordRow* const> rows,
                                 const RecordColumns& columns);
char* WriteRecordLines(char* out, std::span<const RecordRow* const> rows,
                       const RecordColumns& columns);

// A race number as the record writes it, and as a `race` cell reads: a whole number of at most
// 18 digits, so that one more than the highest is always a number too. Nothing for any other
// cell.
std::string RaceText(std::int64_t race);
inline std::optional<std::int64_t> ReadRaceNumber(std::string_view cell) {
  constexpr std::size_t kLongestRace = 18;
  // Up to eight digits alone, as a record's race numbers are, read as one word: every byte made
  // its digit and checked at once, and the digits added up pairwise in three multiplications.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::size_t kWordDigits = 8;
    constexpr std::uint64_t kEach = 0x0101010101010101;
    if (const std::size_t size = cell.size(); size - 1 < kWordDigits) {
      // The first byte lowest; the bytes past the text's are zeros, and made no digit.
      const std::size_t unused = 8 * (kWordDigits - size);
      const std::uint64_t digits = ShortTextOf(cell).low ^ ((kEach * '0') >> unused);
      // A digit is at most 9: nothing in its byte's high half, and none carried into it by 6.
      if (((digits | (digits + kEach * 6)) & (kEach * 0xF0)) == 0) {
        // The digits moved up to the end of the word, after zeros that count for nothing.
        std::uint64_t whole = digits << unused;
        whole = (whole * (10 << 8) + whole) >> 8 & 0x00FF00FF00FF00FF;
        whole = (whole * (100 << 16) + whole) >> 16 & 0x0000FFFF0000FFFF;
        whole = (whole * (10000ull << 32) + whole) >> 32;
        return static_cast<std::int64_t>(whole);
      }
    }
  }
  const std::size_t digits = cell.size() - (!cell.empty() && cell.front() == '-' ? 1 : 0);
  if (digits == 0 || digits > kLongestRace) return std::nullopt;
  // Digits alone, as a record's race numbers are, added up at once: eighteen of them stay below
  // the largest 64-bit number.
  if (digits == cell.size()) {
    std::int64_t whole = 0;
    for (const char c : cell) {
      const auto digit = static_cast<unsigned char>(c - '0');
      if (digit > 9) return std::nullopt;
      whole = whole * 10 + digit;
    }
    return whole;
  }
  std::int64_t race = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), race);
  if (error != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
  return race;
}
inline constexpr const char* kNotARaceNumber = "not a whole number (up to 18 digits)";

// A text answer as it would be typed to give back the same text: as it is, or in quotes when
// the form would otherwise drop its blanks or refuse its comma.
std::string TypedText(std::string_view answer);

// The local time as the record writes it.
std::string EnteredNow();

}  // namespace sq
