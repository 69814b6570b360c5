#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/line_printer.h"
#include "console/screen_model.h"
#include "run/run_end.h"

namespace sq {

enum class CursorShape { Insert, Overwrite };

struct CursorMark {
  bool visible = false;
  CursorShape shape = CursorShape::Overwrite;
  bool operator==(const CursorMark&) const = default;
};

// What draws the screen model: a real terminal, a transcript, or a test's recorder.
class Display {
 public:
  virtual ~Display() = default;
  // Brings what is shown up to date with the model.
  virtual void Show(const ScreenModel& model, CursorMark mark) = 0;
  virtual void Bell(const ScreenModel& model) = 0;
  // The program is about to read a key or an answer: a transcript writes the screen here.
  virtual void Checkpoint(const ScreenModel& /*model*/) {}
  // The run is over; the model is the last screen, before it is cleared.
  virtual void Finish(const ScreenModel& /*model*/) {}
  // Whether what is shown can no longer reach its reader (a write failed): the run ends at
  // once, with status 1.
  virtual bool Lost() const { return false; }
};

// Where keys come from: the terminal, a script on standard input, or a test's bytes.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The oldest queued key; when none is queued, an empty optional, or with wait, the next key.
  // A script that has run out gives the end-of-input event.
  virtual std::optional<KeyEvent> Take(bool wait) = 0;
  // Blocks until a key may be ready (or the input has ended); keys stay queued.
  virtual void AwaitInput() = 0;
  // Lets the time pass while queuing what is typed.
  virtual void Sleep(std::chrono::milliseconds time) = 0;
  virtual void DiscardQueued() = 0;
  // Whether a person is typing: pauses take time only then.
  virtual bool Interactive() const = 0;
  // Whether the keys typed ahead of a refused answer are to be dropped once the refusal is shown
  // (DiscardQueued): someone typing from the racing form without looking up would otherwise
  // have them answer the questions after the refused one. A script keeps them: it is written
  // knowing its refusals.
  virtual bool DropsTypedAhead() const { return false; }
  // Waits until fd can be written to (fd < 0: only the time passes), at most `time`, keys typed
  // meanwhile queued. False when the user gives the wait up with the break key. Without a person
  // at the keys there is nobody to give up: poll alone.
  virtual bool AwaitWritable(int fd, std::chrono::milliseconds time);
  // Whether a key can be taken without waiting, as part of a burst (a paste, keys typed
  // ahead): the screen and the bell then wait for the end of the burst. False where the
  // source cannot tell.
  virtual bool KeyWaiting() { return false; }
  // Whether the keys can no longer come (the terminal hung up, or the input failed), or the
  // user asked to end at once: the run ends, with status 1, without a report.
  virtual bool Lost() const { return false; }
};

// The screen, keyboard and printer services the whole program is written against. One
// instance for the run; every operation's effect is shown before the next key is read.
class Console {
 public:
  static constexpr const char* kModuleName = "STRDQLRY";
  static constexpr const char* kFaultAddress = "1F3A:04C2";

  // The console draws on the display, takes its keys from the source and prints on the printer,
  // which waits through the key source while it is busy. All three outlive the console.
  Console(Display& display, KeySource& keys, LinePrinter& printer);

  const ScreenModel& Model() const { return model_; }

  // Leaves the key-label line off, as the run starts with it: this console never shows that line
  // (Ctrl+T, which would switch it, changes nothing either), so nothing changes on the screen and
  // row 25 stays open to MoveCursor. The first step of every run, which keeps it so.
  void LeaveKeyLabelsOff() {}
  // The wide screen (mode 2), the only mode offered.
  void SetScreenMode(int mode);
  void SetTextWidth(int columns);
  void ClearScreen();
  void SetColor(int background);
  // The palette is checked as the background is, and kept nowhere: it would choose the text's
  // colour, and text is always white, as under palette 1, the one every screen selects.
  void SetColor(int background, int palette);
  void MoveCursor(int row, int column);
  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  void TabTo(int column);
  void Beep();
  // A note outside the screens' own content ("Record not written - disk full"), shown once: at
  // the next wait for a key or an answer it is written on row 24 of whatever screen is up, with
  // a beep, and the cursor stays where it was. Cut to the screen's width.
  void PostNote(std::string text);
  // Why an answer was refused, on row 24 at once, over the whole row, until the next key is
  // taken: the row is then as it was. Cut to the screen's width; the cursor stays where it was.
  void ShowReason(std::string_view text);
  // An answer has been refused: the refusal is shown with its bell and, where the key source
  // drops what was typed ahead of a refusal (KeySource::DropsTypedAhead), the keys that had
  // come by then are dropped.
  void DropTypedAhead();

  // The oldest queued key as text (0, 1 or 2 characters); never waits. The break key is dropped.
  std::string PollKey();
  // Polls until a key arrives, blocking on the input between polls.
  std::string WaitKey();
  // Every wait for a single key: polls until one of the accepted keys arrives (any key when
  // none are listed) and returns it; other keys are dropped. A screen that draws its question
  // again at every poll passes the drawing as redraw. Blocks on the input after each poll that
  // finds no key, never spins.
  std::string AwaitKey(std::span<const std::string_view> accepted,
                       const std::function<void()>& redraw = {});
  // A pause that takes time only when a person is at the keyboard; keys stay queued.
  void Pause(std::chrono::milliseconds time);
  // Lets the time pass in scripted use too, while something outside is waited for (another
  // program's lock), keys typed meanwhile queued. False when the break key gives the wait up.
  bool AwaitTime(std::chrono::milliseconds time);

  LinePrinter& PrinterChannel() { return printer_; }

  [[noreturn]] void EndRun();
  [[noreturn]] void FailRun(std::string_view message, ReportForm form);

  // Services for line input.
  int CursorRow() const { return model_.Row(); }
  int CursorColumn() const { return model_.Column(); }
  void PutChar(std::uint8_t code);
  void LineEnd();
  // Waits for the next key; the break key comes back as a key of its own.
  KeyEvent ReadKey();
  void ShowCursorMark(bool on, CursorShape shape);
  // An answer is about to be typed.
  void BeginAnswer();
  unsigned long Scrolls() const { return model_.Scrolls(); }

 private:
  // Brings the display up to date, unless more keys of a burst are waiting to be handled.
  void Show();
  // Writes the posted note, if any, and rings for it.
  void DrawNote();
  // A key has been taken: the row under a refusal's reason is put back as it was.
  void ClearReason();
  // Brings the display up to date and rings the bell that is due, once.
  void Flush();
  void Checkpoint();
  // Ends the run at once when the display or the keyboard is lost.
  void CheckLost();
  // Gives the screen and the printer back and ends the run with the status.
  [[noreturn]] void EndWith(int status);
  void CheckCursor(int row, int column);
  // Blocks until a key may be ready.
  void AwaitInput();
  // Ends the run when the script has run out; otherwise the key (or nothing).
  std::optional<KeyEvent> TakeKey(bool wait);

  // The printer's waits, through the key source.
  class KeyedPrinterWait final : public PrinterWait {
   public:
    explicit KeyedPrinterWait(KeySource& keys) : keys_(keys) {}
    bool Wait(int fd, std::chrono::milliseconds time) override {
      return keys_.AwaitWritable(fd, time);
    }

   private:
    KeySource& keys_;
  };

  Display& display_;
  KeySource& keys_;
  KeyedPrinterWait printerWait_{keys_};
  LinePrinter& printer_;
  ScreenModel model_;
  CursorMark mark_;
  bool bellDue_ = false;
  bool ended_ = false;
  std::string note_;
  // The row a refusal's reason was written over, and the screen it was written on (its count
  // of clearings and scrolls), while the reason stands.
  struct CoveredRow {
    std::string codes;
    unsigned long clears = 0;
    unsigned long scrolls = 0;
  };
  std::optional<CoveredRow> underReason_;
};

// Runs the program's body on the console to the end of the run: a Failure thrown anywhere is
// reported through FailRun, and the end of the run, normal or not, comes back here. Returns the
// exit status.
int RunToEnd(Console& console, const std::function<void(Console&)>& body);

}  // namespace sq
