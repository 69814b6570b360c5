/*
 * Plays scripted keys into ReadAnswerLine, AskNumber and AskText and checks what comes back, what
 * the screen rows then hold and how many bells rang. The key table goes through Edit, which runs
 * one answer on a fresh scripted console; the other tests build their own console, place the
 * cursor and run one question. The results are read once Run has returned. The last test uses a
 * console fed in bursts instead, because there it matters when the keys arrive.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "tests/support/bursts_of_keys.h"
#include "tests/support/scripted_console.h"

namespace sq {
namespace {

using testing::ScriptedConsole;

// These are std::string so that a table row can join them to literals with +, as in "abc" + kHome.
// Two bare literals cannot be added, which is why rows without such a key wrap their first part in
// std::string.
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kUp = "\x1b[A";
const std::string kInsert = "\x1b[2~";
const std::string kDelete = "\x1b[3~";
const std::string kCtrlLeft = "\x1b[1;5D";
const std::string kCtrlRight = "\x1b[1;5C";
const std::string kCtrlEnd = "\x1b[1;5F";
const std::string kF1 = "\x1bOP";

// Types the keys into one answer at row 10, column 1 and returns the line and the bells rung.
struct Edited {
  std::string line;
  std::size_t bells;
  std::string row10;
};

Edited Edit(const std::string& keys) {
  // Enter is added here, so the keys passed in must hold only the editing; a "\r" among them would
  // end the answer early.
  ScriptedConsole sc(keys + "\r");
  Edited result;
  sc.Run([&](Console& c) {
    c.MoveCursor(10, 1);
    result.line = ReadAnswerLine(c);
  });
  // Bells are counted over the whole run, the closing Enter included.
  result.bells = sc.display.bells.size();
  result.row10 = sc.RowText(10);
  return result;
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string line;
  std::size_t bells;
};

TEST(LineEditor, KeyTable) {
  const std::string a255(255, 'a');
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\x0ed" would be the one code 0xED, not Ctrl+N and a d. Tabs are typed as blanks:
  // after "ab" six blanks reach column eight, while after 250 characters the next multiple is 256,
  // past the limit of 255, so the whole tab is refused with one bell.
  const EditCase cases[] = {
      {"typing", "abc", "abc", 0},
      {"backspace", "abc\x08", "ab", 0},
      {"backspace at the start removes the first character", "abc" + kHome + "\x08", "bc", 0},
      {"delete under the cursor", "abc" + kLeft + kLeft + kDelete, "ac", 0},
      {"delete at the end does nothing", "abc" + kDelete, "abc", 0},
      {"right at the end types a blank", "abc" + kRight, "abc ", 0},
      {"overwrite is the default", "abc" + kHome + "X", "Xbc", 0},
      {"insert mode", "abc" + kHome + kInsert + "XY", "XYabc", 0},
      {"ctrl+r switches insert", "abc" + kHome + "\x12" + "X", "Xabc", 0},
      {"ctrl+t leaves the answer and insert mode as they are",
       "abc" + kHome + kInsert + "\x14" + "X", "Xabc", 0},
      {"left leaves insert mode", "abc" + kInsert + kLeft + "X", "abX", 0},
      {"home and end", "bc" + kHome + kInsert + "a" + kEnd + "d", "abcd", 0},
      {"ctrl+k and ctrl+n", "bc\x0b" + kInsert + "a\x0e" + "d", "abcd", 0},
      {"word left", "ab cd ef" + kCtrlLeft + "X", "ab cd Xf", 0},
      {"word left twice", "ab cd ef" + kCtrlLeft + kCtrlLeft + "X", "ab Xd ef", 0},
      {"word left with no word before goes to the start", "  ab" + kHome + kRight + kCtrlLeft + "X",
       "X ab", 0},
      {"word right", "ab cd" + kHome + kCtrlRight + "X", "ab Xd", 0},
      {"ctrl+f without a later word goes to the end", "ab-" + kHome + "\x06" + "!", "ab-!", 0},
      {"ctrl+end removes to the end", "abcdef" + kHome + kRight + kRight + kCtrlEnd, "ab", 0},
      {"ctrl+e likewise", "abcdef" + kHome + kRight + "\x05", "a", 0},
      {"esc removes everything", std::string("abc\x1b") + "d", "d", 0},
      {"ctrl+u likewise", std::string("abc\x15") + "d", "d", 0},
      {"tab to the next multiple of eight", "ab\tc", "ab      c", 0},
      {"tab from a multiple of eight types eight", "abcdefgh\t|", "abcdefgh        |", 0},
      {"up beeps and changes nothing", "ab" + kUp + "c", "abc", 1},
      {"ctrl+g and ctrl+l beep", "a\x07\x0c", "a", 2},
      {"f1 is ignored", "a" + kF1 + "b", "ab", 0},
      {"shift+tab beeps", "a\x1b[Zb", "ab", 1},
      {"control characters are typed", "a\x01\x1a", "a\x01\x1a", 0},
      {"a 256th character is refused", a255 + "b", a255, 1},
      {"a tab that would pass 255 is refused", std::string(250, 'a') + "\t", std::string(250, 'a'),
       1},
      {"overwriting at the limit is allowed", a255 + kHome + "b", std::string("b") + a255.substr(1),
       0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited e = Edit(c.keys);
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.bells, c.bells);
  }
}

TEST(LineEditor, RedrawBlanksFreedCellsButKeepsCellsNeverWritten) {
  // Home and two deletes remove a and b. Of the twenty cells with dots, four then hold "cdef", two
  // are blank and fourteen keep their dots.
  ScriptedConsole sc("abcdef" + kHome + kDelete + kDelete + "\r");
  sc.Run([](Console& c) {
    c.MoveCursor(10, 1);
    c.PutText("....................");
    c.MoveCursor(10, 1);
    ReadAnswerLine(c);
  });
  // The answer covered six dots; two cells freed at its end are blanked, the rest stay.
  EXPECT_EQ(sc.RowText(10), "cdef  ..............");
}

TEST(LineEditor, LongAnswerWrapsAndScrollsFromRow24) {
  ScriptedConsole sc(std::string(45, 'w') + "\r");
  std::string answer;
  sc.Run([&](Console& c) {
    c.MoveCursor(1, 1);
    c.PutText("top");
    c.MoveCursor(24, 30);
    c.PutText("? ");
    answer = ReadAnswerLine(c);
  });
  EXPECT_EQ(answer, std::string(45, 'w'));
  // The answer filled row 24 from column 32, went on to the next row, which scrolled the
  // region; the Enter line end scrolled it once more.
  EXPECT_EQ(sc.RowText(22), std::string(29, ' ') + "? " + std::string(9, 'w'));
  // Columns 32 to 40 of row 24 take 9 of the 45 characters, which leaves 36 for this row.
  EXPECT_EQ(sc.RowText(23), std::string(36, 'w'));
  EXPECT_EQ(sc.RowText(24), "");
}

TEST(AskNumber, RefusedAnswerAtRow22ScrollsAndAsksAgain) {
  ScriptedConsole sc("abc\r5\r");
  float value = 0;
  sc.Run([&](Console& c) {
    c.MoveCursor(23, 1);
    c.PutText("row 23");
    c.MoveCursor(22, 18);
    value = AskNumber(c, "");
  });
  EXPECT_EQ(value, 5.0f);
  // This must be an ASSERT: the test goes on to index the second checkpoint, which would be out of
  // range if the question had been asked only once.
  ASSERT_EQ(sc.display.checkpoints.size(), 2u);
  // At the second answer: row 23 untouched, "Redo from start" written on row 24 and scrolled
  // up by one with everything else, the prompt again at row 24, column 1.
  const std::string& again = sc.display.checkpoints[1];
  std::vector<std::string> rows;
  // The test is <= so that a blank last row is kept: "a\n" gives "a" and then "". When no line
  // feed is left, next becomes the size, at moves one past it and the loop ends.
  for (std::size_t at = 0; at <= again.size();) {
    std::size_t next = again.find('\n', at);
    if (next == std::string::npos) next = again.size();
    rows.push_back(again.substr(at, next - at));
    at = next + 1;
  }
  // Index 20 is screen row 21: the question stood on row 22 from column 18 and moved up one with
  // the scroll.
  EXPECT_EQ(rows[20], std::string(17, ' ') + "? abc");
  EXPECT_EQ(rows[21], "row 23");
  EXPECT_EQ(rows[22], "Redo from start");
  EXPECT_EQ(rows[23], "?");
}

TEST(AskNumber, ErrorMessagesComeBeforeRedo) {
  struct Case {
    std::string typed;
    std::string message;
  };
  // 1E39 is above the largest float, about 3.4E38. An empty message means that the refusal shows
  // "Redo from start" alone.
  const Case cases[] = {
      {"12.5%", "Type mismatch"}, {"40000%", "Type mismatch"}, {"1E39", "Overflow"}, {"1,2", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedConsole sc(c.typed + "\r7\r");
    float value = 0;
    sc.Run([&](Console& con) {
      con.MoveCursor(5, 1);
      value = AskNumber(con, "Q");
    });
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(sc.RowText(5), "Q? " + c.typed);
    EXPECT_EQ(sc.RowText(6), "");
    // The message takes a row of its own, so the redo line and the second question stand one row
    // lower when there is one.
    if (c.message.empty()) {
      EXPECT_EQ(sc.RowText(7), "Redo from start");
      EXPECT_EQ(sc.RowText(8), "Q? 7");
    } else {
      EXPECT_EQ(sc.RowText(7), c.message);
      EXPECT_EQ(sc.RowText(8), "Redo from start");
      EXPECT_EQ(sc.RowText(9), "Q? 7");
    }
    EXPECT_TRUE(sc.display.bells.empty());
  }
}

TEST(AskText, NameQuestionWithoutQuestionMark) {
  // The comma makes the first answer refused, for text as for numbers.
  ScriptedConsole sc("a,b\rBold Ruler\r");
  std::string name;
  sc.Run([&](Console& c) {
    c.MoveCursor(5, 1);
    name = AskText(c, "No.& Name >", false);
  });
  EXPECT_EQ(name, "Bold Ruler");
  EXPECT_EQ(sc.RowText(5), "No.& Name >a,b");
  EXPECT_EQ(sc.RowText(7), "Redo from start");
  EXPECT_EQ(sc.RowText(8), "No.& Name >Bold Ruler");
}

TEST(AskText, PromptEndingInLastColumnStartsAnswerOnNextRow) {
  ScriptedConsole sc("x\r");
  sc.Run([](Console& c) {
    c.MoveCursor(5, 1);
    // The 38 characters, the question mark and the blank after it fill all 40 columns, so the
    // answer has no cell left on row 5.
    AskText(c, std::string(38, 'p'));
  });
  EXPECT_EQ(sc.RowText(5), std::string(38, 'p') + "?");
  EXPECT_EQ(sc.RowText(6), "x");
}

TEST(AskText, BreakEndsTheRunAtTheEndOfTheAnswer) {
  // Home puts the cursor on the a before the break, yet *Break* must follow the d: the mark goes
  // after the whole answer, not at the cursor. The k comes after the break and must not show in
  // the answer.
  ScriptedConsole sc("abcd" + kHome + "\x03" + "k");
  EXPECT_EQ(sc.Run([](Console& c) {
    c.MoveCursor(5, 1);
    AskText(c, "Name");
  }),
            kExitFailed);
  EXPECT_EQ(sc.RowText(5), "Name? abcd*Break*");
  EXPECT_EQ(sc.RowText(6), "Hit any key to return to system");
}

TEST(AskText, QuitCharacterIsTheBreakKey) {
  ScriptedConsole sc("ab\x1c");
  // The cursor is not moved first, so the question stands on row 1.
  sc.Run([](Console& c) { AskText(c, ""); });
  EXPECT_EQ(sc.RowText(1), "? ab*Break*");
}

}  // namespace
}  // namespace sq

namespace sq {
namespace {

// "Redo from start" asks again with the keys typed after the refused answer, or, where a
// refusal drops them at a terminal, with those typed once it is shown.
TEST(AskNumber, ARefusalKeepsOrDropsTheKeysTypedAheadOfIt) {
  // The 5 arrives in the same burst as the refused x. Kept, it answers the second question;
  // dropped, the 7 of the next burst does.
  for (const TypedAhead typedAhead : {TypedAhead::Kept, TypedAhead::DroppedOnRefusal}) {
    testing::BurstConsole typed({"x\r5\r", "7\r"});
    Console& c = typed.console;
    c.MoveCursor(10, 1);
    EXPECT_EQ(AskNumber(c, "Post", true, typedAhead), typedAhead == TypedAhead::Kept ? 5 : 7);
    EXPECT_EQ(testing::Row(ScreenText(c.Model()), 12), "Redo from start");
  }
}

}  // namespace
}  // namespace sq
