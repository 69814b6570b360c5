#include "terminal/terminal_draw.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/write_all.h"
#include "terminal/curses_api.h"
#include "terminal/terminal_rescue.h"

namespace sq {

ScreenPlacement PlaceScreen(int rows, int columns, int width) {
  ScreenPlacement place;
  place.fits = rows >= kLeastRows && columns >= width;
  place.rowLeftOut = place.fits && rows < ScreenModel::kRows;
  place.top = place.fits && !place.rowLeftOut ? (rows - ScreenModel::kRows) / 2 : 0;
  place.left = place.fits ? (columns - width) / 2 : 0;
  return place;
}

namespace {

bool ShowsNothing(const ScreenModel& model, int row) {
  // Codes 0 and 255 draw as blanks too.
  for (const char c : model.RowCodes(row)) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code != ScreenModel::kBlank && code != 0 && code != 255) return false;
  }
  return true;
}

}  // namespace

int OmittedRow(const ScreenModel& model, int kept) {
  const auto fit = [&model](int row) {
    return row >= 1 && row <= ScreenModel::kRows && row != model.Row() && ShowsNothing(model, row);
  };
  if (fit(kept)) return kept;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (fit(row)) return row;
  }
  return model.Row() == 1 ? 2 : 1;
}

int TerminalRow(const ScreenPlacement& place, int omitted, int row) {
  return place.top + row - 1 - (omitted != 0 && row > omitted ? 1 : 0);
}

std::string TooSmallMessage(int width, int rows, int columns) {
  return "This screen needs " + std::to_string(width) + " x " + std::to_string(kLeastRows) +
         "; the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
         ".\nCtrl+C ends the program.";
}

int TerminalColour(int screenColour, int colours) {
  // The screen's colour order (black, blue, green, cyan, red, magenta, brown, white) against
  // the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
  static constexpr int kDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int colour = screenColour & 15;
  const int dark = kDark[colour & 7];
  return colour >= 8 && colours >= 16 ? dark + 8 : dark;
}

namespace {

// Greedy word wrap; a word longer than the width is left for the terminal to cut.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Each paragraph (split by line feeds) wrapped on lines of its own.
std::vector<std::string> WrapParagraphs(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    for (std::string& line : WrapWords(text.substr(start, end - start), width)) {
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }
  return lines;
}

cchar_t MakeCell(wchar_t glyph, short pair) {
  cchar_t cell{};
  const wchar_t text[2] = {glyph, L'\0'};
  ::setcchar(&cell, text, A_NORMAL, pair, nullptr);
  return cell;
}

}  // namespace

void TerminalPainter::Prepare() {
  for (int code = 0; code < 256; ++code) {
    const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    // A glyph the locale cannot show in one cell would upset the layout.
    glyphs_[code] = ::wcwidth(glyph) == 1 ? glyph : L'?';
  }
  PrepareColours();
  shapes_ = terminfo::CursorShapeStrings();
  rescue::SetOutput(outputFd_,
                    terminfo::Capability("sgr0") + (colour_ ? terminfo::Capability("op") : "") +
                        terminfo::Capability("rmcup"),
                    terminfo::Capability("cnorm"), shapes_.reset);
}

void TerminalPainter::PrepareColours() {
  if (!::has_colors() || ::start_color() == ERR) return;
  // Pair 0, which ncurses returns to after every update, is the terminal's own default: the
  // cheapest reset.
  ::use_default_colors();
  colours_ = COLORS;
  const int used = colours_ >= 16 ? 16 : 8;
  if (COLOR_PAIRS <= used) return;
  for (int colour = 0; colour < used; ++colour) {
    ::init_pair(static_cast<short>(colour + 1), COLOR_WHITE, static_cast<short>(colour));
  }
  colour_ = true;
}

void TerminalPainter::FitToWindow() {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
}

bool TerminalPainter::TooSmall() const {
  return haveShown_ && !PlaceScreen(LINES, COLS, shown_.Width()).fits;
}

void TerminalPainter::Bell() {
  ::beep();
}

void TerminalPainter::Render(const ScreenModel& model, CursorMark mark) {
  const ScreenPlacement place = PlaceScreen(LINES, COLS, model.Width());
  if (!place.fits) {
    if (!messageShown_) DrawMessage(model.Width());
    messageShown_ = true;
    needFull_ = true;  // the screen comes back whole once the window is large enough
    PlaceCursor(false, mark.shape);
  } else {
    messageShown_ = false;
    const int omitted = place.rowLeftOut ? OmittedRow(model, omitted_) : 0;
    // Another row left out moves the rows around it: all of them are drawn again.
    const bool full = needFull_ || !haveShown_ || model.Width() != shown_.Width() ||
                      model.Background() != shown_.Background() || omitted != omitted_;
    omitted_ = omitted;
    DrawCells(model, place, full);
    needFull_ = false;
    if (mark.visible) {
      const int column = std::min(model.Column(), model.Width());
      ::wmove(stdscr, TerminalRow(place, omitted_, model.Row()), place.left + column - 1);
    }
    PlaceCursor(mark.visible, mark.shape);
  }
  if (&model != &shown_) shown_ = model;
  shownMark_ = mark;
  haveShown_ = true;
  ::wnoutrefresh(stdscr);
  ::doupdate();
  SendShape(place.fits && mark.visible, mark.shape);
}

void TerminalPainter::DrawCells(const ScreenModel& model, const ScreenPlacement& place, bool full) {
  const int colour = model.Wide() ? 0 : TerminalColour(model.Background(), colours_);
  const short pair = PairFor(colour);
  if (full) {
    const cchar_t blank = MakeCell(L' ', pair);
    ::wbkgrndset(stdscr, &blank);
    ::werase(stdscr);
  }
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (row == omitted_) continue;
    const int line = TerminalRow(place, omitted_, row);
    for (int column = 1; column <= model.Width(); ++column) {
      const std::uint8_t code = model.Cell(row, column);
      if (!full && code == shown_.Cell(row, column)) continue;
      const cchar_t cell = MakeCell(glyphs_[code], pair);
      ::mvwadd_wchnstr(stdscr, line, place.left + column - 1, &cell, 1);
    }
  }
}

void TerminalPainter::DrawMessage(int width) {
  const short pair = PairFor(0);
  const cchar_t blank = MakeCell(L' ', pair);
  ::wbkgrndset(stdscr, &blank);
  ::werase(stdscr);
  const auto lines = WrapParagraphs(TooSmallMessage(width, LINES, COLS), std::max(COLS, 1));
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  ::wattr_set(stdscr, A_NORMAL, pair, nullptr);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    const int length = static_cast<int>(lines[i].size());
    ::mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - length) / 2),
                 lines[i].c_str(), std::min(length, COLS));
  }
  ::wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalPainter::PlaceCursor(bool visible, CursorShape shape) {
  ::leaveok(stdscr, visible ? FALSE : TRUE);
  const bool shapes = !shapes_.insert.empty();
  int wanted = 0;
  if (visible) wanted = shapes || shape == CursorShape::Overwrite ? 1 : 2;
  if (wanted == cursorVisibility_) return;
  if (::curs_set(wanted) == ERR && wanted == 2) ::curs_set(1);
  cursorVisibility_ = wanted;
  rescue::MarkCursorChanged();
}

void TerminalPainter::SendShape(bool visible, CursorShape shape) {
  if (!visible || shapes_.insert.empty() || sentShape_ == shape) return;
  rescue::MarkShapeChanged();
  WriteAll(outputFd_, shape == CursorShape::Insert ? shapes_.insert : shapes_.overwrite);
  sentShape_ = shape;
}

void TerminalPainter::Resized() {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
  ::clearok(curscr, TRUE);  // what the terminal shows after a resize is not known: all anew
  needFull_ = true;
  messageShown_ = false;
  if (haveShown_) Render(shown_, shownMark_);
}

void TerminalPainter::GiveBack() {
  if (sentShape_ && !shapes_.reset.empty()) WriteAll(outputFd_, shapes_.reset);
  if (cursorVisibility_ >= 0) ::curs_set(1);
}

void TerminalPainter::Resumed() {
  sentShape_.reset();
  // The terminal shows its normal cursor now, whatever curses remembers: visible first, so
  // that curses sends the visibility wanted again.
  const int visibility = ::curs_set(1);
  if (visibility == 0 || visibility == 2) ::curs_set(visibility);
  Resized();
}

}  // namespace sq
