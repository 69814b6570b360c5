#include "text/byte_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sq::testing {
namespace {

// Each form of a block's classification that this build has, by name.
struct Form {
  const char* name;
  ByteClasses (*classify)(const char*, char);
};
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
    {"portable", ClassifyBlockPortable},
#if defined(__SSE2__)
    {"sse2", ClassifyBlockSse2},
#endif
    {"chosen", ClassifyBlock},
  };
  return forms;
}

// Each form of the masks a run of plain cells asks of a block.
struct RunForm {
  const char* name;
  RunBytes (*classify)(const char*, char);
};
const std::vector<RunForm>& RunForms() {
  static const std::vector<RunForm> forms = {
    {"portable", ClassifyRunPortable},
#if defined(__SSE2__)
    {"sse2", ClassifyRunSse2},
#endif
    {"chosen", ClassifyRun},
  };
  return forms;
}

// Each form of the run's masks of a wide block that this build and machine have.
const std::vector<RunForm>& WideRunForms() {
  static const std::vector<RunForm> forms = [] {
    std::vector<RunForm> made = {{"portable", ClassifyWideRunPortable}};
#if defined(__SSE2__)
    if (HasAvx2()) made.push_back({"avx2", ClassifyWideRunAvx2});
#endif
    return made;
  }();
  return forms;
}

// The masks written out a letter a byte, from the first: s separator, q quote, e line end, c
// control code, b beyond ASCII, u unprintable; '.' where the byte is not of the class.
std::string Shown(std::uint32_t mask, char letter) {
  std::string shown;
  for (std::size_t at = 0; at < kBlockBytes; ++at) shown += (mask >> at & 1) != 0 ? letter : '.';
  return shown;
}
std::vector<std::string> Shown(const ByteClasses& classes) {
  return {Shown(classes.separators, 's'),  Shown(classes.quotes, 'q'),
          Shown(classes.lineEnds, 'e'),    Shown(classes.controls, 'c'),
          Shown(classes.beyondAscii, 'b'), Shown(classes.unprintable, 'u')};
}

// The classes of one byte by its code, as a reader of a CSV file and of code page 437 has them.
ByteClasses ClassesOfCode(unsigned code, char separator, std::size_t at) {
  const auto bit = [at](bool set) { return static_cast<std::uint32_t>(set) << at; };
  ByteClasses classes;
  classes.separators = bit(code == static_cast<unsigned char>(separator));
  classes.quotes = bit(code == 34);
  classes.lineEnds = bit(code == 10 || code == 13);
  classes.controls = bit(code < 32);
  classes.beyondAscii = bit(code >= 128);
  classes.unprintable = bit(code < 32 || code >= 127);
  return classes;
}

// Where a byte stands in a run of plain cells: a separator, or a byte that stops the run (a
// quote, or any other byte but printable ASCII), or text.
RunBytes RunOfCode(unsigned code, char separator, std::size_t at) {
  const auto bit = [at](bool set) { return static_cast<std::uint32_t>(set) << at; };
  const bool separates = code == static_cast<unsigned char>(separator);
  return {bit(separates), bit(!separates && (code == 34 || code < 32 || code >= 127))};
}

constexpr char kSeparators[] = {',', ';', '\t'};

TEST(ByteClasses, EachFormGivesEveryClassOfEachByteOfABlock) {
  struct Case {
    std::string_view block;  // sixteen bytes
    char separator;
    std::vector<std::string> masks;  // as Shown writes them
  };
  constexpr std::string_view kMixed = "a,b\"c\r\nd\x01\x7F\x80\xFF ~\t;";
  const Case cases[] = {
      {kMixed,
       ',',
       {".s..............", "...q............", ".....ee.........", ".....cc.c.....c.",
        "..........bb....", ".....uu.uuuu..u."}},
      {kMixed,
       ';',
       {"...............s", "...q............", ".....ee.........", ".....cc.c.....c.",
        "..........bb....", ".....uu.uuuu..u."}},
      {kMixed,
       '\t',
       {"..............s.", "...q............", ".....ee.........", ".....cc.c.....c.",
        "..........bb....", ".....uu.uuuu..u."}},
      {" !/09:@AZ[`az{|}",
       ',',
       {"................", "................", "................", "................",
        "................", "................"}},
      {std::string_view("\x00\x1F\x20\x7E\x7F\x81\xC3\xA9\xEF\xBB\xBF\x0B\x0C\x0D\x0A\x09", 16),
       ',',
       {"................", "................", ".............ee.", "cc.........ccccc",
        ".....bbbbbb.....", "uu..uuuuuuuuuuuu"}},
  };
  for (const Form& form : Forms()) {
    for (const Case& one : cases) {
      ASSERT_EQ(one.block.size(), kBlockBytes);
      EXPECT_EQ(Shown(form.classify(one.block.data(), one.separator)), one.masks)
          << form.name << " " << one.block;
    }
  }
}

// Every code at every place of a block of each filler, with each separator, and random blocks:
// each form gives each byte the classes of its code and its place in a run, and the forms agree.
TEST(ByteClasses, EveryCodeAtEveryPlaceIsClassifiedAlikeByEachForm) {
  const std::string fillers = std::string("a ,;\t\"\r\n~\x7F\x80\xFF", 12) + '\0';
  for (const char separator : kSeparators) {
    for (const char filler : fillers) {
      for (std::size_t at = 0; at < kBlockBytes; ++at) {
        for (unsigned code = 0; code < 256; ++code) {
          std::string block(kBlockBytes, filler);
          block[at] = static_cast<char>(code);
          ByteClasses expected;
          RunBytes run;
          for (std::size_t place = 0; place < kBlockBytes; ++place) {
            const auto placed = static_cast<unsigned char>(block[place]);
            expected |= ClassesOfCode(placed, separator, place);
            const RunBytes one = RunOfCode(placed, separator, place);
            run.separators |= one.separators;
            run.stops |= one.stops;
          }
          for (const Form& form : Forms()) {
            ASSERT_EQ(form.classify(block.data(), separator), expected)
                << form.name << " code " << code << " at " << at << " in " << int{filler};
          }
          for (const RunForm& form : RunForms()) {
            ASSERT_EQ(form.classify(block.data(), separator), run)
                << form.name << " run, code " << code << " at " << at << " in " << int{filler};
          }
        }
      }
    }
  }
  std::mt19937 random(36);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 0; n < 20000; ++n) {
    char block[kBlockBytes];
    for (char& one : block) one = static_cast<char>(byte(random));
    const char separator = kSeparators[n % 3];
    for (const Form& form : Forms()) {
      ASSERT_EQ(form.classify(block, separator), ClassifyBlockPortable(block, separator))
          << form.name;
    }
    for (const RunForm& form : RunForms()) {
      ASSERT_EQ(form.classify(block, separator), ClassifyRunPortable(block, separator))
          << form.name;
    }
  }
}

// Every code at every place of a wide block of each filler, with each separator, and random
// blocks: each form of the wide run's masks gives each byte its place in a run.
TEST(ByteClasses, EveryCodeAtEveryPlaceOfAWideBlockIsPlacedInTheRun) {
  const std::string fillers = std::string("a ,;\t\"\r\n~\x7F\x80\xFF", 12) + '\0';
  std::mt19937 random(37);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const char separator : kSeparators) {
    for (const char filler : fillers) {
      for (std::size_t at = 0; at < kWideBlockBytes; ++at) {
        for (unsigned code = 0; code < 256; ++code) {
          std::string block(kWideBlockBytes, filler);
          block[at] = static_cast<char>(code);
          // Now and then the other bytes random too.
          if (code % 16 == 0) {
            for (char& one : block) one = static_cast<char>(byte(random));
            block[at] = static_cast<char>(code);
          }
          RunBytes run;
          for (std::size_t place = 0; place < kWideBlockBytes; ++place) {
            const RunBytes one =
                RunOfCode(static_cast<unsigned char>(block[place]), separator, place);
            run.separators |= one.separators;
            run.stops |= one.stops;
          }
          for (const RunForm& form : WideRunForms()) {
            ASSERT_EQ(form.classify(block.data(), separator), run)
                << form.name << " code " << code << " at " << at << " in " << int{filler};
          }
        }
      }
    }
  }
}

// Texts of every length up to three blocks and more, with one odd byte at each place or none:
// each question asked of a whole text is answered as byte by byte.
TEST(ByteClasses, TextsOfAnyLengthAreAnsweredAsByteByByte) {
  const std::string odd = std::string("\x7F\x00\x1F\x80\xFF\"\n,\t~ ", 11);
  for (std::size_t size = 0; size <= 3 * kBlockBytes + 5; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (const char one : odd) {
        std::string text(size, 'a');
        if (at < size) text[at] = one;
        bool printable = true, ascii = true, control = false;
        std::size_t run = size;
        ByteClasses found;
        for (std::size_t place = 0; place < size; ++place) {
          const auto code = static_cast<unsigned char>(text[place]);
          const ByteClasses classes = ClassesOfCode(code, ',', 0);
          found |= classes;
          printable = printable && classes.unprintable == 0;
          ascii = ascii && classes.beyondAscii == 0;
          control = control || classes.controls != 0;
          if (classes.unprintable != 0 && run == size) run = place;
        }
        const ByteClasses in = ClassesIn(text);
        // Whether each class is there, and for a text shorter than a block, where.
        const auto there = [](const ByteClasses& classes) {
          return std::vector<bool>{classes.separators != 0,  classes.quotes != 0,
                                   classes.lineEnds != 0,    classes.controls != 0,
                                   classes.beyondAscii != 0, classes.unprintable != 0};
        };
        ASSERT_EQ(there(in), there(found)) << size << " " << at << " " << int{one};
        if (size < kBlockBytes) {
          ByteClasses placed;
          for (std::size_t place = 0; place < size; ++place) {
            placed |= ClassesOfCode(static_cast<unsigned char>(text[place]), ',', place);
          }
          ASSERT_EQ(in, placed) << size << " " << at << " " << int{one};
        }
        ASSERT_EQ(IsPrintableAscii(text), printable) << size << " " << at << " " << int{one};
        ASSERT_EQ(IsAscii(text), ascii) << size << " " << at << " " << int{one};
        ASSERT_EQ(HasControlCode(text), control) << size << " " << at << " " << int{one};
        ASSERT_EQ(PrintableAsciiRun(text), run) << size << " " << at << " " << int{one};
      }
    }
  }
}

// A control code anywhere is found, whatever the codes around it: every code in every place of
// texts of every length up to a block and a half, among blanks and among the highest codes,
// against the same question asked code by code.
TEST(ByteClasses, AControlCodeIsFoundAmongAnyCodes) {
  const auto byCode = [](const std::string& codes) {
    return std::any_of(codes.begin(), codes.end(), [](char c) { return IsControlCode(c); });
  };
  for (const char filler : {' ', '!', '\x7F', '\x80', '\xA0', '\xFF'}) {
    for (std::size_t size = 0; size <= kBlockBytes + 8; ++size) {
      ASSERT_FALSE(HasControlCode(std::string(size, filler))) << size;
      for (std::size_t at = 0; at < size; ++at) {
        for (int code = 0; code < 256; ++code) {
          std::string codes(size, filler);
          codes[at] = static_cast<char>(code);
          ASSERT_EQ(HasControlCode(codes), byCode(codes)) << size << " " << at << " " << code;
        }
      }
    }
  }
}

// One byte's classes, as a terminal's name or a laid-out code is judged.
TEST(ByteClasses, OneByteIsJudgedByItsCode) {
  for (unsigned code = 0; code < 256; ++code) {
    const char byte = static_cast<char>(code);
    const ByteClasses classes = ClassesOfCode(code, ',', 0);
    EXPECT_EQ(IsPrintableAscii(byte), classes.unprintable == 0) << code;
    EXPECT_EQ(IsControlCode(byte), classes.controls != 0) << code;
    EXPECT_EQ(IsBeyondAscii(byte), classes.beyondAscii != 0) << code;
    EXPECT_EQ(IsLineEnd(byte), classes.lineEnds != 0) << code;
  }
}

}  // namespace
}  // namespace sq::testing
