#include "terminal/terminal_draw.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_rescue.h"
#include "text/cp437.h"
#include "text/utf8.h"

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

// The window's size as the terminal reports it: false, with errno, when the terminal does not
// answer; rows and columns 0 when it answers without knowing.
bool ReadWindowSize(int fd, int& rows, int& columns) {
  winsize size{};
  int result = ::ioctl(fd, TIOCGWINSZ, &size);
  while (result != 0 && errno == EINTR) result = ::ioctl(fd, TIOCGWINSZ, &size);
  if (result != 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

// A size from the environment, as curses programs take LINES and COLUMNS; 0 when unset or no
// positive number.
int SizeFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// Unchanged cells between two changed ones that are written again rather than moved over: a
// cursor address costs about as much.
constexpr int kShortGap = 4;

}  // namespace

void TerminalPainter::Prepare(terminfo::Capabilities capabilities) {
  caps_ = std::move(capabilities);
  for (int code = 0; code < 256; ++code) {
    glyphs_[code].clear();
    AppendUtf8(glyphs_[code], Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
}

bool TerminalPainter::FitToWindow() {
  int rows = 0;
  int columns = 0;
  if (!ReadWindowSize(out_.Fd(), rows, columns)) return false;
  // A terminal that does not know its size: what the environment or the type says.
  if (rows <= 0 || columns <= 0) {
    rows = SizeFromEnvironment("LINES");
    columns = SizeFromEnvironment("COLUMNS");
    if (rows == 0) rows = caps_.typeRows > 0 ? caps_.typeRows : 24;
    if (columns == 0) columns = caps_.typeColumns > 0 ? caps_.typeColumns : 80;
  }
  rows_ = rows;
  columns_ = columns;
  return true;
}

void TerminalPainter::Enter() {
  if (!rescueTold_) {
    std::string leave = caps_.plain + caps_.defaultColours;
    // Without a full-screen mode of its own the terminal is left cleared.
    leave += caps_.leaveScreen.empty() ? caps_.clear : caps_.leaveScreen;
    rescue::SetOutput(out_.Fd(), leave, caps_.normalCursor, caps_.shapes.reset);
    rescueTold_ = true;
  }
  out_.Add(caps_.enterScreen);
}

bool TerminalPainter::TooSmall() const {
  return haveShown_ && !PlaceScreen(rows_, columns_, shown_.Width()).fits;
}

void TerminalPainter::Bell() {
  out_.Add(caps_.ringBell);
  out_.Flush();
}

void TerminalPainter::MoveTo(int line, int column) {
  out_.Add(terminfo::Format(caps_.moveFormat, line, column));
}

// Text is white; the background one of the palette's entries.
void TerminalPainter::UseColour(int colour) {
  if (caps_.colours == 0 || sentColour_ == colour) return;
  out_.Add(caps_.whiteText);
  out_.Add(caps_.backgrounds[colour]);
  sentColour_ = colour;
}

void TerminalPainter::ClearWindow(int colour) {
  UseColour(colour);
  if (!caps_.clear.empty() && (caps_.colours == 0 || caps_.clearsInBackground)) {
    out_.Add(caps_.clear);
    return;
  }
  // A clear would leave the terminal's own background: every cell is written blank instead.
  const std::string blanks(static_cast<std::size_t>(columns_), ' ');
  for (int line = 0; line < rows_; ++line) {
    MoveTo(line, 0);
    const bool last = line == rows_ - 1 && caps_.lastCellScrolls;
    out_.Add(std::string_view(blanks).substr(last ? 1 : 0));
  }
}

void TerminalPainter::Render(const ScreenModel& model, CursorMark mark) {
  const ScreenPlacement place = PlaceScreen(rows_, columns_, model.Width());
  if (!place.fits) {
    if (!messageShown_) DrawMessage(model.Width());
    messageShown_ = true;
    needFull_ = true;  // the screen comes back whole once the window is large enough
    PlaceCursor(false, mark.shape);
  } else {
    messageShown_ = false;
    // The row left out is kept while one screen is in use; a new screen chooses its own.
    const bool sameScreen = haveShown_ && model.Clears() == shown_.Clears();
    const int omitted = place.rowLeftOut ? OmittedRow(model, sameScreen ? omitted_ : 0) : 0;
    const bool full = needFull_ || !haveShown_ || model.Width() != shown_.Width() ||
                      model.Background() != shown_.Background();
    omitted_ = omitted;
    DrawCells(model, place, full);
    needFull_ = false;
    if (mark.visible) {
      const int column = std::min(model.Column(), model.Width());
      MoveTo(TerminalRow(place, omitted_, model.Row()), place.left + column - 1);
    }
    PlaceCursor(mark.visible, mark.shape);
    SendShape(mark.visible, mark.shape);
  }
  if (&model != &shown_) shown_ = model;
  shownMark_ = mark;
  haveShown_ = true;
  out_.Flush();
}

void TerminalPainter::DrawCells(const ScreenModel& model, const ScreenPlacement& place, bool full) {
  const int colour = model.Wide() ? 0 : TerminalColour(model.Background(), caps_.colours);
  const auto width = static_cast<std::size_t>(model.Width());
  if (full) {
    ClearWindow(colour);
    lines_.assign(static_cast<std::size_t>(rows_), std::string(width, ' '));
  }
  UseColour(colour);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (row == omitted_) continue;
    const int line = TerminalRow(place, omitted_, row);
    // What the terminal line shows against what it is to show: rows that moved when another row
    // was left out are compared where they now go.
    std::string& shown = lines_[static_cast<std::size_t>(line)];
    const std::string_view codes = model.RowCodes(row);
    const auto changed = [&](int column) {
      const auto at = static_cast<std::size_t>(column - 1);
      return glyphs_[static_cast<std::uint8_t>(codes[at])] !=
             glyphs_[static_cast<std::uint8_t>(shown[at])];
    };
    // Runs of changed cells, short gaps between them written along.
    int column = 1;
    while (column <= model.Width()) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      int end = column;
      for (int next = column + 1; next <= model.Width() && next - end <= kShortGap; ++next) {
        if (changed(next)) end = next;
      }
      DrawRun(codes, line, place.left, column, end);
      column = end + 1;
    }
    shown.assign(codes);
  }
}

void TerminalPainter::DrawRun(std::string_view codes, int line, int left, int from, int to) {
  MoveTo(line, left + from - 1);
  for (int column = from; column <= to; ++column) {
    // The bottom right cell of a terminal that scrolls when it is written stays as it is.
    if (caps_.lastCellScrolls && line == rows_ - 1 && left + column == columns_) break;
    out_.Add(glyphs_[static_cast<std::uint8_t>(codes[static_cast<std::size_t>(column - 1)])]);
  }
}

void TerminalPainter::DrawMessage(int width) {
  ClearWindow(0);
  const auto lines = WrapParagraphs(TooSmallMessage(width, rows_, columns_), std::max(columns_, 1));
  const int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows_; ++i) {
    const int length = std::min(static_cast<int>(lines[i].size()), columns_);
    MoveTo(top + static_cast<int>(i), std::max(0, (columns_ - length) / 2));
    out_.Add(std::string_view(lines[i]).substr(0, static_cast<std::size_t>(length)));
  }
}

void TerminalPainter::PlaceCursor(bool visible, CursorShape shape) {
  using enum CursorVisibility;
  const bool shapes = !caps_.shapes.insert.empty();
  CursorVisibility wanted = Hidden;
  // Without shapes of its own, insert mode shows the more visible cursor where there is one.
  if (visible) wanted = shapes || shape == CursorShape::Overwrite ? Normal : MoreVisible;
  if (wanted == MoreVisible && caps_.visibleCursor.empty()) wanted = Normal;
  if (wanted == sentVisibility_) return;
  const std::string& text = wanted == Hidden   ? caps_.hideCursor
                            : wanted == Normal ? caps_.normalCursor
                                               : caps_.visibleCursor;
  out_.Add(text);
  sentVisibility_ = wanted;
  rescue::MarkCursorChanged();
}

void TerminalPainter::SendShape(bool visible, CursorShape shape) {
  if (!visible || caps_.shapes.insert.empty() || sentShape_ == shape) return;
  rescue::MarkShapeChanged();
  out_.Add(shape == CursorShape::Insert ? caps_.shapes.insert : caps_.shapes.overwrite);
  sentShape_ = shape;
}

void TerminalPainter::Resized() {
  // A terminal that cannot tell its size now keeps the one it had; a write will tell whether it
  // is still there.
  FitToWindow();
  needFull_ = true;
  messageShown_ = false;
  if (haveShown_) Render(shown_, shownMark_);
}

void TerminalPainter::Resumed() {
  sentShape_.reset();
  sentColour_.reset();
  sentVisibility_.reset();
  Enter();
  Resized();
}

}  // namespace sq
