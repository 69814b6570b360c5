#include "console/keys.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "text/byte_classes.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace sq {

namespace scan {
std::uint8_t AltLetter(char letter) {
  // Scan codes of the letter keys, in alphabetical order.
  static constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return kLetters[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kLetters[letter - 'A'];
  return 0;
}
}  // namespace scan

namespace {

constexpr char kEscByte = static_cast<char>(control::kEsc);

// One key in its four PC forms: plain (or with Shift), with Shift where it differs, with Ctrl,
// with Alt. 0 where the PC keyboard gives the key no code in that form.
struct KeyForms {
  std::uint8_t plain, shift, ctrl, alt;
};

// The forms of the keys before F1, in the order of SequenceKey.
constexpr KeyForms kEditingForms[] = {
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},                          // Up
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},                  // Down
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},                  // Left
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},              // Right
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},                  // Home
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},                      // End
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},          // Insert
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},          // Delete
    {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},          // PageUp
    {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},  // PageDown
    {scan::kShiftTab, scan::kShiftTab, 0, 0},                                     // BackTab
};
static_assert(std::size(kEditingForms) == static_cast<std::size_t>(SequenceKey::F1));

// The forms of each key.
constexpr KeyForms FormsOf(SequenceKey key) {
  if (key < SequenceKey::F1) return kEditingForms[static_cast<std::size_t>(key)];
  const int n = static_cast<int>(key) - static_cast<int>(SequenceKey::F1) + 1;
  if (n == 11) return {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11};
  if (n == 12) return {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12};
  // F1 to F10, in the four ranges that start at F1.
  const auto step = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(scan::kF1 + step),
          static_cast<std::uint8_t>(scan::kShiftF1 + step),
          static_cast<std::uint8_t>(scan::kCtrlF1 + step),
          static_cast<std::uint8_t>(scan::kAltF1 + step)};
}

// Keys reached by CSI or SS3 sequences ending in a letter ("ESC [ A", "ESC O P", "ESC [ 1 ; 5 D").
struct LetterKey {
  char final;
  SequenceKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', SequenceKey::Up},   {'B', SequenceKey::Down}, {'C', SequenceKey::Right},
    {'D', SequenceKey::Left}, {'H', SequenceKey::Home}, {'F', SequenceKey::End},
    {'P', FunctionKey(1)},    {'Q', FunctionKey(2)},    {'R', FunctionKey(3)},
    {'S', FunctionKey(4)},
};

// Keys reached by "ESC [ n ~" with their number n.
struct TildeKey {
  int number;
  SequenceKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, SequenceKey::Home}, {2, SequenceKey::Insert}, {3, SequenceKey::Delete},
    {4, SequenceKey::End},  {5, SequenceKey::PageUp}, {6, SequenceKey::PageDown},
    {7, SequenceKey::Home}, {8, SequenceKey::End},    {11, FunctionKey(1)},
    {12, FunctionKey(2)},   {13, FunctionKey(3)},     {14, FunctionKey(4)},
    {15, FunctionKey(5)},   {17, FunctionKey(6)},     {18, FunctionKey(7)},
    {19, FunctionKey(8)},   {20, FunctionKey(9)},     {21, FunctionKey(10)},
    {23, FunctionKey(11)},  {24, FunctionKey(12)},
};

}  // namespace

std::uint8_t ScanCodeOf(SequenceKey key, int modifiers) {
  if (modifiers < kUnmodified || modifiers > 8 || key > SequenceKey::F12) return 0;
  const KeyForms forms = FormsOf(key);
  const int bits = modifiers - 1;
  if (bits & 4) return forms.ctrl;
  if (bits & 2) return forms.alt;
  if (bits & 1) return forms.shift;
  return forms.plain;
}

struct KeyDecoder::SequenceTable {
  std::map<std::string, std::uint8_t, std::less<>> codes;
  std::size_t longest = 0;  // the length of the longest sequence

  // Keeps a sequence the table has already as it is.
  void Add(std::string sequence, std::uint8_t code) {
    if (code == 0) return;
    longest = std::max(longest, sequence.size());
    codes.emplace(std::move(sequence), code);
  }
};

// The longest sequence the bytes start with (length 0: none), and whether the bytes, all of
// them, are the start of a longer one.
struct KeyDecoder::Match {
  std::size_t length = 0;
  std::uint8_t code = 0;
  bool longer = false;
};

// Every sequence of xterm-style terminals: CSI and SS3 with the letter keys, CSI with the
// numbered keys, each with xterm's modifier parameter; and Shift+Tab.
const std::shared_ptr<const KeyDecoder::SequenceTable>& KeyDecoder::BuiltInTable() {
  static const std::shared_ptr<const SequenceTable> table = [] {
    auto t = std::make_shared<SequenceTable>();
    const std::string csi{kEscByte, '['};
    const std::string ss3{kEscByte, 'O'};
    for (const auto& key : kLetterKeys) {
      t->Add(csi + key.final, ScanCodeOf(key.key, kUnmodified));
      t->Add(ss3 + key.final, ScanCodeOf(key.key, kUnmodified));
      for (int m = kShifted; m <= 8; ++m) {
        t->Add(csi + "1;" + std::to_string(m) + key.final, ScanCodeOf(key.key, m));
      }
    }
    for (const auto& key : kTildeKeys) {
      const std::string n = std::to_string(key.number);
      t->Add(csi + n + "~", ScanCodeOf(key.key, kUnmodified));
      for (int m = kShifted; m <= 8; ++m) {
        t->Add(csi + n + ";" + std::to_string(m) + "~", ScanCodeOf(key.key, m));
      }
    }
    t->Add(csi + "Z", ScanCodeOf(SequenceKey::BackTab, kUnmodified));
    return std::shared_ptr<const SequenceTable>(std::move(t));
  }();
  return table;
}

KeyDecoder::KeyDecoder(Mode mode, std::uint8_t breakCode)
    : table_(BuiltInTable()), mode_(mode), breakCode_(breakCode) {}

void KeyDecoder::AddSequences(const std::vector<KeySequence>& sequences) {
  auto table = std::make_shared<SequenceTable>(*table_);
  for (const KeySequence& sequence : sequences) {
    // The table is read at an Esc, for two bytes or more: a sequence that is a character (or Esc
    // alone) is never reached. Esc [ or Esc O alone would end every sequence of its kind there.
    const std::string& bytes = sequence.bytes;
    const bool introducerOnly = bytes.size() == 2 && (bytes[1] == '[' || bytes[1] == 'O');
    if (!introducerOnly) table->Add(bytes, ScanCodeOf(sequence.key, sequence.modifiers));
  }
  table_ = std::move(table);
}

KeyDecoder::Match KeyDecoder::Longest(std::string_view bytes) const {
  Match match;
  const auto& codes = table_->codes;
  for (std::size_t length = 2; length <= std::min(bytes.size(), table_->longest); ++length) {
    const auto it = codes.find(bytes.substr(0, length));
    if (it != codes.end()) match = {length, it->second, false};
  }
  if (bytes.size() < table_->longest) {
    const auto next = codes.upper_bound(bytes);
    match.longer = next != codes.end() && next->first.starts_with(bytes);
  }
  return match;
}

void KeyDecoder::Feed(std::string_view bytes) {
  bytes_.append(bytes);
}

void KeyDecoder::Decode(std::deque<KeyEvent>& out, bool flush) {
  std::size_t used = 0;
  while (!bytes_.empty() && (used = DecodeOne(out, flush)) > 0) bytes_.erase(0, used);
}

std::size_t KeyDecoder::DecodeOne(std::deque<KeyEvent>& out, bool flush) {
  const auto byte = static_cast<std::uint8_t>(bytes_[0]);
  const bool script = mode_ == Mode::Script;
  const bool afterCr = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (byte == control::kEsc) return DecodeEscape(out, flush);
  if (byte == breakCode_) {
    out.push_back(KeyEvent::BreakKey());
  } else if (script && byte == '\r') {
    out.push_back(KeyEvent::Char(control::kEnter));
    afterCarriageReturn_ = true;
  } else if (script && byte == '\n') {
    if (!afterCr) out.push_back(KeyEvent::Char(control::kEnter));
  } else if (IsBeyondAscii(static_cast<char>(byte))) {
    return DecodeUtf8(out, flush);
  } else if (byte == control::kDel && !script) {
    out.push_back(KeyEvent::Char(control::kBackspace));
  } else if (byte != 0) {
    out.push_back(KeyEvent::Char(byte));
  }
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::deque<KeyEvent>& out, bool flush) {
  const std::string_view b = bytes_;
  if (b.size() < 2) {
    if (!flush) return 0;
    out.push_back(KeyEvent::Char(control::kEsc));
    return 1;
  }
  // The table first: a terminal's own sequence need not follow the grammar below (the Linux
  // console's F1 is "ESC [ [ A", rxvt's Shift+Home "ESC [ 7 $").
  const Match match = Longest(b);
  if (match.longer && !flush) return 0;
  if (match.length > 0) {
    out.push_back(KeyEvent::Scan(match.code));
    return match.length;
  }
  const char introducer = b[1];
  if (introducer == '[' || introducer == 'O') {
    // CSI: parameters and intermediates, then one final byte; SS3: one final byte.
    std::size_t end = 2;
    if (introducer == '[') {
      while (end < b.size() && static_cast<unsigned char>(b[end]) >= 0x20 &&
             static_cast<unsigned char>(b[end]) <= 0x3F) {
        ++end;
      }
    }
    if (end >= b.size()) {
      if (!flush) return 0;
      out.push_back(KeyEvent::Char(control::kEsc));  // a cut sequence: Esc, then its bytes as typed
      return 1;
    }
    const auto final = static_cast<unsigned char>(b[end]);
    if (final < 0x40 || final > 0x7E) {
      out.push_back(KeyEvent::Char(control::kEsc));
      return 1;
    }
    return end + 1;  // a sequence the table does not know, dropped whole
  }
  if (mode_ == Mode::Terminal) {
    const std::uint8_t alt = introducer >= '1' && introducer <= '9'
                                 ? static_cast<std::uint8_t>(scan::kAlt1 + introducer - '1')
                             : introducer == '0' ? static_cast<std::uint8_t>(scan::kAlt1 + 9)
                                                 : scan::AltLetter(introducer);
    if (alt != 0) {
      out.push_back(KeyEvent::Scan(alt));
      return 2;
    }
  }
  out.push_back(KeyEvent::Char(control::kEsc));
  return 1;
}

std::size_t KeyDecoder::DecodeUtf8(std::deque<KeyEvent>& out, bool flush) {
  const Utf8Char read = ReadUtf8(bytes_);
  if (read.kind == Utf8Char::Kind::Incomplete && !flush) return 0;
  if (read.kind == Utf8Char::Kind::Complete) {
    if (auto code = UnicodeToCp437(read.glyph)) out.push_back(KeyEvent::Char(*code));
    return read.length;
  }
  if (mode_ == Mode::Script) {
    // Not UTF-8: the byte is a code of its own, and the bytes after it are read afresh.
    out.push_back(KeyEvent::Char(static_cast<std::uint8_t>(bytes_[0])));
    return 1;
  }
  // A broken character from a terminal is dropped, up to where the next one may start.
  return read.kind == Utf8Char::Kind::Incomplete ? bytes_.size() : read.length;
}

}  // namespace sq
