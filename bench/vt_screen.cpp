/*
 * Keeps the text a terminal would show, by interpreting a program's output byte by byte. Feed
 * drives a state machine: plain bytes go through Ground to Print or Control, while escape
 * sequences are gathered and acted on by EscapeFinal or, for CSI, by CsiFinal in bench/vt_csi.cpp.
 * These change a shared grid of cells, the cursor, the scroll margins and a pending-wrap flag.
 * Parser state lives in members, so output may be fed in pieces cut anywhere. RowText, Contains
 * and Dump read the grid back as UTF-8.
 */
#include "bench/vt_screen.h"

#include <algorithm>
#include <cstdio>

namespace sqbench {

namespace {

// The lead byte tells the length and each following byte carries six bits: U+FFFD becomes EF BF
// BD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// bottom_ is the last row of the scroll region itself, not one past it; the region starts as the
// full height.
VtScreen::VtScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns), U' '),
      bottom_(rows - 1) {}

// Holds one character per column, trailing blanks included. Non-ASCII characters take several
// bytes, so an offset into the string need not be a column.
std::string VtScreen::RowText(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) AppendUtf8(text, CellAt(row, c));
  return text;
}

bool VtScreen::RowContains(int row, std::string_view text) const {
  return RowText(row).find(text) != std::string::npos;
}

// Rows are searched one at a time, so a text that wraps on to the next row is not found.
bool VtScreen::Contains(std::string_view text) const {
  for (int r = 0; r < rows_; ++r) {
    if (RowContains(r, text)) return true;
  }
  return false;
}

std::string VtScreen::Dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    std::string line = RowText(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Rows are numbered from 1; the extra space lines up 1 to 9 with the two-digit numbers.
    if (r < 9) out += ' ';
    out += std::to_string(r + 1) + "|";
    out += line;
    out += '\n';
  }
  return out;
}

std::string VtScreen::TakeReplies() {
  std::string out;
  // The swap leaves replies_ empty, so each reply is handed over once.
  out.swap(replies_);
  return out;
}

void VtScreen::Feed(std::string_view bytes) {
  for (const char ch : bytes) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the range
    // tests.
    const auto byte = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Ground:
        Ground(byte);
        break;
      case State::Escape:
        EscapeFinal(byte);
        break;
      case State::EscapeCharset:
        state_ = State::Ground;  // the character set chosen does not change the text kept
        break;
      case State::Csi:
        // Bytes 0x40 to 0x7E end a control sequence; those from 0x20 up to there are parameters
        // and the like, kept as text for Param to read.
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::Ground;
          CsiFinal(byte);
        } else if (byte == 0x1B) {
          // An ESC in mid-sequence abandons it and starts a new one; the old parameters are
          // cleared when the next '[' arrives.
          state_ = State::Escape;
        } else if (byte < 0x20) {
          Control(byte);  // controls inside a sequence act at once
        } else {
          sequence_.push_back(static_cast<char>(byte));
        }
        break;
      case State::Osc:
        // The text of an OSC string is dropped; only its end matters, either BEL or ESC followed
        // by a backslash.
        if (byte == 0x07) {
          state_ = State::Ground;
        } else if (byte == 0x1B) {
          state_ = State::OscEscape;
        }
        break;
      case State::OscEscape:
        state_ = byte == '\\' ? State::Ground : State::Osc;
        break;
    }
  }
}

void VtScreen::Ground(unsigned char byte) {
  // Inside a multi-byte character each continuation byte adds six bits, and the glyph is printed
  // when none is left to come. For C3 A9 the lead leaves 3, then (3 << 6) | 0x29 is U+00E9.
  if (utf8Left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_ = (utf8_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) Print(utf8_);
      return;
    }
    utf8Left_ = 0;
    Print(U'\uFFFD');  // a cut character; the byte is read afresh below
  }
  if (byte == 0x1B) {
    state_ = State::Escape;
  } else if (byte < 0x20 || byte == 0x7F) {
    Control(byte);
  } else if (byte < 0x80) {
    Print(byte);
  } else if (byte >= 0xF0) {
    utf8_ = byte & 0x07;
    utf8Left_ = 3;
  } else if (byte >= 0xE0) {
    utf8_ = byte & 0x0F;
    utf8Left_ = 2;
  } else if (byte >= 0xC0) {
    utf8_ = byte & 0x1F;
    utf8Left_ = 1;
  } else {
    Print(U'\uFFFD');
  }
}

void VtScreen::Print(char32_t glyph) {
  // Filling the last column leaves the cursor there, and the wrap waits for the next glyph. Thus
  // 80 characters followed by "\r\n" on an 80-column screen move down one row, not two, and
  // filling the bottom right corner does not scroll by itself.
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 0;
    LineFeed();
  }
  Cell(row_, column_) = glyph;
  // Remembered for CSI 'b', which repeats it.
  last_ = glyph;
  if (column_ == columns_ - 1) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void VtScreen::Control(unsigned char byte) {
  switch (byte) {
    case '\a':
      ++bells_;
      break;
    case '\b':
      if (column_ > 0) --column_;
      wrapPending_ = false;
      break;
    case '\t':
      // Tab stops stand at every eighth column: from 10 to 16, while from 75 the stop at 80 is cut
      // to 79 on an 80-column screen.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      wrapPending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      // Moves down only; the column stays until a '\r' comes.
      LineFeed();
      break;
    case '\r':
      column_ = 0;
      wrapPending_ = false;
      break;
    default:
      break;
  }
}

void VtScreen::EscapeFinal(unsigned char byte) {
  // Ground is the default; only the introducers below replace it with a state that expects more
  // bytes.
  state_ = State::Ground;
  switch (byte) {
    case '[':
      sequence_.clear();
      state_ = State::Csi;
      break;
    case ']':
      state_ = State::Osc;
      break;
    case '(':
    case ')':
    case '*':
    case '+':
      state_ = State::EscapeCharset;
      break;
    case '7':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case '8':
      Home(savedRow_, savedColumn_);
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      column_ = 0;
      LineFeed();
      break;
    case 'M':
      ReverseIndex();
      break;
    case 'c':
      std::fill(cells_.begin(), cells_.end(), U' ');
      top_ = 0;
      bottom_ = rows_ - 1;
      Home(0, 0);
      break;
    default:
      break;  // keypad modes and the like change no text
  }
}

// Reads the field at `index`, counted from 0. In "5;20" field 1 is 20; in ";20" field 0 is empty
// and gives the fallback, as does a field past the end. An explicit 0 is returned as 0, so callers
// that count from 1 raise it themselves.
int VtScreen::Param(std::size_t index, int fallback) const {
  std::size_t start = 0;
  // A private marker ('?', '>', '<', '=') stands before the first parameter.
  if (!sequence_.empty() && sequence_[0] >= '<' && sequence_[0] <= '?') start = 1;
  std::size_t field = 0;
  int value = -1;
  // Runs one step past the end, where a made-up ';' closes the last field.
  for (std::size_t i = start; i <= sequence_.size(); ++i) {
    const char c = i < sequence_.size() ? sequence_[i] : ';';
    if (c == ';' || c == ':') {
      if (field == index) return value < 0 ? fallback : value;
      ++field;
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
  }
  return fallback;
}

void VtScreen::LineFeed() {
  wrapPending_ = false;
  // Only the bottom margin scrolls, and only the region moves. Below the region the cursor steps
  // down and then stays on the last row.
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void VtScreen::ReverseIndex() {
  wrapPending_ = false;
  if (row_ == top_) {
    ScrollDown(top_, bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

void VtScreen::ScrollUp(int top, int bottom, int n) {
  // A larger count would only blank the whole range, so it is cut to its height.
  n = std::min(n, bottom - top + 1);
  // Top to bottom, so each row is read before it is overwritten; scrolling rows 0 to 24 by 1
  // copies row 1 into 0 first and blanks row 24 last.
  for (int r = top; r <= bottom; ++r) {
    for (int c = 0; c < columns_; ++c) {
      Cell(r, c) = r + n <= bottom ? CellAt(r + n, c) : U' ';
    }
  }
}

void VtScreen::ScrollDown(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Bottom to top, since the source rows lie above their targets.
  for (int r = bottom; r >= top; --r) {
    for (int c = 0; c < columns_; ++c) {
      Cell(r, c) = r - n >= top ? CellAt(r - n, c) : U' ';
    }
  }
}

// Blanks columns from `from` up to but not including `to`, cut to the row's width; the cursor
// stays where it is.
void VtScreen::BlankCells(int row, int from, int to) {
  for (int c = std::max(0, from); c < std::min(columns_, to); ++c) Cell(row, c) = U' ';
}

// Does not clamp: callers pass a position already on the screen. Any explicit move cancels a
// pending wrap, or the next glyph would jump to the following row.
void VtScreen::Home(int row, int column) {
  row_ = row;
  column_ = column;
  wrapPending_ = false;
}

}  // namespace sqbench
