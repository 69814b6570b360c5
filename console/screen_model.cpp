/*
 * Holds the cell grid and cursor that a display reads. PutText applies the fit test once, then
 * feeds PutCode, which may leave the cursor one past the last column. LineEnd settles that pending
 * move, scrolling when the rows run out.
 */
#include "console/screen_model.h"

#include "console/line_fit.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace sq {

ScreenModel::ScreenModel() {
  Reset(kMaxWidth);
}

std::string_view ScreenModel::RowCodes(int row) const {
  const auto& line = cells_[row - 1];
  return {reinterpret_cast<const char*>(line.data()), static_cast<std::size_t>(width_)};
}

void ScreenModel::Reset(int width) {
  width_ = width;
  background_ = 0;
  Clear();
}

void ScreenModel::Clear() {
  for (auto& line : cells_) line.fill(kBlank);
  row_ = 1;
  column_ = 1;
  ++clears_;
}

void ScreenModel::MoveTo(int row, int column) {
  row_ = row;
  column_ = column;
}

void ScreenModel::PutText(std::string_view text) {
  if (StartsOnNextLine(text.size(), column_, width_)) LineEnd();
  for (char c : text) PutCode(static_cast<std::uint8_t>(c));
}

void ScreenModel::PutCode(std::uint8_t code) {
  // At width 40 the fortieth code leaves column_ at 41, and the wrap waits for another code, so
  // filling the bottom row does not scroll by itself.
  if (column_ > width_) LineEnd();
  cells_[row_ - 1][column_ - 1] = code;
  ++column_;
}

void ScreenModel::ScrollUp(int lastRow) {
  for (int r = 1; r < lastRow; ++r) cells_[r - 1] = cells_[r];
  cells_[lastRow - 1].fill(kBlank);
  ++scrolls_;
}

void ScreenModel::LineEnd() {
  if (teletype_) {
    if (row_ == kRows) {
      ScrollUp(kRows);
    } else {
      ++row_;
    }
    column_ = 1;
    return;
  }
  // A cursor on row 25 also scrolls rows 1 to 24 and lands on row 24; row 25 keeps its codes.
  if (row_ >= kScrollRows) {
    ScrollUp(kScrollRows);
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  column_ = 1;
}

void ScreenModel::TabTo(int column) {
  const TabMove move = TabMoveTo(column, column_, width_);
  if (move.lineEnd) LineEnd();
  for (int i = 0; i < move.blanks; ++i) PutCode(kBlank);
}

std::string ScreenText(const ScreenModel& model) {
  std::string out;
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    std::string_view codes = model.RowCodes(r);
    // The explicit length 2 keeps the NUL in the set, so trailing zero codes are trimmed like
    // blanks.
    std::size_t used = codes.find_last_not_of(std::string_view(" \0", 2));
    used = used == std::string_view::npos ? 0 : used + 1;
    for (std::size_t i = 0; i < used; ++i) {
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(codes[i])));
    }
    if (r < ScreenModel::kRows) out += '\n';
  }
  return out;
}

}  // namespace sq
