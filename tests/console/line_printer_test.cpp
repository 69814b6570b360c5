#include "console/line_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/memory_printer.h"

namespace sq {
namespace {

// The check read eight codes at a time against the same check made code by code: every code in
// every place of texts of every length up to three words, among blanks and among the highest
// codes.
TEST(LinePrinter, AllPrintableFindsEveryControlCodeInAnyPlace) {
  const auto byCode = [](const std::string& codes) {
    return std::all_of(codes.begin(), codes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 32; });
  };
  for (const char filler : {' ', '\xFF'}) {
    for (std::size_t size = 0; size <= 24; ++size) {
      ASSERT_TRUE(AllPrintable(std::string(size, filler))) << size;
      for (std::size_t at = 0; at < size; ++at) {
        for (int code = 0; code < 256; ++code) {
          std::string codes(size, filler);
          codes[at] = static_cast<char>(code);
          ASSERT_EQ(AllPrintable(codes), byCode(codes)) << size << " " << at << " " << code;
        }
      }
    }
  }
}

// A whole line goes as PutLine lays it out, or not at all when the line rules would move
// something in it: after text already on the line, with a control code, at the full width.
TEST(LinePrinter, AWholeLineIsPutOnlyAsPutLineWouldLayItOut) {
  struct Case {
    std::string before;  // put first, on the same line
    std::string text;
    bool whole;
  };
  const Case cases[] = {
      {"", "3 Pacer 2                     604     598 ", true},
      {"", "", true},
      {"", std::string(79, 'x'), true},
      {"", std::string(80, 'x'), false},
      {"", "Pacer\x1b]0;x\x07", false},
      {"", "Caf\x82 \xff", true},
      {"R", "3 Pacer", false},
  };
  for (const Case& c : cases) {
    testing::MemoryPrinter wholePaper;
    testing::MemoryPrinter linePaper;
    LinePrinter whole(wholePaper.Opener());
    LinePrinter line(linePaper.Opener());
    whole.PutText(c.before);
    line.PutText(c.before);
    EXPECT_EQ(whole.PutWholeLine(c.text), c.whole) << c.text;
    if (c.whole) line.PutLine(c.text);
    whole.Close();
    line.Close();
    EXPECT_EQ(wholePaper.Paper(), linePaper.Paper()) << c.text;
  }
}

}  // namespace
}  // namespace sq
