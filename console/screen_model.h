#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sq {

// The character-cell screen as the program sees it: 25 rows of 40 or 80 cells holding 8-bit
// codes, the cursor and the whole-screen background. Terminals only draw this.
// Rows and columns count from 1; the cursor column may be Width() + 1, meaning the last
// character went into the last column and the move to the next row is still pending.
class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kScrollRows = 24;  // rows 1 to 24 scroll; row 25 stands apart
  static constexpr int kMaxWidth = 80;
  static constexpr std::uint8_t kBlank = 32;

  ScreenModel();

  int Width() const { return width_; }
  bool Wide() const { return width_ == kMaxWidth; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  int Background() const { return background_; }
  std::uint8_t Cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The codes of one row, Width() of them.
  std::string_view RowCodes(int row) const;
  // Counts every scroll of the scrolling region, so that line input can follow its answer.
  unsigned long Scrolls() const { return scrolls_; }
  // Counts every clearing of the screen: each new screen starts with one.
  unsigned long Clears() const { return clears_; }

  // A fresh screen of the given width: blanks, black background, cursor home.
  void Reset(int width);
  void Clear();
  void SetBackground(int colour) { background_ = colour; }
  void MoveTo(int row, int column);

  // Text with the fit test: a text that does not fit the rest of the row starts on the next.
  void PutText(std::string_view text);
  // One character at the cursor, without the fit test.
  void PutCode(std::uint8_t code);
  void LineEnd();
  void TabTo(int column);

  // Teletype output (the fatal report) scrolls all 25 rows instead of the region.
  void SetTeletype(bool on) { teletype_ = on; }

 private:
  void ScrollUp(int lastRow);

  std::array<std::array<std::uint8_t, kMaxWidth>, kRows> cells_{};
  int width_ = kMaxWidth;
  int row_ = 1;
  int column_ = 1;
  int background_ = 0;
  bool teletype_ = false;
  unsigned long scrolls_ = 0;
  unsigned long clears_ = 0;
};

// The 25 rows as UTF-8 text in code-page glyphs, each row without its trailing blanks, joined by
// line feeds (no line feed after row 25).
std::string ScreenText(const ScreenModel& model);

}  // namespace sq
