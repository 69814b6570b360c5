/*
 * Reads a typed answer with editing on the screen, and repeats a question until its answer is
 * accepted. AskNumber and AskText write the prompt, take a line from ReadAnswerLine and parse it;
 * a refusal sends them round again. Within a line, LineEditor turns each key into an Action
 * through two tables, changes its text and cursor index, and redraws from the first changed
 * character. Screen positions are derived from the recorded start of the answer, so that record
 * has to be corrected after output that may scroll.
 */
#include "console/line_input.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>

#include "console/console.h"
#include "numbers/answers.h"

namespace sq {

namespace {

constexpr const char* kRedoFromStart = "Redo from start";

// What a key does in the editor.
enum class Action {
  Type,
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  KillToEnd,
  Clear,
  ToggleInsert,
  Tab,
  Break,
  ToggleKeyLabels,
  IgnoreAndLeaveInsert,
  Ignore,
  Refuse,
};

// Keys with a character code that do something other than type themselves.
const std::map<std::uint8_t, Action>& CharacterActions() {
  using control::Ctrl;
  static const std::map<std::uint8_t, Action> table = {
      {control::kEnter, Action::Enter},
      {control::kBackspace, Action::Backspace},
      {Ctrl('K'), Action::Home},
      {Ctrl('N'), Action::End},
      {Ctrl('B'), Action::WordLeft},
      {Ctrl('F'), Action::WordRight},
      {Ctrl('E'), Action::KillToEnd},
      {control::kEsc, Action::Clear},
      {Ctrl('U'), Action::Clear},
      {Ctrl('R'), Action::ToggleInsert},
      {control::kTab, Action::Tab},
      {Ctrl('C'), Action::Break},
      {Ctrl('T'), Action::ToggleKeyLabels},
      {control::kLineFeed, Action::IgnoreAndLeaveInsert},
      {Ctrl('G'), Action::Refuse},
      {Ctrl('L'), Action::Refuse},
  };
  return table;
}

// Keys given as a scan code; any scan code not listed is ignored.
const std::map<std::uint8_t, Action>& ScanActions() {
  static const std::map<std::uint8_t, Action> table = [] {
    std::map<std::uint8_t, Action> t = {
        {scan::kDelete, Action::Delete},
        {scan::kLeft, Action::Left},
        {scan::kRight, Action::Right},
        {scan::kHome, Action::Home},
        {scan::kEnd, Action::End},
        {scan::kCtrlLeft, Action::WordLeft},
        {scan::kCtrlRight, Action::WordRight},
        {scan::kCtrlEnd, Action::KillToEnd},
        {scan::kInsert, Action::ToggleInsert},
        {scan::kUp, Action::Refuse},
        {scan::kDown, Action::Refuse},
        {scan::kPageUp, Action::Refuse},
        {scan::kPageDown, Action::Refuse},
        {scan::kCtrlHome, Action::Refuse},
        {scan::kCtrlPageUp, Action::Refuse},
        {scan::kCtrlPageDown, Action::Refuse},
        {scan::kShiftTab, Action::Refuse},
    };
    // The codes set from here on overlap neither each other nor the entries above, so the
    // assignments replace nothing. Plain F1 to F12 stay unlisted and are ignored without a beep.
    for (char letter = 'a'; letter <= 'z'; ++letter) t[scan::AltLetter(letter)] = Action::Refuse;
    for (int i = 0; i < 10; ++i) t[static_cast<std::uint8_t>(scan::kAlt1 + i)] = Action::Refuse;
    for (int i = 0; i < 10; ++i) {
      t[static_cast<std::uint8_t>(scan::kShiftF1 + i)] = Action::Refuse;
      t[static_cast<std::uint8_t>(scan::kCtrlF1 + i)] = Action::Refuse;
      t[static_cast<std::uint8_t>(scan::kAltF1 + i)] = Action::Refuse;
    }
    return t;
  }();
  return table;
}

// The length of the text picks the table: one byte is a character code, two are 0 and a scan code,
// so the last byte is the code in both cases. An event other than Break must carry text. Unlisted
// character codes are typed, control codes such as Ctrl+A (1) included.
Action ActionOf(const KeyEvent& key) {
  if (key.kind == KeyEvent::Kind::Break) return Action::Break;
  const auto code = static_cast<std::uint8_t>(key.text.back());
  const auto& table = key.text.size() == 1 ? CharacterActions() : ScanActions();
  auto it = table.find(code);
  if (it != table.end()) return it->second;
  return key.text.size() == 1 ? Action::Type : Action::Ignore;
}

// Only ASCII letters and digits count; accented letters of the code page, from 128 up, separate
// words.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool StartsWord(const std::string& line, std::size_t i) {
  return IsWordChar(line[i]) && (i == 0 || !IsWordChar(line[i - 1]));
}

// The answer line being edited and where it stands on the screen. The answer may wrap over
// several rows and scroll the region; the start row follows the scrolls.
class LineEditor {
 public:
  // The cursor may stand at width + 1 after a full line, so the line is ended first. The start and
  // the scroll count are recorded after that, since the line end may itself scroll.
  explicit LineEditor(Console& console) : console_(console) {
    if (console_.CursorColumn() > console_.Model().Width()) console_.LineEnd();
    startRow_ = console_.CursorRow();
    startColumn_ = console_.CursorColumn();
    scrolls_ = console_.Scrolls();
  }

  std::string Run() {
    for (;;) {
      // Redrawing leaves the screen cursor after the last cell written, so it is put back before
      // each key.
      PlaceCursor(cursor_);
      console_.ShowCursorMark(true, insert_ ? CursorShape::Insert : CursorShape::Overwrite);
      const KeyEvent key = console_.ReadKey();
      if (!Apply(key)) break;
    }
    console_.ShowCursorMark(false, CursorShape::Overwrite);
    PlaceCursor(cursor_);
    console_.LineEnd();
    return line_;
  }

 private:
  // Applies one key; false once Enter has ended the answer.
  bool Apply(const KeyEvent& key) {
    const Action action = ActionOf(key);
    switch (action) {
      case Action::Type:
        Type(std::string(1, key.text[0]));
        break;
      case Action::Enter:
        insert_ = false;
        return false;
      case Action::Backspace:
        Backspace();
        break;
      case Action::Delete:
        if (cursor_ < line_.size()) Erase(cursor_, 1);
        break;
      case Action::Left:
      case Action::Right:
      case Action::Home:
      case Action::End:
      case Action::WordLeft:
      case Action::WordRight:
        // Moving ends insert mode, as killing and clearing do; typing, Tab, Backspace and Delete
        // keep it.
        insert_ = false;
        Move(action);
        break;
      case Action::KillToEnd:
        insert_ = false;
        Erase(cursor_, line_.size() - cursor_);
        break;
      case Action::Clear:
        insert_ = false;
        cursor_ = 0;
        Erase(0, line_.size());
        break;
      case Action::ToggleInsert:
        insert_ = !insert_;
        break;
      case Action::Tab:
        // Tab stops count from the start of the answer, not from the screen's left edge: at index
        // 3 it types 5 blanks, at index 8 a full 8. In overwrite mode the blanks replace what is
        // there.
        Type(std::string(8 - cursor_ % 8, ' '));
        break;
      case Action::Break:
        insert_ = false;
        // The cursor goes to the end of the answer so that the break report does not start in the
        // middle of it.
        cursor_ = line_.size();
        console_.ShowCursorMark(false, CursorShape::Overwrite);
        PlaceCursor(cursor_);
        // FailRun leaves by throwing RunEnd, so control does not run on into the next case.
        console_.FailRun("*Break*", ReportForm::Bare);
      case Action::IgnoreAndLeaveInsert:
        insert_ = false;
        break;
      case Action::ToggleKeyLabels:  // a line never shown (Console::LeaveKeyLabelsOff)
      case Action::Ignore:
        break;
      case Action::Refuse:
        console_.Beep();
        break;
    }
    return true;
  }

  // Backspace takes the character before the cursor, or at the start of the line the first one.
  void Backspace() {
    if (cursor_ > 0) {
      --cursor_;
      Erase(cursor_, 1);
    } else if (!line_.empty()) {
      Erase(0, 1);
    }
  }

  // The cursor keys. Right past the end of the line types a blank there.
  void Move(Action action) {
    switch (action) {
      case Action::Left:
        if (cursor_ > 0) --cursor_;
        break;
      case Action::Right:
        if (cursor_ < line_.size()) {
          ++cursor_;
        } else {
          // Going through Type means the length limit holds here too: a full line beeps and the
          // cursor stays.
          Type(" ");
        }
        break;
      case Action::Home:
        cursor_ = 0;
        break;
      case Action::End:
        cursor_ = line_.size();
        break;
      case Action::WordLeft:
        cursor_ = WordStartBefore(cursor_);
        break;
      case Action::WordRight:
        cursor_ = WordStartAfter(cursor_);
        break;
      default:
        break;
    }
  }

  // The start of the word before the position (0 when none), and of the word after it (the end
  // of the line when none).
  std::size_t WordStartBefore(std::size_t p) const {
    while (p > 0) {
      // Stepping back before the test keeps a word's own start from being found again. In "AB CD",
      // index 4 gives 3, and index 3 gives 0.
      if (StartsWord(line_, --p)) return p;
    }
    return 0;
  }
  std::size_t WordStartAfter(std::size_t p) const {
    // The first step leaves the current word's start behind, and may reach one past the end, which
    // the min below brings back. In "AB CD", index 0 gives 3, and index 3 gives 5.
    ++p;
    while (p < line_.size() && !StartsWord(line_, p)) ++p;
    return std::min(p, line_.size());
  }

  // Types the characters at the cursor: over the ones there, or before them in insert mode.
  void Type(const std::string& chars) {
    // Overwriting replaces only characters that exist, and the rest lengthen the line: 8 blanks
    // typed at index 8 of a 10-character line replace 2 and leave 16. The limit is tested on that
    // final length before anything changes, so a Tab that does not fit is refused whole.
    const std::size_t overwritten = insert_ ? 0 : std::min(chars.size(), line_.size() - cursor_);
    if (line_.size() - overwritten + chars.size() > kMaxAnswerLength) {
      console_.Beep();
      return;
    }
    const std::size_t oldLength = line_.size();
    line_.replace(cursor_, overwritten, chars);
    const std::size_t from = cursor_;
    cursor_ += chars.size();
    Redraw(from, oldLength);
  }

  // Leaves cursor_ alone, so callers set it to a place that is still valid after the erasure.
  void Erase(std::size_t at, std::size_t count) {
    if (count == 0) return;
    const std::size_t oldLength = line_.size();
    line_.erase(at, count);
    Redraw(at, oldLength);
  }

  // Draws the answer from the first changed character to its end and blanks the cells its
  // end has freed.
  void Redraw(std::size_t from, std::size_t oldLength) {
    // Expects line_ to be changed already and oldLength to be its length before. Only the first
    // cell is placed; the others rely on PutChar advancing, with scrolls followed after each one.
    // Shrinking from 10 to 7 characters blanks cells 7 to 9.
    PlaceCursor(from);
    for (std::size_t i = from; i < line_.size(); ++i) {
      console_.PutChar(static_cast<std::uint8_t>(line_[i]));
      FollowScrolls();
    }
    for (std::size_t i = line_.size(); i < oldLength; ++i) {
      console_.PutChar(ScreenModel::kBlank);
      FollowScrolls();
    }
  }

  // Each scroll moves the answer up one row, so the start row drops by the scrolls counted since
  // the last call: after one scroll, row 20 becomes 19.
  void FollowScrolls() {
    const unsigned long now = console_.Scrolls();
    startRow_ -= static_cast<int>(now - scrolls_);
    scrolls_ = now;
  }

  // Puts the screen cursor where character i of the answer goes, scrolling the region when
  // the answer has reached past its last row.
  void PlaceCursor(std::size_t i) {
    const int width = console_.Model().Width();
    for (;;) {
      // Counts cells from column 1 of the start row. With width 80, start column 75 and i = 10,
      // this is 84: one row down, column 5.
      const long linear = static_cast<long>(startColumn_ - 1) + static_cast<long>(i);
      const int row = startRow_ + static_cast<int>(linear / width);
      const int column = static_cast<int>(linear % width) + 1;
      // An answer that starts below the scrolling region may use the rows down to the last of the
      // screen; any other must stay inside the region.
      const int lastRow =
          startRow_ > ScreenModel::kScrollRows ? ScreenModel::kRows : ScreenModel::kScrollRows;
      if (row <= lastRow) {
        console_.MoveCursor(row, column);
        return;
      }
      // A line end on the region's last row scrolls it. FollowScrolls then lowers startRow_, so
      // the next pass finds the character higher up; without that correction the loop would not
      // end.
      console_.MoveCursor(ScreenModel::kScrollRows, 1);
      console_.LineEnd();
      FollowScrolls();
    }
  }

  Console& console_;
  std::string line_;
  // Index into line_, from 0 to its length; the length itself means just after the last character.
  std::size_t cursor_ = 0;
  bool insert_ = false;
  int startRow_ = 1;
  int startColumn_ = 1;
  // The console's scroll count that startRow_ already accounts for.
  unsigned long scrolls_ = 0;
};

void WritePrompt(Console& console, std::string_view prompt, bool questionMark) {
  for (char c : prompt) console.PutChar(static_cast<std::uint8_t>(c));
  if (questionMark) {
    console.PutChar('?');
    console.PutChar(' ');
  }
}

// A null message leaves only the request to start again. Keys typed ahead are kept for the
// repeated question unless the caller asked for them to be dropped.
void Refuse(Console& console, const char* message, TypedAhead typedAhead) {
  if (message != nullptr) {
    console.LineEnd();
    console.PutText(message);
  }
  console.LineEnd();
  console.PutText(kRedoFromStart);
  console.LineEnd();
  if (typedAhead == TypedAhead::DroppedOnRefusal) console.DropTypedAhead();
}

}  // namespace

std::string ReadAnswerLine(Console& console) {
  // Comes before the editor is built, because its constructor records the cursor position as the
  // start of the answer.
  console.BeginAnswer();
  return LineEditor(console).Run();
}

// Returns only with an accepted number; the prompt is written anew after each refusal. The break
// key leaves through the exception FailRun throws.
float AskNumber(Console& console, std::string_view prompt, bool questionMark,
                TypedAhead typedAhead) {
  for (;;) {
    WritePrompt(console, prompt, questionMark);
    const NumberAnswer answer = ParseNumberAnswer(ReadAnswerLine(console));
    if (answer.accepted) return answer.value;
    Refuse(console, answer.message, typedAhead);
  }
}

std::string AskText(Console& console, std::string_view prompt, bool questionMark,
                    TypedAhead typedAhead) {
  for (;;) {
    WritePrompt(console, prompt, questionMark);
    TextAnswer answer = ParseTextAnswer(ReadAnswerLine(console));
    // The value is a member of a local, which a plain return would copy, hence the explicit move.
    if (answer.accepted) return std::move(answer.value);
    Refuse(console, nullptr, typedAhead);
  }
}

}  // namespace sq
