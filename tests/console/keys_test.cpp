#include "console/keys.h"

#include <gtest/gtest.h>

namespace sq {
namespace {

std::deque<KeyEvent> Decode(KeyDecoder::Mode mode, const std::string& bytes, bool flush = true) {
  KeyDecoder decoder(mode);
  std::deque<KeyEvent> keys;
  decoder.Feed(bytes);
  decoder.Decode(keys, flush);
  return keys;
}

KeyEvent C(int code) {
  return KeyEvent::Char(static_cast<std::uint8_t>(code));
}
KeyEvent S(int code) {
  return KeyEvent::Scan(static_cast<std::uint8_t>(code));
}

struct DecodeCase {
  const char* name;
  KeyDecoder::Mode mode;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

TEST(KeyDecoder, Table) {
  using M = KeyDecoder::Mode;
  const DecodeCase cases[] = {
      {"letters and Enter", M::Terminal, "a\r", {C('a'), C(13)}},
      {"line feed is ctrl+j at a terminal", M::Terminal, "\n", {C(10)}},
      {"script line ends",
       M::Script,
       "a\nb\rc\r\nd",
       {C('a'), C(13), C('b'), C(13), C('c'), C(13), C('d')}},
      {"two line feeds are two enters", M::Script, "\n\n", {C(13), C(13)}},
      {"DEL is backspace at a terminal", M::Terminal, "\x7f", {C(8)}},
      {"ctrl+c is a code", M::Script, "\x03", {C(3)}},
      {"quit character is the break key", M::Terminal, "\x1c", {KeyEvent::BreakKey()}},
      {"cursor keys", M::Terminal, "\x1b[A\x1b[B\x1b[C\x1b[D", {S(72), S(80), S(77), S(75)}},
      {"application cursor keys", M::Script, "\x1bOA\x1bOH\x1bOF", {S(72), S(71), S(79)}},
      {"home end insert delete pages",
       M::Terminal,
       "\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {S(71), S(79), S(82), S(83), S(73), S(81)}},
      {"function keys",
       M::Terminal,
       "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
       {S(59), S(62), S(63), S(68), S(133), S(134)}},
      {"modified function keys",
       M::Terminal,
       "\x1b[1;2P\x1b[15;5~\x1b[21;3~",
       {S(84), S(98), S(113)}},
      {"ctrl with cursor keys",
       M::Terminal,
       "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~",
       {S(115), S(116), S(119), S(117), S(132)}},
      {"shift+tab", M::Script, "\x1b[Z", {S(15)}},
      {"alt with a letter or digit",
       M::Terminal,
       "\x1bq\x1bM\x1b"
       "1\x1b"
       "0",
       {S(16), S(50), S(120), S(129)}},
      {"escape then a letter in a script", M::Script, "\x1bq", {C(27), C('q')}},
      {"a lone escape", M::Terminal, "\x1b", {C(27)}},
      {"unknown sequences are dropped", M::Terminal, "\x1b[99~x\x1b[<0;1;2M", {C('x')}},
      {"UTF-8 characters the code page has", M::Terminal, "é¥½", {C(130), C(157), C(171)}},
      {"UTF-8 characters it lacks are dropped", M::Terminal, "€a", {C('a')}},
      {"script bytes are codes",
       M::Script,
       "\x9d"
       "\xe9",
       {C(157), C(233)}},
      {"NUL is dropped", M::Terminal, std::string("\0a", 2), {C('a')}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto keys = Decode(c.mode, c.bytes);
    EXPECT_EQ(std::vector<KeyEvent>(keys.begin(), keys.end()), c.keys);
  }
}

// UTF-8 as both modes read it: a well-formed character is one key in each (or none when the code
// page lacks it); other bytes from 128 up are dropped by the terminal and are codes of their own
// in a script.
TEST(KeyDecoder, Utf8InBothModes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> terminal;
    std::vector<KeyEvent> script;
  };
  const Case cases[] = {
      {"two-byte characters",
       "Caf\xc3\xa9 \xc2\xa5\xc2\xbd",
       {C('C'), C('a'), C('f'), C(130), C(' '), C(157), C(171)},
       {C('C'), C('a'), C('f'), C(130), C(' '), C(157), C(171)}},
      {"three-byte characters", "\xe2\x96\x91\xe2\x89\xa5", {C(176), C(242)}, {C(176), C(242)}},
      {"no-break space", "\xc2\xa0", {C(255)}, {C(255)}},
      {"characters the code page lacks",
       "\xe2\x82\xac\xf0\x9f\x98\x80\xc2\x85x",
       {C('x')},
       {C('x')}},
      {"overlong two bytes", "\xc1\x81", {}, {C(0xc1), C(0x81)}},
      {"overlong three bytes", "\xe0\x80\xaf", {}, {C(0xe0), C(0x80), C(0xaf)}},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", {}, {C(0xf0), C(0x8f), C(0xbf), C(0xbf)}},
      {"a surrogate", "\xed\xa0\x80", {}, {C(0xed), C(0xa0), C(0x80)}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {}, {C(0xf4), C(0x90), C(0x80), C(0x80)}},
      {"bytes that never lead", "\xf5\xff\xa9x", {C('x')}, {C(0xf5), C(0xff), C(0xa9), C('x')}},
      {"cut short by a plain byte",
       "\xc3x\xe2\x96y",
       {C('x'), C('y')},
       {C(0xc3), C('x'), C(0xe2), C(0x96), C('y')}},
      {"cut short by an Enter", "\xdb\r", {C(13)}, {C(219), C(13)}},
      {"cut short by the end", "a\xe2\x96", {C('a')}, {C('a'), C(0xe2), C(0x96)}},
      {"raw 8-bit codes of a script", "\x82\x9d\xdb\xe9", {}, {C(130), C(157), C(219), C(233)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto terminal = Decode(KeyDecoder::Mode::Terminal, c.bytes);
    EXPECT_EQ(std::vector<KeyEvent>(terminal.begin(), terminal.end()), c.terminal) << "terminal";
    const auto script = Decode(KeyDecoder::Mode::Script, c.bytes);
    EXPECT_EQ(std::vector<KeyEvent>(script.begin(), script.end()), c.script) << "script";
  }
}

// A character split over two reads waits for its rest in both modes; a byte that the next read
// shows to start no character is then decoded by the mode's rule.
TEST(KeyDecoder, Utf8SplitAcrossReads) {
  struct Case {
    KeyDecoder::Mode mode;
    std::string first, second;
    std::size_t afterFirst;  // keys out after the first read
    std::vector<KeyEvent> keys;
  };
  using M = KeyDecoder::Mode;
  const Case cases[] = {
      {M::Terminal, "Caf\xc3", "\xa9", 3, {C('C'), C('a'), C('f'), C(130)}},
      {M::Script, "Caf\xc3", "\xa9", 3, {C('C'), C('a'), C('f'), C(130)}},
      {M::Terminal, "\xe2\x96", "\x91", 0, {C(176)}},
      {M::Script, "\xe2", "\x96\x91", 0, {C(176)}},
      {M::Terminal, "\xe9", "x", 0, {C('x')}},
      {M::Script, "\xe9", "x", 0, {C(233), C('x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " | " + c.second);
    KeyDecoder decoder(c.mode);
    std::deque<KeyEvent> keys;
    decoder.Feed(c.first);
    decoder.Decode(keys, false);
    EXPECT_TRUE(decoder.Pending()) << "the start of a character waits";
    EXPECT_EQ(keys.size(), c.afterFirst);
    decoder.Feed(c.second);
    decoder.Decode(keys, false);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(std::vector<KeyEvent>(keys.begin(), keys.end()), c.keys);
  }
}

// Every key in each of xterm's modifier forms, as the PC keyboard codes it: one modifier at a
// time, Ctrl before Alt before Shift; no code where the keyboard has none.
TEST(KeyDecoder, ScanCodesOfTheModifiedForms) {
  struct Case {
    SequenceKey key;
    int modifiers;
    int scan;
  };
  const Case cases[] = {
      {SequenceKey::Up, 1, 72},      {SequenceKey::Up, 2, 72},        {SequenceKey::Up, 5, 141},
      {SequenceKey::Up, 3, 152},     {SequenceKey::Home, 5, 119},     {SequenceKey::Home, 7, 119},
      {SequenceKey::End, 5, 117},    {SequenceKey::Left, 5, 115},     {SequenceKey::Right, 6, 116},
      {SequenceKey::PageUp, 5, 132}, {SequenceKey::PageDown, 5, 118}, {SequenceKey::Insert, 3, 162},
      {SequenceKey::Delete, 5, 147}, {SequenceKey::BackTab, 1, 15},   {SequenceKey::BackTab, 5, 0},
      {FunctionKey(1), 1, 59},       {FunctionKey(10), 1, 68},        {FunctionKey(1), 2, 84},
      {FunctionKey(10), 5, 103},     {FunctionKey(5), 4, 108},        {FunctionKey(11), 1, 133},
      {FunctionKey(11), 2, 135},     {FunctionKey(12), 5, 138},       {FunctionKey(12), 3, 140},
      {SequenceKey::Home, 0, 0},     {SequenceKey::Home, 9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanCodeOf(c.key, c.modifiers), c.scan)
        << "key " << static_cast<int>(c.key) << ", modifiers " << c.modifiers;
  }
}

// A terminal's own sequences on top of the built-in ones: the Linux console's F1 to F5, rxvt's
// Shift+Home, which the grammar of sequences would read otherwise (an "A" typed, the next key
// eaten). The built-in forms keep their keys; a sequence that is a character, or only the start
// of every sequence, is not taken.
TEST(KeyDecoder, TerminalSequences) {
  const std::vector<KeySequence> added = {
      {"\x1b[[A", FunctionKey(1)},
      {"\x1b[[E", FunctionKey(5)},
      {"\x1b[7$", SequenceKey::Home, kShifted},
      {"\x1bOd", SequenceKey::Left, 5},
      {"\x1b[A", SequenceKey::Down},
      {"\x7f", SequenceKey::Delete},
      {"\x1b[", FunctionKey(2)},
      {"\x1bO", FunctionKey(3)},
      {"\x1b", FunctionKey(4)},
  };
  struct Case {
    std::string bytes;
    std::vector<KeyEvent> builtIn;  // the keys without the terminal's sequences
    std::vector<KeyEvent> added;
  };
  const Case cases[] = {
      {"\x1b[[Ab", {C('A'), C('b')}, {S(59), C('b')}},
      {"\x1b[[E", {C('E')}, {S(63)}},
      {"\x1b[7$x\x1b[7~", {S(71)}, {S(71), C('x'), S(71)}},
      {"\x1bOd", {}, {S(115)}},
      {"\x1b[A", {S(72)}, {S(72)}},
      {"\x7f", {C(8)}, {C(8)}},
      {"\x1b[99~x\x1bOz", {C('x')}, {C('x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    KeyDecoder decoder(KeyDecoder::Mode::Terminal);
    decoder.AddSequences(added);
    std::deque<KeyEvent> keys;
    decoder.Feed(c.bytes);
    decoder.Decode(keys, false);
    EXPECT_EQ(std::vector<KeyEvent>(keys.begin(), keys.end()), c.added);
    EXPECT_FALSE(decoder.Pending());
    const auto builtIn = Decode(KeyDecoder::Mode::Terminal, c.bytes);
    EXPECT_EQ(std::vector<KeyEvent>(builtIn.begin(), builtIn.end()), c.builtIn) << "built-in";
  }
}

// Where one sequence starts another, the bytes wait while they may still become the longer one;
// then the longest complete one is the key, and what follows is read afresh.
TEST(KeyDecoder, ASequenceThatStartsAnother) {
  struct Case {
    std::vector<std::string> reads;
    bool flush;
    std::vector<KeyEvent> keys;
  };
  const Case cases[] = {
      {{"\x1b[[", "A"}, false, {S(59)}},
      {{"\x1b[[", "x"}, false, {S(65), C('x')}},
      {{"\x1b[[", "\x1b[[A"}, false, {S(65), S(59)}},
      {{"\x1b[["}, true, {S(65)}},
      {{"\x1b[[A"}, false, {S(59)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(KeyDecoder::Mode::Terminal);
    decoder.AddSequences({{"\x1b[[", FunctionKey(7)}, {"\x1b[[A", FunctionKey(1)}});
    std::deque<KeyEvent> keys;
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      decoder.Feed(c.reads[i]);
      decoder.Decode(keys, false);
      if (i == 0 && c.reads.size() > 1) {
        EXPECT_TRUE(keys.empty()) << "the start of the longer sequence waits";
        EXPECT_TRUE(decoder.Pending());
      }
    }
    if (c.flush) decoder.Decode(keys, true);
    EXPECT_EQ(std::vector<KeyEvent>(keys.begin(), keys.end()), c.keys) << c.reads.size();
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder decoder(KeyDecoder::Mode::Terminal);
  std::deque<KeyEvent> keys;
  decoder.Feed("a\x1b[1;");
  decoder.Decode(keys, false);
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("5D");
  decoder.Decode(keys, false);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1], S(115));
  decoder.Feed("\xc3");  // half a UTF-8 character
  decoder.Decode(keys, false);
  decoder.Feed("\xa9");
  decoder.Decode(keys, false);
  EXPECT_EQ(keys.back(), C(130));
}

}  // namespace
}  // namespace sq
