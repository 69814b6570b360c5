#include "records/odds_cell.h"

#include <charconv>

namespace sq {

namespace {

// The most digits of each whole number in a cell, and after a decimal mark: enough for any odds
// a board shows, few enough that every sum below stays far inside 64 bits.
constexpr std::size_t kMostDigits = 6;

std::string_view WithoutBlanks(std::string_view cell) {
  // Mostly no blank at either end.
  if (cell.empty() || (cell.front() != ' ' && cell.back() != ' ')) return cell;
  const std::size_t first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// One to kMostDigits digits from `at` on, their value in `value` and `at` past them; false for
// none, or for more.
bool ReadDigits(std::string_view text, std::size_t& at, std::int64_t& value) {
  const std::size_t from = at;
  value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (at - from == kMostDigits) return false;
    value = value * 10 + (text[at] - '0');
  }
  return at > from;
}

bool IsEven(std::string_view text) {
  constexpr std::string_view kEven = "even";
  if (text.size() != kEven.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((text[at] | 0x20) != kEven[at]) return false;
  }
  return true;
}

// Digits alone (3), or two runs of digits with a hyphen or a slash between them (5-2, 5/2), or
// with the decimal mark (2.5), read in one pass; nothing for any other text.
std::optional<BoardOdds> DigitsOdds(std::string_view text, char mark) {
  std::size_t at = 0;
  std::int64_t first = 0;
  if (!ReadDigits(text, at, first)) return std::nullopt;
  if (at == text.size()) return BoardOdds{first, 1, true};
  const char between = text[at++];
  const std::size_t after = at;
  std::int64_t second = 0;
  if (!ReadDigits(text, at, second) || at != text.size()) return std::nullopt;
  if (between == '-' || between == '/') return BoardOdds{first, second, false};
  if (between != mark) return std::nullopt;
  std::int64_t scale = 1;
  for (std::size_t n = after; n < at; ++n) scale *= 10;
  return BoardOdds{first * scale + second, scale, true};
}

bool WithinBounds(const BoardOdds& odds) {
  return odds.denominator > 0 && kLeastOddsOneIn * odds.numerator >= odds.denominator &&
         odds.numerator <= kMostOddsToOne * odds.denominator;
}

}  // namespace

OddsCell ParseOdds(std::string_view cell, char decimalMark) {
  const std::string_view text = WithoutBlanks(cell);
  if (text.empty()) return {true, std::nullopt};
  const std::optional<BoardOdds> odds =
      IsEven(text) ? BoardOdds{1, 1, false} : DigitsOdds(text, decimalMark);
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
