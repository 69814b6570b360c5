#include "records/odds_cell.h"

#include <charconv>

namespace sq {

namespace {

// The most digits of each whole number in a cell, and after a decimal mark: enough for any odds
// a board shows, few enough that every sum below stays far inside 64 bits.
constexpr std::size_t kMostDigits = 6;

std::string_view WithoutBlanks(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// The value of one to kMostDigits digits, or none for anything else.
std::optional<std::int64_t> Digits(std::string_view text) {
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsEven(std::string_view text) {
  constexpr std::string_view kEven = "even";
  if (text.size() != kEven.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((text[at] | 0x20) != kEven[at]) return false;
  }
  return true;
}

// A fraction written with a hyphen or a slash: 5-2, 5/2.
std::optional<BoardOdds> Fraction(std::string_view text) {
  const std::size_t bar = text.find_first_of("-/");
  if (bar == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> numerator = Digits(text.substr(0, bar));
  const std::optional<std::int64_t> denominator = Digits(text.substr(bar + 1));
  if (!numerator || !denominator) return std::nullopt;
  return BoardOdds{*numerator, *denominator, false};
}

// Digits, with at most one decimal mark and digits after it: 2.5, 3.
std::optional<BoardOdds> Decimal(std::string_view text, char mark) {
  const std::size_t at = text.find(mark);
  const std::optional<std::int64_t> whole = Digits(text.substr(0, at));
  if (!whole) return std::nullopt;
  if (at == std::string_view::npos) return BoardOdds{*whole, 1, true};
  const std::string_view after = text.substr(at + 1);
  const std::optional<std::int64_t> part = Digits(after);
  if (!part) return std::nullopt;
  std::int64_t scale = 1;
  for (std::size_t n = 0; n < after.size(); ++n) scale *= 10;
  return BoardOdds{*whole * scale + *part, scale, true};
}

bool WithinBounds(const BoardOdds& odds) {
  return odds.denominator > 0 && kLeastOddsOneIn * odds.numerator >= odds.denominator &&
         odds.numerator <= kMostOddsToOne * odds.denominator;
}

}  // namespace

OddsCell ParseOdds(std::string_view cell, char decimalMark) {
  const std::string_view text = WithoutBlanks(cell);
  if (text.empty()) return {true, std::nullopt};
  std::optional<BoardOdds> odds;
  if (IsEven(text)) {
    odds = BoardOdds{1, 1, false};
  } else if (text.find_first_of("-/") != std::string_view::npos) {
    odds = Fraction(text);
  } else {
    odds = Decimal(text, decimalMark);
  }
  if (!odds || !WithinBounds(*odds)) return {};
  return {true, odds};
}

std::string NotOddsText(char decimalMark) {
  return std::string("not odds (like 5-2, 5/2 or 2") + decimalMark + "5)";
}

char* WriteOddsText(char* out, const BoardOdds& odds) {
  char* const end = out + kOddsTextMost;
  if (!odds.decimal) {
    out = std::to_chars(out, end, odds.numerator).ptr;
    *out++ = '-';
    return std::to_chars(out, end, odds.denominator).ptr;
  }
  out = std::to_chars(out, end, odds.numerator / odds.denominator).ptr;
  std::int64_t rest = odds.numerator % odds.denominator;
  if (rest == 0) return out;
  *out++ = '.';
  // The digits after the point, one power of ten at a time, until nothing is left.
  for (std::int64_t scale = odds.denominator / 10; rest != 0 && scale > 0; scale /= 10) {
    *out++ = static_cast<char>('0' + rest / scale);
    rest %= scale;
  }
  return out;
}

std::string OddsText(const BoardOdds& odds) {
  char text[kOddsTextMost];
  return std::string(text, WriteOddsText(text, odds));
}

}  // namespace sq
