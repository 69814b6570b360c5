#include "scorecard/figures.h"

#include <algorithm>
#include <cmath>

namespace sq {

namespace {

// The normal deviate of a two-sided 95 % interval.
constexpr double kDeviate = 1.96;

// The characters of UTF-8 text: its bytes but the continuation bytes.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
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
  const std::string digits = std::to_string(value);
  const std::size_t after = static_cast<std::size_t>(decimals);
  // Built by appending alone: at least one digit before the point, zeros after it as needed.
  std::string text;
  if (digits.size() <= after) {
    text.append("0.");
    text.append(after - digits.size(), '0');
    text.append(digits);
  } else {
    text.append(digits, 0, digits.size() - after);
    text.push_back('.');
    text.append(digits, digits.size() - after, after);
  }
  return text;
}

std::string Percent(std::int64_t tenths, bool withSign) {
  std::string text;
  if (withSign && tenths > 0) text.push_back('+');
  if (tenths < 0) text.push_back('-');
  text.append(WithDecimals(tenths < 0 ? -tenths : tenths, 1));
  text.push_back('%');
  return text;
}

std::string PercentOf(double fraction, bool withSign) {
  return Percent(TenthsOfPercent(fraction), withSign);
}

std::string Decimals(double value, int decimals) {
  double scale = 1;
  for (int n = 0; n < decimals; ++n) scale *= 10;
  const auto magnitude = static_cast<std::int64_t>(std::floor(std::abs(value) * scale + 0.5));
  std::string text;
  if (value < 0 && magnitude > 0) text.push_back('-');
  text.append(WithDecimals(magnitude, decimals));
  return text;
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

void TextTable::Add(std::vector<std::string> row) {
  for (std::size_t at = 0; at < widths_.size() && at < row.size(); ++at) {
    widths_[at] = std::max(widths_[at], Characters(row[at]));
  }
  rows_.push_back(std::move(row));
}

void TextTable::Widen(const TextTable& other) {
  for (std::size_t at = 0; at < widths_.size() && at < other.widths_.size(); ++at) {
    widths_[at] = std::max(widths_[at], other.widths_[at]);
  }
}

void TextTable::Write(std::string& out) const {
  for (const std::vector<std::string>& row : rows_) {
    const std::size_t start = out.size();
    for (std::size_t at = 0; at < row.size(); ++at) {
      if (at > 0) out += "  ";
      if (at >= widths_.size()) {
        out += row[at];
        continue;
      }
      const std::size_t pad = widths_[at] - Characters(row[at]);
      if (!left_[at]) out.append(pad, ' ');
      out += row[at];
      if (left_[at]) out.append(pad, ' ');
    }
    // A left-aligned last cell, or an empty mark, leaves blanks to take back.
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
}

}  // namespace sq
