#include "console/keys.h"

#include <map>
#include <optional>

#include "console/cp437.h"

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

constexpr char kEsc = 27;

// One key in its four PC forms: plain (or with Shift), with Shift where it differs, with Ctrl,
// with Alt. 0 where the PC keyboard gives the key no code in that form.
struct KeyForms {
  std::uint8_t plain, shift, ctrl, alt;
};

// Keys reached by CSI or SS3 sequences ending in a letter ("ESC [ A", "ESC O P", "ESC [ 1 ; 5 D").
struct LetterKey {
  char final;
  KeyForms forms;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', {scan::kUp, scan::kUp, 141, 152}},
    {'B', {scan::kDown, scan::kDown, 145, 160}},
    {'C', {scan::kRight, scan::kRight, scan::kCtrlRight, 157}},
    {'D', {scan::kLeft, scan::kLeft, scan::kCtrlLeft, 155}},
    {'H', {scan::kHome, scan::kHome, scan::kCtrlHome, 151}},
    {'F', {scan::kEnd, scan::kEnd, scan::kCtrlEnd, 159}},
    {'P', {59, 84, 94, 104}},
    {'Q', {60, 85, 95, 105}},
    {'R', {61, 86, 96, 106}},
    {'S', {62, 87, 97, 107}},
};

// Keys reached by "ESC [ n ~" with their number n.
struct TildeKey {
  int number;
  KeyForms forms;
};
constexpr TildeKey kTildeKeys[] = {
    {1, {scan::kHome, scan::kHome, scan::kCtrlHome, 151}},
    {2, {scan::kInsert, scan::kInsert, 146, 162}},
    {3, {scan::kDelete, scan::kDelete, 147, 163}},
    {4, {scan::kEnd, scan::kEnd, scan::kCtrlEnd, 159}},
    {5, {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, 153}},
    {6, {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, 161}},
    {7, {scan::kHome, scan::kHome, scan::kCtrlHome, 151}},
    {8, {scan::kEnd, scan::kEnd, scan::kCtrlEnd, 159}},
    {11, {59, 84, 94, 104}},
    {12, {60, 85, 95, 105}},
    {13, {61, 86, 96, 106}},
    {14, {62, 87, 97, 107}},
    {15, {63, 88, 98, 108}},
    {17, {64, 89, 99, 109}},
    {18, {65, 90, 100, 110}},
    {19, {66, 91, 101, 111}},
    {20, {67, 92, 102, 112}},
    {21, {68, 93, 103, 113}},
    {23, {scan::kF11, 135, 137, 139}},
    {24, {scan::kF12, 136, 138, 140}},
};

// xterm's modifier parameter: 1 + (1 for Shift, 2 for Alt, 4 for Ctrl). The PC keyboard knows
// one modifier at a time; Ctrl wins over Alt, Alt over Shift.
std::uint8_t FormFor(const KeyForms& forms, int modifier) {
  const int bits = modifier - 1;
  if (bits & 4) return forms.ctrl;
  if (bits & 2) return forms.alt;
  if (bits & 1) return forms.shift;
  return forms.plain;
}

// The table of every sequence the decoder knows, sequence to scan code.
const std::map<std::string, std::uint8_t>& SequenceTable() {
  static const std::map<std::string, std::uint8_t> table = [] {
    std::map<std::string, std::uint8_t> t;
    auto add = [&t](std::string seq, std::uint8_t code) {
      if (code != 0) t.emplace(std::move(seq), code);
    };
    const std::string csi{kEsc, '['};
    const std::string ss3{kEsc, 'O'};
    for (const auto& key : kLetterKeys) {
      add(csi + key.final, key.forms.plain);
      add(ss3 + key.final, key.forms.plain);
      for (int m = 2; m <= 8; ++m) {
        add(csi + "1;" + std::to_string(m) + key.final, FormFor(key.forms, m));
      }
    }
    for (const auto& key : kTildeKeys) {
      const std::string n = std::to_string(key.number);
      add(csi + n + "~", key.forms.plain);
      for (int m = 2; m <= 8; ++m)
        add(csi + n + ";" + std::to_string(m) + "~", FormFor(key.forms, m));
    }
    add(csi + "Z", scan::kShiftTab);
    return t;
  }();
  return table;
}

}  // namespace

KeyDecoder::KeyDecoder(Mode mode, std::uint8_t breakCode) : mode_(mode), breakCode_(breakCode) {}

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
  if (byte == kEsc) return DecodeEscape(out, flush);
  if (byte == breakCode_) {
    out.push_back(KeyEvent::BreakKey());
  } else if (script && byte == '\r') {
    out.push_back(KeyEvent::Char(13));
    afterCarriageReturn_ = true;
  } else if (script && byte == '\n') {
    if (!afterCr) out.push_back(KeyEvent::Char(13));
  } else if (script || byte < 0x80) {
    if (byte == 127 && !script) {
      out.push_back(KeyEvent::Char(8));  // the Backspace key of most terminals
    } else if (byte != 0) {
      out.push_back(KeyEvent::Char(byte));
    }
  } else {
    return DecodeUtf8(out, flush);
  }
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::deque<KeyEvent>& out, bool flush) {
  const std::string_view b = bytes_;
  if (b.size() < 2) {
    if (!flush) return 0;
    out.push_back(KeyEvent::Char(27));
    return 1;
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
      out.push_back(KeyEvent::Char(27));  // a cut sequence: Esc, then its bytes as typed
      return 1;
    }
    const auto final = static_cast<unsigned char>(b[end]);
    if (final < 0x40 || final > 0x7E) {
      out.push_back(KeyEvent::Char(27));
      return 1;
    }
    const auto& table = SequenceTable();
    auto it = table.find(std::string(b.substr(0, end + 1)));
    if (it != table.end()) out.push_back(KeyEvent::Scan(it->second));
    return end + 1;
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
  out.push_back(KeyEvent::Char(27));
  return 1;
}

std::size_t KeyDecoder::DecodeUtf8(std::deque<KeyEvent>& out, bool flush) {
  const auto lead = static_cast<std::uint8_t>(bytes_[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || lead >= 0xF8) return 1;  // a stray continuation byte: dropped
  char32_t glyph = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes_.size()) return flush ? bytes_.size() : 0;
    const auto next = static_cast<std::uint8_t>(bytes_[i]);
    if ((next & 0xC0) != 0x80) return i;  // broken character: dropped up to the next one
    glyph = (glyph << 6) | (next & 0x3F);
  }
  if (auto code = UnicodeToCp437(glyph)) out.push_back(KeyEvent::Char(*code));
  return length;
}

}  // namespace sq
