#include "console/line_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

}  // namespace
}  // namespace sq
