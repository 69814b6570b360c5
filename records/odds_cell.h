#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sq {

// The board's odds of a horse, to 1, as North American boards and result charts show them:
// 5-2 (or 5/2) for 5 to 2, 2.5 for 2.5 to 1, 1-1 (or even), 1-9. Kept as the fraction they were
// written in, so that every figure made from them is exact: a decimal as its digits over a
// power of ten.
struct BoardOdds {
  std::int64_t numerator = 1;
  std::int64_t denominator = 1;
  bool decimal = false;  // written as a decimal (2.5), not as a fraction (5-2)

  // The odds to 1: 2.5 for 5-2.
  double ToOne() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
  bool operator==(const BoardOdds&) const = default;
};

// The least and the most odds a cell may hold: 1-20 (0.05) and 999-1.
inline constexpr std::int64_t kLeastOddsOneIn = 20;
inline constexpr std::int64_t kMostOddsToOne = 999;

// The odds cell, read from its text alone; blanks before and after are dropped, and a cell of
// blanks is an empty one (odds not known). A fraction is two whole numbers of digits with a
// hyphen or a slash between them; `even` (either case) is 1-1; a decimal is digits with at most
// one decimal mark (`decimalMark`, a point or a comma as the record has it) and at most six
// digits after it. No sign, no exponent; from 0.05 to 999 to 1.
struct OddsCell {
  bool accepted = false;
  std::optional<BoardOdds> odds;  // none when the cell is empty
};
OddsCell ParseOdds(std::string_view cell, char decimalMark = '.');

// Why a cell is refused, its examples written with the record's decimal mark:
// "not odds (like 5-2, 5/2 or 2.5)".
std::string NotOddsText(char decimalMark = '.');

// The odds as the record writes them: a fraction as numerator-denominator (5-2, 1-1 for even),
// a decimal with a point and without trailing zeros (2.5, 3). At most kOddsTextMost characters,
// written at out; the end returned.
inline constexpr std::size_t kOddsTextMost = 24;
char* WriteOddsText(char* out, const BoardOdds& odds);
std::string OddsText(const BoardOdds& odds);

}  // namespace sq
