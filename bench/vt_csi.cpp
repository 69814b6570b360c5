// The control sequences (ESC [ ... final) of the terminal emulator the benchmarks read the
// program's screens through.
#include <algorithm>
#include <cstdio>

#include "bench/vt_screen.h"

namespace sqbench {

// Offers the final byte to each group in turn; a group returns true when the byte is one of its
// own, and CsiState takes what is left. `n` is the first parameter as a count, where both a
// missing one and 0 mean 1. Commands for which 0 has its own meaning, such as the erase modes,
// read Param themselves.
void VtScreen::CsiFinal(unsigned char final) {
  const int n = std::max(1, Param(0, 1));
  if (CsiMove(final, n) || CsiErase(final, n) || CsiShift(final, n)) return;
  CsiState(final);
}

// The four markers '<', '=', '>' and '?' are neighbours in ASCII, so one range test covers them.
bool VtScreen::Private() const {
  return !sequence_.empty() && sequence_[0] >= '<' && sequence_[0] <= '?';
}

bool VtScreen::CsiMove(unsigned char final, int n) {
  switch (final) {
    case 'A':
      // The top margin stops the cursor only when it starts at or below it: with top_ 5, going up
      // 20 from row 10 ends on row 5, but from row 3 on row 0. 'B' mirrors this at the bottom
      // margin.
      Home(std::max(row_ >= top_ ? top_ : 0, row_ - n), column_);
      break;
    case 'B':
    case 'e':
      Home(std::min(row_ <= bottom_ ? bottom_ : rows_ - 1, row_ + n), column_);
      break;
    case 'C':
    case 'a':
      Home(row_, std::min(columns_ - 1, column_ + n));
      break;
    case 'D':
      Home(row_, std::max(0, column_ - n));
      break;
    case 'E':
      Home(std::min(rows_ - 1, row_ + n), 0);
      break;
    case 'F':
      Home(std::max(0, row_ - n), 0);
      break;
    case 'G':
    case '`':
      Home(row_, std::clamp(n - 1, 0, columns_ - 1));
      break;
    case 'd':
      Home(std::clamp(n - 1, 0, rows_ - 1), column_);
      break;
    case 'H':
    case 'f':
      // Positions arrive counted from 1 and are kept from 0, so "5;10H" goes to row 4, column 9;
      // out-of-range values land on the nearest edge.
      Home(std::clamp(std::max(1, Param(0, 1)) - 1, 0, rows_ - 1),
           std::clamp(std::max(1, Param(1, 1)) - 1, 0, columns_ - 1));
      break;
    default:
      return false;
  }
  return true;
}

bool VtScreen::CsiErase(unsigned char final, int n) {
  switch (final) {
    case 'J': {
      // BlankCells leaves out its end column, hence column_ + 1 in mode 1: the cursor's own cell
      // is blanked in modes 0 and 1 alike. Mode 3 equals mode 2, as no scrolled-off lines are
      // kept.
      const int mode = Param(0, 0);
      if (mode == 0) {
        BlankCells(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) BlankCells(r, 0, columns_);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) BlankCells(r, 0, columns_);
        BlankCells(row_, 0, column_ + 1);
      } else if (mode == 2 || mode == 3) {
        for (int r = 0; r < rows_; ++r) BlankCells(r, 0, columns_);
      }
      break;
    }
    case 'K': {
      const int mode = Param(0, 0);
      if (mode == 0) BlankCells(row_, column_, columns_);
      if (mode == 1) BlankCells(row_, 0, column_ + 1);
      if (mode == 2) BlankCells(row_, 0, columns_);
      break;
    }
    case 'X':
      BlankCells(row_, column_, std::min(columns_, column_ + n));
      wrapPending_ = false;
      break;
    default:
      return false;
  }
  return true;
}

bool VtScreen::CsiShift(unsigned char final, int n) {
  const bool priv = Private();
  switch (final) {
    case 'L':
      // The cursor's row serves as the top of the scrolled range, so rows above it stay put and
      // rows pushed past the bottom margin are lost.
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
      column_ = 0;
      wrapPending_ = false;
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
      column_ = 0;
      wrapPending_ = false;
      break;
    case 'P': {
      const int count = std::min(n, columns_ - column_);
      // Goes left to right because each cell is filled from one further right, which must not be
      // overwritten yet. At column 78 of 80 a count of 5 is cut to 2 and both cells go blank.
      for (int c = column_; c < columns_; ++c) {
        Cell(row_, c) = c + count < columns_ ? CellAt(row_, c + count) : U' ';
      }
      wrapPending_ = false;
      break;
    }
    case '@': {
      const int count = std::min(n, columns_ - column_);
      // Right to left, the reverse of 'P', since the source cells now lie to the left.
      for (int c = columns_ - 1; c >= column_; --c) {
        Cell(row_, c) = c - count >= column_ ? CellAt(row_, c - count) : U' ';
      }
      wrapPending_ = false;
      break;
    }
    case 'S':
      if (!priv) ScrollUp(top_, bottom_, n);
      break;
    case 'T':
      // With several parameters 'T' is an xterm mouse-tracking request, not a scroll.
      if (!priv && sequence_.find(';') == std::string::npos) ScrollDown(top_, bottom_, n);
      break;
    case 'b':
      // Goes through Print, so repeated glyphs wrap and scroll as typed ones do.
      for (int i = 0; i < n; ++i) Print(last_);
      break;
    default:
      return false;
  }
  return true;
}

void VtScreen::CsiState(unsigned char final) {
  const char marker = sequence_.empty() ? '\0' : sequence_[0];
  const bool priv = Private();
  switch (final) {
    case 'r':
      if (!priv) SetRegion();
      break;
    case 's':
      if (!priv) {
        // The same saved position serves ESC 7 and mode 1049, so the latest save wins.
        savedRow_ = row_;
        savedColumn_ = column_;
      }
      break;
    case 'u':
      if (!priv) Home(savedRow_, savedColumn_);
      break;
    case 'h':
    case 'l':
      if (marker == '?') SetModes(final == 'h');
      break;
    case 'n':
      if (!priv && Param(0, 0) == 6) {
        char reply[32];
        // The report counts from 1: row_ 4 and column_ 9 give "5;10". Replies pile up in replies_
        // until TakeReplies collects them.
        std::snprintf(reply, sizeof reply, "\x1b[%d;%dR", row_ + 1, column_ + 1);
        replies_ += reply;
      } else if (!priv && Param(0, 0) == 5) {
        replies_ += "\x1b[0n";
      }
      break;
    case 'c':
      if (marker == '>') {
        replies_ += "\x1b[>41;372;0c";
      } else if (!priv) {
        replies_ += "\x1b[?62;22c";
      }
      break;
    default:
      break;  // colours, modes and window operations change no text
  }
}

void VtScreen::SetRegion() {
  // Both margins are inclusive and kept from 0: "5;20r" gives 4 and 19, and a bare "r" the whole
  // screen. A region of fewer than two rows leaves the old margins in force.
  const int top = std::max(1, Param(0, 1)) - 1;
  const int bottom = std::min(rows_, std::max(1, Param(1, rows_))) - 1;
  if (top < bottom) {
    top_ = top;
    bottom_ = bottom;
  }
  Home(0, 0);
}

void VtScreen::SetModes(bool set) {
  for (std::size_t i = 0;; ++i) {
    // The fallback -1 marks the end of the list, so one sequence may carry several modes:
    // "?25;1049h" passes over 25 and blanks the screen for 1049.
    const int mode = Param(i, -1);
    if (mode < 0) break;
    if (mode == 1049 || mode == 47 || mode == 1047) {
      // Either screen starts out blank for what is measured here.
      std::fill(cells_.begin(), cells_.end(), U' ');
      if (mode == 1049 && set) {
        savedRow_ = row_;
        savedColumn_ = column_;
      }
    }
  }
}

}  // namespace sqbench
