/*
 * Keeps the screen as a model in memory and lets the display catch up at chosen moments, so that a
 * burst of typed keys is not redrawn key by key. Drawing calls change the model; Flush hands it to
 * the display and then rings the bell if one is due. Before a key is polled for, Checkpoint writes
 * the posted note and lets the display record the screen. Waits and key reads also look for a lost
 * display or keyboard. The run ends by exception: EndWith throws RunEnd, and RunToEnd turns that
 * into the exit status.
 */
#include "console/console.h"

#include <algorithm>
#include <utility>

namespace sq {

namespace {
constexpr const char* kInputPastEnd = "Input past end of file";
constexpr const char* kHitAnyKey = "Hit any key to return to system";
constexpr std::chrono::milliseconds kReportPause{400};
// The last row of the scrolling region, which no screen's own content fills.
constexpr int kNoteRow = 24;
}  // namespace

bool KeySource::AwaitWritable(int fd, std::chrono::milliseconds time) {
  return PlainPrinterWait().Wait(fd, time);
}

Console::Console(Display& display, KeySource& keys, LinePrinter& printer)
    : display_(display), keys_(keys), printer_(printer) {
  printer_.SetWait(printerWait_);
}

// With a key still queued nothing is drawn and a due bell stays due, so several refused keys in a
// row end in one drawing and one ring.
void Console::Show() {
  if (!keys_.KeyWaiting()) Flush();
}

void Console::Flush() {
  display_.Show(model_, mark_);
  if (bellDue_) {
    bellDue_ = false;
    display_.Bell(model_);
  }
}

void Console::Checkpoint() {
  // The note goes into the model before Show, so the display's own checkpoint already sees it.
  DrawNote();
  Show();
  display_.Checkpoint(model_);
  CheckLost();
}

void Console::CheckLost() {
  if (display_.Lost() || keys_.Lost()) EndWith(kExitFailed);
}

void Console::SetScreenMode(int mode) {
  if (mode != 2) Fail(kIllegalFunctionCall);
  model_.Reset(ScreenModel::kMaxWidth);
}

void Console::SetTextWidth(int columns) {
  if (columns != 40 && columns != 80) Fail(kIllegalFunctionCall);
  // Asking for the width already in use leaves the screen's contents alone; a real change resets
  // the model.
  if (columns != model_.Width()) model_.Reset(columns);
}

void Console::ClearScreen() {
  model_.Clear();
}

void Console::SetColor(int background) {
  if (model_.Wide() || background < 0 || background > 255) Fail(kIllegalFunctionCall);
  // Numbers up to 255 pass the check but just the low four bits count: 20 gives background 4.
  model_.SetBackground(background & 15);
}

void Console::SetColor(int background, int palette) {
  // Checked before the background is touched, so a bad palette leaves the colour as it was.
  if (palette < 0 || palette > 255) Fail(kIllegalFunctionCall);
  SetColor(background);
}

void Console::CheckCursor(int row, int column) {
  if (row < 1 || row > ScreenModel::kRows || column < 1 || column > model_.Width()) {
    Fail(kIllegalFunctionCall);
  }
}

void Console::MoveCursor(int row, int column) {
  CheckCursor(row, column);
  model_.MoveTo(row, column);
}

void Console::PutText(std::string_view text) {
  model_.PutText(text);
}

void Console::PutLine(std::string_view text) {
  model_.PutText(text);
  model_.LineEnd();
}

void Console::TabTo(int column) {
  model_.TabTo(column);
}

// A burst of refused keys rings once, when the burst is over.
void Console::Beep() {
  bellDue_ = true;
  Show();
}

void Console::PostNote(std::string text) {
  note_ = std::move(text);
}

void Console::DrawNote() {
  if (note_.empty()) return;
  note_.resize(std::min(note_.size(), static_cast<std::size_t>(model_.Width())));
  const int row = model_.Row();
  const int column = model_.Column();
  model_.MoveTo(kNoteRow, 1);
  model_.PutText(note_);  // at most to the last column: nothing scrolls
  model_.MoveTo(row, column);
  note_.clear();
  bellDue_ = true;
}

void Console::ShowReason(std::string_view text) {
  // A note still to be written goes first, to stand again once the reason goes.
  DrawNote();
  // A second reason shown before a key is taken keeps the row saved first; saving again would
  // store the earlier reason as if it were the screen's own text.
  if (!underReason_) {
    underReason_ = CoveredRow{std::string(model_.RowCodes(kNoteRow)), 0, 0};
  }
  underReason_->clears = model_.Clears();
  underReason_->scrolls = model_.Scrolls();
  const auto width = static_cast<std::size_t>(model_.Width());
  std::string row(text.substr(0, std::min(text.size(), width)));
  row.resize(width, static_cast<char>(ScreenModel::kBlank));
  const int cursorRow = model_.Row();
  const int cursorColumn = model_.Column();
  model_.MoveTo(kNoteRow, 1);
  for (const char code : row) model_.PutCode(static_cast<std::uint8_t>(code));
  model_.MoveTo(cursorRow, cursorColumn);
}

void Console::ClearReason() {
  if (!underReason_) return;
  const CoveredRow covered = std::move(*underReason_);
  // Forgotten before the test below, so a saved row that no longer fits the screen is dropped too.
  underReason_.reset();
  // A screen drawn anew, or moved, since has no reason on its row 24 any more.
  if (model_.Clears() != covered.clears || model_.Scrolls() != covered.scrolls) return;
  const int cursorRow = model_.Row();
  const int cursorColumn = model_.Column();
  model_.MoveTo(kNoteRow, 1);
  for (const char code : covered.codes) model_.PutCode(static_cast<std::uint8_t>(code));
  model_.MoveTo(cursorRow, cursorColumn);
}

void Console::DropTypedAhead() {
  if (!keys_.DropsTypedAhead()) return;
  // Show would skip the drawing while keys are queued, which is just the case here, so Flush puts
  // the refusal out before they are dropped.
  Flush();
  keys_.DiscardQueued();
  CheckLost();
}

std::optional<KeyEvent> Console::TakeKey(bool wait) {
  auto key = keys_.Take(wait);
  CheckLost();
  // Done before the end-of-input report, so the reason is off row 24 by the time FailRun writes.
  if (key) ClearReason();
  if (key && key->kind == KeyEvent::Kind::EndOfInput) FailRun(kInputPastEnd, ReportForm::Located);
  return key;
}

std::string Console::PollKey() {
  Checkpoint();
  auto key = TakeKey(false);
  // Break looks the same to the caller as no key at all.
  if (!key || key->kind == KeyEvent::Kind::Break) return {};
  return key->text;
}

std::string Console::WaitKey() {
  return AwaitKey({});
}

// A key outside the list starts the next round without blocking: with "Y" and "N" accepted, a
// queued "xY" drops the x and returns "Y" on the second poll.
std::string Console::AwaitKey(std::span<const std::string_view> accepted,
                              const std::function<void()>& redraw) {
  for (;;) {
    if (redraw) redraw();
    std::string key = PollKey();
    if (key.empty()) {
      AwaitInput();
    } else if (accepted.empty() ||
               std::find(accepted.begin(), accepted.end(), key) != accepted.end()) {
      return key;
    }
  }
}

void Console::AwaitInput() {
  Flush();
  keys_.AwaitInput();
  CheckLost();
}

void Console::Pause(std::chrono::milliseconds time) {
  Flush();
  if (keys_.Interactive()) keys_.Sleep(time);
  CheckLost();
}

bool Console::AwaitTime(std::chrono::milliseconds time) {
  Flush();
  const bool kept = keys_.AwaitWritable(-1, time);
  CheckLost();
  return kept;
}

void Console::PutChar(std::uint8_t code) {
  model_.PutCode(code);
}

void Console::LineEnd() {
  model_.LineEnd();
}

KeyEvent Console::ReadKey() {
  Show();
  // The dereference relies on a waiting Take handing back a key; a lost source or the end of input
  // has already left by exception inside TakeKey.
  return *TakeKey(true);
}

void Console::ShowCursorMark(bool on, CursorShape shape) {
  mark_ = {on, shape};
}

void Console::BeginAnswer() {
  Checkpoint();
}

void Console::EndRun() {
  EndWith(kExitNormal);
}

void Console::EndWith(int status) {
  // ended_ is set before the closing steps, so a Failure thrown during them makes FailRun leave at
  // once instead of closing twice.
  if (!ended_) {
    ended_ = true;
    mark_ = {};
    Flush();
    display_.Finish(model_);
    printer_.Close();
  }
  // Tested after the last drawing, so a write that fails there still turns a normal end into
  // status 1.
  if (display_.Lost() || keys_.Lost()) status = kExitFailed;
  throw RunEnd{status};
}

void Console::FailRun(std::string_view message, ReportForm form) {
  if (ended_) throw RunEnd{kExitFailed};
  mark_ = {};
  model_.SetTeletype(true);
  auto write = [this](std::string_view text) {
    for (char c : text) model_.PutCode(static_cast<std::uint8_t>(c));
  };
  if (form == ReportForm::Located) {
    model_.LineEnd();
    write(message);
    write(" in ");
    write("module ");
    write(kModuleName);
    write(" at address ");
    write(kFaultAddress);
    model_.LineEnd();
  } else {
    write(message);
  }
  model_.LineEnd();
  write(kHitAnyKey);
  Flush();
  CheckLost();
  if (keys_.Interactive()) keys_.Sleep(kReportPause);
  CheckLost();
  // Drops what was typed before and during the pause, so that a key typed ahead cannot dismiss the
  // report unread.
  keys_.DiscardQueued();
  display_.Checkpoint(model_);
  CheckLost();
  // Taken straight from the source, since TakeKey would answer the end of a script by calling
  // FailRun again.
  keys_.Take(true);  // any key, the end of a script included
  model_.LineEnd();
  EndWith(kExitFailed);
}

// The two try blocks are needed because FailRun itself throws RunEnd from inside the inner
// handler, where just the outer block can catch it.
int RunToEnd(Console& console, const std::function<void(Console&)>& body) {
  try {
    try {
      body(console);
      console.EndRun();
    } catch (const Failure& failure) {
      console.FailRun(failure.message, failure.form);
    }
  } catch (const RunEnd& end) {
    return end.status;
  }
  return kExitNormal;
}

}  // namespace sq
