#include "scorecard/figures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sq {

namespace {

// The normal deviate of a two-sided 95 % interval.
constexpr double kDeviate = 1.96;

// The characters of UTF-8 text: its bytes but the continuation bytes.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Room for the longest figure: a sign, the twenty digits of a 64-bit count, a point and the
// decimals, a per cent sign.
constexpr std::size_t kLongestFigure = 48;

// Writes a count with that many of its last digits after a point (none yet: a point all the
// same), and at least one digit before it, so that it ends at `end`; returns where it begins.
// 600 with 1 decimal is 60.0, 5 with 3 is 0.005.
char* DecimalsBefore(char* end, std::uint64_t value, int decimals) {
  char* at = end;
  for (int n = 0; n < decimals; ++n, value /= 10) *--at = static_cast<char>('0' + value % 10);
  *--at = '.';
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  return at;
}

}  // namespace

std::int64_t Scaled(std::int64_t numerator, std::int64_t denominator, std::int64_t scale) {
  const std::int64_t part = numerator % denominator * scale;
  std::int64_t rounded = part / denominator;
  const std::int64_t rest = part % denominator;
  if (2 * (rest < 0 ? -rest : rest) >= denominator) rounded += part < 0 ? -1 : 1;
  return numerator / denominator * scale + rounded;
}

std::int64_t TenthsOfPercent(double fraction) {
  const double tenths = std::floor(std::abs(fraction) * 1000 + 0.5);
  return static_cast<std::int64_t>(fraction < 0 ? -tenths : tenths);
}

std::string WithDecimals(std::int64_t value, int decimals) {
  char text[kLongestFigure];
  char* const end = text + sizeof text;
  return std::string(DecimalsBefore(end, static_cast<std::uint64_t>(value), decimals), end);
}

std::string Percent(std::int64_t tenths, bool withSign) {
  char text[kLongestFigure];
  char* const end = text + sizeof text;
  end[-1] = '%';
  const std::uint64_t magnitude =
      tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
  char* at = DecimalsBefore(end - 1, magnitude, 1);
  if (tenths < 0) *--at = '-';
  if (withSign && tenths > 0) *--at = '+';
  return std::string(at, end);
}

std::string PercentOf(double fraction, bool withSign) {
  return Percent(TenthsOfPercent(fraction), withSign);
}

std::string Decimals(double value, int decimals) {
  double scale = 1;
  for (int n = 0; n < decimals; ++n) scale *= 10;
  const auto magnitude = static_cast<std::int64_t>(std::floor(std::abs(value) * scale + 0.5));
  char text[kLongestFigure];
  char* const end = text + sizeof text;
  char* at = DecimalsBefore(end, static_cast<std::uint64_t>(magnitude), decimals);
  if (value < 0 && magnitude > 0) *--at = '-';
  return std::string(at, end);
}

Interval WilsonInterval(double wins, double tries) {
  const double rate = wins / tries;
  const double z2 = kDeviate * kDeviate;
  const double scale = 1 + z2 / tries;
  const double centre = (rate + z2 / (2 * tries)) / scale;
  const double half =
      kDeviate * std::sqrt(rate * (1 - rate) / tries + z2 / (4 * tries * tries)) / scale;
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string IntervalText(const Interval& interval) {
  std::string text = PercentOf(interval.low, false);
  text.back() = '-';
  return text + PercentOf(interval.high, false);
}

TextTable::TextTable(std::size_t columns, std::size_t rows)
    : widths_(columns, 0), left_(columns, false) {
  // A row's cells, a mark among them, of a dozen bytes or so each.
  cells_.reserve(rows * (columns + 1));
  text_.reserve(rows * (columns + 1) * 12);
  rowEnds_.reserve(rows);
}

void TextTable::AddCell(std::string_view text) {
  text_.append(text);
  const std::size_t characters = Characters(text);
  const std::size_t column = cells_.size() - (rowEnds_.empty() ? 0 : rowEnds_.back());
  if (column < widths_.size()) widths_[column] = std::max(widths_[column], characters);
  cells_.push_back({text_.size(), characters});
}

void TextTable::Add(std::span<const std::string_view> row) {
  for (const std::string_view cell : row) AddCell(cell);
  EndRow();
}

void TextTable::Add(std::span<const std::string> row) {
  for (const std::string& cell : row) AddCell(cell);
  EndRow();
}

void TextTable::Widen(const TextTable& other) {
  for (std::size_t at = 0; at < widths_.size() && at < other.widths_.size(); ++at) {
    widths_[at] = std::max(widths_[at], other.widths_[at]);
  }
}

void TextTable::Write(std::string& out) const {
  // Room for every row at its widest (its cells' bytes, the blanks to pad them and the two
  // between them), filled in place and cut back to what was written.
  std::size_t widest = 0;
  for (const std::size_t width : widths_) widest += width + 2;
  const std::size_t start = out.size();
  out.resize(start + text_.size() + rowEnds_.size() * (widest + 3));
  char* const begin = out.data();
  char* at = begin + start;
  const auto blanks = [&at](std::size_t count) {
    std::memset(at, ' ', count);
    at += count;
  };
  std::size_t cell = 0;
  std::size_t textAt = 0;
  for (const std::size_t rowEnd : rowEnds_) {
    char* const line = at;
    for (std::size_t column = 0; cell < rowEnd; ++cell, ++column) {
      const std::size_t bytes = cells_[cell].end - textAt;
      if (column > 0) blanks(2);
      const bool padded = column < widths_.size();
      const std::size_t pad = padded ? widths_[column] - cells_[cell].characters : 0;
      if (padded && !left_[column]) blanks(pad);
      std::memcpy(at, text_.data() + textAt, bytes);
      at += bytes;
      textAt = cells_[cell].end;
      if (padded && left_[column]) blanks(pad);
    }
    // A left-aligned last cell, or an empty mark, leaves blanks to take back.
    while (at > line && at[-1] == ' ') --at;
    *at++ = '\n';
  }
  out.resize(static_cast<std::size_t>(at - begin));
}

}  // namespace sq
