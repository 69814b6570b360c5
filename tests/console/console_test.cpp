#include "console/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "console/layout.h"
#include "console/line_input.h"
#include "tests/support/bursts_of_keys.h"
#include "tests/support/scripted_console.h"

namespace sq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

// The screen as one text, rows run together: a report that wraps reads as written.
std::string Flat(std::string screen) {
  std::erase(screen, '\n');
  return screen;
}

TEST(Console, WidthsAndColours) {
  ScriptedConsole sc("");
  Console& c = sc.console;
  c.SetScreenMode(2);
  EXPECT_EQ(c.Model().Width(), 80);
  c.SetTextWidth(40);
  EXPECT_EQ(c.Model().Width(), 40);
  EXPECT_EQ(c.Model().Background(), 0);
  c.MoveCursor(3, 3);
  c.PutText("text");
  c.SetColor(4);
  EXPECT_EQ(c.Model().Background(), 4);
  c.SetColor(0x15, 255);  // only the low bits count; a palette up to 255 is taken
  EXPECT_EQ(c.Model().Background(), 5);
  c.SetColor(1, 1);
  EXPECT_EQ(c.Model().Cell(3, 3), 't');  // the text stays where it was
  c.SetTextWidth(40);                    // the same width changes nothing
  EXPECT_EQ(c.Model().Cell(3, 3), 't');
  EXPECT_EQ(c.Model().Background(), 1);
}

TEST(Console, APostedNoteShowsOnceOnRow24AtTheNextWait) {
  ScriptedConsole sc("ab");
  Console& c = sc.console;
  c.SetTextWidth(40);
  c.MoveCursor(5, 7);
  const std::string note = "Record not written - disk full";
  c.PostNote(note + std::string(20, '.'));
  EXPECT_EQ(sc.RowText(24), "") << "not before the wait";
  c.PollKey();
  EXPECT_EQ(sc.RowText(24), note + std::string(10, '.')) << "cut to the width";
  EXPECT_EQ(c.CursorRow(), 5);
  EXPECT_EQ(c.CursorColumn(), 7);
  EXPECT_EQ(sc.display.bells.size(), 1U);
  EXPECT_EQ(Row(sc.display.bells[0], 24), note + std::string(10, '.'));
  c.ClearScreen();
  c.PollKey();
  EXPECT_EQ(sc.RowText(24), "") << "shown once";
  EXPECT_EQ(sc.display.bells.size(), 1U);
}

// A refusal's reason covers row 24 whole while it stands, the cursor left where it was, and
// the next key taken puts the row back as it was: on the same screen only.
TEST(Console, AReasonStandsOnRow24UntilTheNextKey) {
  ScriptedConsole sc("abc");
  Console& c = sc.console;
  const std::string note = "Record not written - disk full (2 wait)";
  const std::string reason = "Post: a number from 1 to 10";
  c.MoveCursor(24, 1);
  c.PutText(note);
  c.MoveCursor(7, 24);
  c.ShowReason(reason);
  EXPECT_EQ(sc.RowText(24), reason);
  EXPECT_EQ(c.CursorRow(), 7);
  EXPECT_EQ(c.CursorColumn(), 24);
  EXPECT_EQ(c.PollKey(), "a");
  EXPECT_EQ(sc.RowText(24), note);
  EXPECT_EQ(c.CursorColumn(), 24);
  c.PollKey();
  EXPECT_EQ(sc.RowText(24), note) << "put back once";

  c.ShowReason(std::string(45, 'r'));
  EXPECT_EQ(sc.RowText(24), std::string(40, 'r')) << "cut to the width";
  c.ClearScreen();
  c.PollKey();
  EXPECT_EQ(sc.RowText(24), "") << "a screen drawn anew keeps its own row";
}

// Dropping what was typed ahead of a refusal shows the refusal and rings its bell first, even
// in a burst; a source that keeps its keys (a script) keeps them all.
TEST(Console, ARefusalDropsTheKeysTypedAheadWhereTheSourceDropsThem) {
  testing::BurstConsole typed({"abc", "d"});
  Console& c = typed.console;
  const testing::RecordingDisplay& display = typed.display;
  EXPECT_EQ(c.ReadKey().text, "a");
  c.Beep();
  EXPECT_EQ(display.bells.size(), 0u) << "keys are waiting";
  c.ShowReason("why");
  c.DropTypedAhead();
  ASSERT_EQ(display.bells.size(), 1u);
  EXPECT_EQ(Row(display.bells[0], 24), "why");
  EXPECT_EQ(typed.keys.dropped, 2u);
  EXPECT_EQ(c.ReadKey().text, "d");
  EXPECT_EQ(display.bells.size(), 1u);

  ScriptedConsole sc("ab");
  EXPECT_EQ(sc.console.ReadKey().text, "a");
  sc.console.DropTypedAhead();
  EXPECT_EQ(sc.console.ReadKey().text, "b");
}

TEST(Console, MisuseEndsRunWithLocatedReport) {
  struct Misuse {
    const char* name;
    std::function<void(Console&)> call;
  };
  const Misuse cases[] = {
      {"row 26", [](Console& c) { c.MoveCursor(26, 1); }},
      {"column 41", [](Console& c) { c.MoveCursor(1, 41); }},
      {"column 0", [](Console& c) { c.MoveCursor(1, 0); }},
      {"colour on the wide screen", [](Console& c) { c.SetScreenMode(2), c.SetColor(1); }},
      {"colour 256", [](Console& c) { c.SetColor(256); }},
      {"palette 256", [](Console& c) { c.SetColor(1, 256); }},
      {"palette -1", [](Console& c) { c.SetColor(1, -1); }},
      {"mode 7", [](Console& c) { c.SetScreenMode(7); }},
      {"width 60", [](Console& c) { c.SetTextWidth(60); }},
  };
  for (const Misuse& m : cases) {
    SCOPED_TRACE(m.name);
    ScriptedConsole sc("k");
    EXPECT_EQ(sc.Run(m.call), kExitFailed);
    EXPECT_NE(Flat(sc.display.finalScreen)
                  .find("Illegal function call in module STRDQLRY at address 1F3A:04C2"),
              std::string::npos);
  }
}

TEST(Console, FailRunReportLayout) {
  ScriptedConsole sc("zz");
  sc.Run([](Console& c) {
    c.MoveCursor(5, 1);
    c.PutText("before");
    c.FailRun("Out of paper", ReportForm::Located);
  });
  const std::string& s = sc.display.finalScreen;
  EXPECT_EQ(Row(s, 5), "before");
  // The located report wraps at the right edge as one logical line.
  EXPECT_EQ(Row(s, 6), "Out of paper in module STRDQLRY at addre");
  EXPECT_EQ(Row(s, 7), "ss 1F3A:04C2");
  EXPECT_EQ(Row(s, 8), "");
  EXPECT_EQ(Row(s, 9), "Hit any key to return to system");
  EXPECT_TRUE(sc.display.finished);
}

TEST(Console, FailRunNearTheBottomScrollsAllRows) {
  ScriptedConsole sc("k");
  sc.Run([](Console& c) {
    c.MoveCursor(1, 1);
    c.PutText("first");
    c.MoveCursor(25, 1);
    c.PutText("*");
    c.FailRun("*Break*", ReportForm::Bare);
  });
  const std::string& s = sc.display.finalScreen;
  // "*Break*" stood on row 25; the new lines that followed scrolled the whole screen.
  EXPECT_EQ(Row(s, 1), "");
  EXPECT_EQ(Row(s, 23), "**Break*");
  EXPECT_EQ(Row(s, 24), "Hit any key to return to system");
}

TEST(Console, InputPastEndOfFileIsLocatedFailure) {
  ScriptedConsole sc("a");
  std::string first;
  EXPECT_EQ(sc.Run([&](Console& c) {
    first = c.WaitKey();
    c.WaitKey();
  }),
            kExitFailed);
  EXPECT_EQ(first, "a");
  EXPECT_NE(Flat(sc.display.finalScreen).find("Input past end of file in module STRDQLRY"),
            std::string::npos);
}

// A key source that holds a fixed queue and reports an empty queue rather than an end.
class QueueKeys : public KeySource {
 public:
  std::optional<KeyEvent> Take(bool) override {
    if (keys.empty()) return std::nullopt;
    KeyEvent k = keys.front();
    keys.pop_front();
    return k;
  }
  void AwaitInput() override { ++awaits; }
  void Sleep(std::chrono::milliseconds) override {}
  void DiscardQueued() override { keys.clear(); }
  bool Interactive() const override { return false; }
  std::deque<KeyEvent> keys;
  int awaits = 0;
};

// Keys typed ahead, then perhaps one typed once the report is on the screen, then the end of
// input; every key taken is kept.
class TypedLate : public QueueKeys {
 public:
  std::optional<KeyEvent> Take(bool wait) override {
    std::optional<KeyEvent> key = QueueKeys::Take(wait);
    if (!key) key = std::exchange(late, KeyEvent::End());
    taken.push_back(*key);
    return key;
  }
  KeyEvent late = KeyEvent::End();
  std::vector<KeyEvent> taken;
};

TEST(Console, FailRunDiscardsTypeAheadAndEndsAtTheNextKeyOrTheEndOfInput) {
  for (const KeyEvent& late : {KeyEvent::Char('z'), KeyEvent::End()}) {
    TypedLate keys;
    keys.keys = {KeyEvent::Char('a'), KeyEvent::Char('b'), KeyEvent::Char('c')};
    keys.late = late;
    testing::RecordingDisplay display;
    testing::MemoryPrinter paper;
    LinePrinter printer(paper.Opener());
    Console c(display, keys, printer);
    EXPECT_EQ(
        RunToEnd(c, [](Console& console) { console.FailRun("Device fault", ReportForm::Located); }),
        kExitFailed);
    EXPECT_NE(Flat(display.finalScreen).find("Device fault in module"), std::string::npos);
    // The keys typed before the report are gone: the report takes the one after it.
    EXPECT_EQ(keys.taken, std::vector<KeyEvent>{late});
  }
}

TEST(Console, PollKeyTexts) {
  QueueKeys keys;
  testing::RecordingDisplay display;
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console c(display, keys, printer);
  EXPECT_EQ(c.PollKey(), "");  // nothing typed: at once, empty
  keys.keys = {KeyEvent::Char(13), KeyEvent::BreakKey(), KeyEvent::Scan(59), KeyEvent::Char('y')};
  EXPECT_EQ(c.PollKey(), "\r");
  EXPECT_EQ(c.PollKey(), "");  // the break key is dropped
  EXPECT_EQ(c.PollKey(), std::string("\0;", 2));
  EXPECT_EQ(c.WaitKey(), "y");
  EXPECT_EQ(keys.awaits, 0);
}

TEST(Console, WaitKeyBlocksBetweenPolls) {
  QueueKeys keys;
  testing::RecordingDisplay display;
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console c(display, keys, printer);
  keys.keys = {KeyEvent::BreakKey(), KeyEvent::BreakKey(), KeyEvent::Char('k')};
  EXPECT_EQ(c.WaitKey(), "k");
  EXPECT_EQ(keys.awaits, 2);  // one blocking wait after each empty poll, no spinning
}

TEST(Console, AwaitKeyTakesOnlyTheAcceptedKeysAndRedrawsBeforeEachPoll) {
  QueueKeys keys;
  testing::RecordingDisplay display;
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console c(display, keys, printer);
  constexpr std::string_view yesOrNo[] = {"Y", "n"};
  keys.keys = {KeyEvent::BreakKey(), KeyEvent::Char('y'), KeyEvent::Scan(59), KeyEvent::BreakKey(),
               KeyEvent::Char('n')};
  int redraws = 0;
  EXPECT_EQ(c.AwaitKey(yesOrNo, [&] { ++redraws; }), "n");
  EXPECT_EQ(redraws, 5);      // one drawing before each of the five polls
  EXPECT_EQ(keys.awaits, 2);  // a blocking wait after each poll that found nothing, no other
  EXPECT_EQ(display.checkpoints.size(), 5u);
  // Without a list any key ends the wait, a two-character one too; nothing is drawn.
  keys.keys = {KeyEvent::BreakKey(), KeyEvent::Scan(72), KeyEvent::Char('Y')};
  EXPECT_EQ(c.AwaitKey({}), std::string("\0H", 2));
  EXPECT_EQ(keys.awaits, 3);
  EXPECT_EQ(c.PollKey(), "Y");  // the key after the accepted one stays queued
}

// Keys that come as one burst, all typed before the first is handled; with loseAtEnd, the
// keyboard is lost once they are used up (a hang-up, say).
class BurstKeys : public QueueKeys {
 public:
  std::optional<KeyEvent> Take(bool wait) override {
    if (loseAtEnd && keys.empty()) lost = true;
    if (lost) return KeyEvent::End();
    return QueueKeys::Take(wait);
  }
  bool KeyWaiting() override { return !keys.empty(); }
  bool Lost() const override { return lost; }
  bool loseAtEnd = false;
  bool lost = false;
};

TEST(Console, BurstOfRefusedKeysRingsOnceAndDrawsOnce) {
  BurstKeys keys;
  testing::RecordingDisplay display;
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console c(display, keys, printer);
  c.SetTextWidth(40);
  // 300 letters pasted into an answer that takes 255: 45 refusals, each a bell on its own.
  for (int i = 0; i < 300; ++i) keys.keys.push_back(KeyEvent::Char('a'));
  keys.keys.push_back(KeyEvent::Char(13));
  EXPECT_EQ(ReadAnswerLine(c), std::string(kMaxAnswerLength, 'a'));
  EXPECT_EQ(display.bells.size(), 0u) << "the burst's bell waits for the screen to be drawn";
  c.Pause(std::chrono::milliseconds(0));  // the next wait: the burst is over
  ASSERT_EQ(display.bells.size(), 1u);
  EXPECT_LE(static_cast<int>(display.shown.size()), 2)
      << "the screen is drawn at the end of the burst, not per key";
  EXPECT_NE(display.bells[0].find(std::string(40, 'a')), std::string::npos);
  // A refusal with nothing more typed rings at once.
  c.Beep();
  EXPECT_EQ(display.bells.size(), 2u);
}

TEST(Console, LostKeyboardEndsTheRunAtOnceWithoutAReport) {
  BurstKeys keys;
  keys.loseAtEnd = true;
  keys.keys = {KeyEvent::Char('a')};
  testing::RecordingDisplay display;
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console c(display, keys, printer);
  std::string first;
  EXPECT_EQ(RunToEnd(c,
                     [&](Console& console) {
                       console.SetTextWidth(40);
                       first = console.WaitKey();
                       console.WaitKey();
                       console.PutText("never");
                     }),
            kExitFailed);
  EXPECT_EQ(first, "a");
  EXPECT_TRUE(display.finished);
  EXPECT_EQ(display.finalScreen.find("Input past end of file"), std::string::npos);
  EXPECT_EQ(display.finalScreen.find("never"), std::string::npos);
}

// A display whose output fails at its second screen.
class FailingDisplay : public testing::RecordingDisplay {
 public:
  void Checkpoint(const ScreenModel& model) override {
    RecordingDisplay::Checkpoint(model);
    lost = checkpoints.size() >= 2;
  }
  bool Lost() const override { return lost; }
  bool lost = false;
};

TEST(Console, LostDisplayEndsTheRunAtOnce) {
  testing::ScriptedKeys keys("abcd");
  FailingDisplay display;
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console c(display, keys, printer);
  int read = 0;
  EXPECT_EQ(RunToEnd(c,
                     [&](Console& console) {
                       console.SetTextWidth(40);
                       console.WaitKey();
                       ++read;
                       console.PutText("second screen");
                       console.WaitKey();  // the transcript of this screen fails
                       ++read;
                     }),
            kExitFailed);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(keys.Take(false), KeyEvent::Char('b')) << "no key read after the failure";
}

TEST(Console, DrawTextsPlacesEachText) {
  ScriptedConsole sc("");
  Console& c = sc.console;
  const PlacedText texts[] = {{3, 15, "<MAIN MENU>"}, {25, 7, "prompt", false}};
  DrawTexts(c, texts);
  EXPECT_EQ(sc.RowText(3), std::string(14, ' ') + "<MAIN MENU>");
  EXPECT_EQ(sc.RowText(25), "      prompt");
  EXPECT_EQ(c.Model().Row(), 25);  // no line end after the last text
  EXPECT_EQ(c.Model().Column(), 13);
}

TEST(Console, CheckpointOnlyWhenKeysAreRead) {
  ScriptedConsole sc("ab");
  sc.Run([](Console& c) {
    c.PutText("one");
    c.PutText("two");
    c.WaitKey();
    c.PutText("three");
    c.WaitKey();
  });
  ASSERT_GE(sc.display.checkpoints.size(), 2u);
  EXPECT_EQ(Row(sc.display.checkpoints[0], 1), "onetwo");
  EXPECT_EQ(Row(sc.display.checkpoints[1], 1), "onetwothree");
}

}  // namespace
}  // namespace sq
