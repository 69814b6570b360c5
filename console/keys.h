#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sq {

// A key as the program reads it: a one-character text for keys that give a character code, or
// code 0 followed by the PC keyboard scan code for the others. The break key and the end of
// scripted input are events of their own.
struct KeyEvent {
  enum class Kind { Key, Break, EndOfInput };
  Kind kind = Kind::Key;
  std::string text;

  static KeyEvent Char(std::uint8_t code) {
    return {Kind::Key, std::string(1, static_cast<char>(code))};
  }
  static KeyEvent Scan(std::uint8_t scan) {
    return {Kind::Key, std::string{'\0', static_cast<char>(scan)}};
  }
  static KeyEvent BreakKey() { return {Kind::Break, {}}; }
  static KeyEvent End() { return {Kind::EndOfInput, {}}; }
  bool operator==(const KeyEvent&) const = default;
};

// Character codes of the control keys the program tells apart.
namespace control {
// The code Ctrl gives with a key: the low five bits of the key's own (Ctrl+A and Ctrl+a are 1,
// Ctrl+[ is Esc, Ctrl+\ is 28).
constexpr std::uint8_t Ctrl(char key) {
  return static_cast<std::uint8_t>(key & 0x1F);
}
inline constexpr std::uint8_t kBackspace = Ctrl('H');
inline constexpr std::uint8_t kTab = Ctrl('I');
inline constexpr std::uint8_t kLineFeed = Ctrl('J');  // also Ctrl+Enter
inline constexpr std::uint8_t kEnter = Ctrl('M');
inline constexpr std::uint8_t kEsc = Ctrl('[');
inline constexpr std::uint8_t kDel = 127;  // what the Backspace key of most terminals sends
}  // namespace control

// PC keyboard scan codes of the keys the program tells apart.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;       // F1 to F10: 59 to 68
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1 to F10: 84 to 93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl+F1 to F10: 94 to 103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt+F1 to F10: 104 to 113
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139;
inline constexpr std::uint8_t kAltF12 = 140;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt+1 to Alt+9, Alt+0: 120 to 129
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlInsert = 146;
inline constexpr std::uint8_t kCtrlDelete = 147;
inline constexpr std::uint8_t kAltHome = 151;
inline constexpr std::uint8_t kAltUp = 152;
inline constexpr std::uint8_t kAltPageUp = 153;
inline constexpr std::uint8_t kAltLeft = 155;
inline constexpr std::uint8_t kAltRight = 157;
inline constexpr std::uint8_t kAltEnd = 159;
inline constexpr std::uint8_t kAltDown = 160;
inline constexpr std::uint8_t kAltPageDown = 161;
inline constexpr std::uint8_t kAltInsert = 162;
inline constexpr std::uint8_t kAltDelete = 163;
// Alt with a letter gives the scan code of the letter's key.
std::uint8_t AltLetter(char letter);
}  // namespace scan

// The keys that terminals send as escape sequences: the editing keys, Shift+Tab and the
// function keys F1 to F12 (F2 is F1 + 1, and so on).
enum class SequenceKey : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  BackTab,
  F1,
  F12 = F1 + 11,
};
// Function key n, 1 to 12.
constexpr SequenceKey FunctionKey(int n) {
  return static_cast<SequenceKey>(static_cast<int>(SequenceKey::F1) + n - 1);
}

// The modifiers of a key as xterm numbers them in its sequences: 1, plus 1 for Shift, 2 for Alt
// and 4 for Ctrl.
inline constexpr int kUnmodified = 1;
inline constexpr int kShifted = 2;

// The scan code of a key with the modifiers: the PC keyboard knows one modifier at a time, so
// Ctrl wins over Alt and Alt over Shift. 0 where the PC keyboard gives that form no code.
std::uint8_t ScanCodeOf(SequenceKey key, int modifiers);

// A terminal's own sequence for a key, as its description names it.
struct KeySequence {
  std::string bytes;
  SequenceKey key;
  int modifiers = kUnmodified;
};

// Turns the bytes a terminal or a script sends into keys. Both read a well-formed UTF-8
// character as one key, the code of its glyph in the code page (none when the code page lacks
// it). Terminal mode drops other bytes from 128 up and reads Alt as an escape prefix; script
// mode takes every other byte as its own code, so that a script of 8-bit codes reads as before,
// and counts CR, LF and CR LF each as one Enter. Both decode the escape sequences of
// xterm-style terminals through one table, to which a terminal's own sequences may be added;
// sequences it does not know are dropped whole.
// The break key when the terminal names none: Ctrl+\, the terminal's usual quit character.
inline constexpr std::uint8_t kDefaultBreakCode = control::Ctrl('\\');

class KeyDecoder {
 public:
  enum class Mode { Terminal, Script };

  explicit KeyDecoder(Mode mode, std::uint8_t breakCode = kDefaultBreakCode);

  // Adds a terminal's own sequences to the table. The built-in forms keep their keys: a
  // sequence the table has already is not taken again, so a key that decodes today decodes the
  // same. A sequence counts only where it starts with Esc and goes beyond Esc, Esc [ or Esc O
  // (a key that sends a character, DEL say, stays that character). Where one sequence is the
  // start of another, the decoder waits for the longer one while the bytes may still become it,
  // and takes the longest one they hold once they cannot (or once the wait is over).
  void AddSequences(const std::vector<KeySequence>& sequences);
  void SetBreakCode(std::uint8_t code) { breakCode_ = code; }

  void Feed(std::string_view bytes);
  // Moves every complete key into out. With flush, bytes still waiting for the rest of a
  // sequence (a lone Esc, say) are decoded as they stand.
  void Decode(std::deque<KeyEvent>& out, bool flush);
  // True while the bytes fed end in the start of a sequence that more bytes may complete.
  bool Pending() const { return !bytes_.empty(); }
  void Clear() { bytes_.clear(); }

 private:
  // Decodes one key from the front of the buffer; returns the bytes used, 0 when more are needed.
  std::size_t DecodeOne(std::deque<KeyEvent>& out, bool flush);
  std::size_t DecodeEscape(std::deque<KeyEvent>& out, bool flush);
  std::size_t DecodeUtf8(std::deque<KeyEvent>& out, bool flush);

  // The table of sequences, sequence to scan code: the built-in one, shared, unless a terminal
  // added sequences of its own.
  struct SequenceTable;
  struct Match;
  static const std::shared_ptr<const SequenceTable>& BuiltInTable();
  Match Longest(std::string_view bytes) const;

  std::shared_ptr<const SequenceTable> table_;
  Mode mode_;
  std::uint8_t breakCode_;
  std::string bytes_;
  bool afterCarriageReturn_ = false;
};

}  // namespace sq
