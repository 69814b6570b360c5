#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sqbench {

// Just enough of an xterm to know which text a program shows: it keeps the characters of every
// cell (not their colours) through the control sequences that ncurses sends for
// xterm-256color: cursor moves, erasing, scroll regions, inserted and deleted lines and
// characters, repeats, the alternate screen. Answers the cursor-position query, so that a
// program that asks is not left waiting. Rows and columns count from 0.
class VtScreen {
 public:
  VtScreen(int rows, int columns);

  void Feed(std::string_view bytes);

  // The text of one row as UTF-8, trailing blanks included.
  std::string RowText(int row) const;
  bool RowContains(int row, std::string_view text) const;
  bool Contains(std::string_view text) const;
  // Every row, one per line, for reports.
  std::string Dump() const;

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  unsigned long Bells() const { return bells_; }
  // What the terminal would answer the program since the last call.
  std::string TakeReplies();

 private:
  enum class State { Ground, Escape, EscapeCharset, Csi, Osc, OscEscape };

  // A byte outside any sequence: text (UTF-8), a control, or the start of a sequence.
  void Ground(unsigned char byte);
  void Print(char32_t glyph);
  void Control(unsigned char byte);
  void EscapeFinal(unsigned char byte);
  void CsiFinal(unsigned char final);
  // The sequences by what they do; the first three say whether they knew the final byte.
  bool CsiMove(unsigned char final, int n);
  bool CsiErase(unsigned char final, int n);
  bool CsiShift(unsigned char final, int n);
  void CsiState(unsigned char final);
  void SetRegion();         // the scrolling region (DECSTBM)
  void SetModes(bool set);  // the private modes that change the screen
  // Whether the sequence starts with a private marker ('?', '>', '<', '=').
  bool Private() const;
  int Param(std::size_t index, int fallback) const;

  void LineFeed();
  void ReverseIndex();
  // Moves rows top..bottom (inclusive) up or down by n inside that range, blanking what opens.
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  void BlankCells(int row, int from, int to);  // [from, to)
  void Home(int row, int column);
  char32_t& Cell(int row, int column) { return cells_[row * columns_ + column]; }
  char32_t CellAt(int row, int column) const { return cells_[row * columns_ + column]; }

  int rows_;
  int columns_;
  std::vector<char32_t> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  int top_ = 0;
  int bottom_;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  char32_t last_ = U' ';
  unsigned long bells_ = 0;

  State state_ = State::Ground;
  std::string sequence_;  // parameters and intermediates of the CSI being read
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  std::string replies_;
};

}  // namespace sqbench
