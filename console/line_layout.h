#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_fit.h"
#include "console/printer_sink.h"
#include "text/byte_classes.h"

namespace sq {

// The printer's line rules, laying lines out into a buffer that a sink takes in one piece: 80
// printable characters a line, the one in the last column ending it; a text that does not fit
// the rest of a line already started starts the next one (the fit rule the screen shares,
// line_fit.h); TabTo's columns, reached with blanks; control codes put as they are, taking no
// column. Each line end is a CR LF on paper (kPaperLineEnd), kept apart from the codes so that
// every sink ends lines its own way.
class LineLayout {
 public:
  static constexpr int kWidth = 80;
  static constexpr std::string_view kPaperLineEnd = "\r\n";

  void PutText(std::string_view text) {
    if (StartsOnNextLine(text.size(), column_ + 1, kWidth)) LineEnd();
    LayCodes(text);
  }
  void PutLine(std::string_view text) {
    PutText(text);
    LineEnd();
  }
  void TabTo(int column) {
    const TabMove move = TabMoveTo(column, column_ + 1, kWidth);
    if (move.lineEnd) LineEnd();
    // A tab never reaches the last column: from beyond its target it takes a line end first.
    codes_.append(static_cast<std::size_t>(move.blanks), ' ');
    column_ += move.blanks;
  }
  void LineEnd() {
    lineEnds_.push_back(codes_.size());
    column_ = 0;
  }

  // Printable characters put since the last line end (0 to 79).
  int Column() const { return column_; }

  // What is laid out and not taken yet.
  LaidLines Laid() const { return {codes_, lineEnds_}; }
  bool Empty() const { return codes_.empty() && lineEnds_.empty(); }
  // What is laid out is taken: the buffer is empty again, and the next code goes on at
  // `column` (where the line stands once what was taken is printed).
  void Clear(int column);

 private:
  void LayCodes(std::string_view codes) {
    // A run of printable characters that ends before the last column goes in one piece, as the
    // characters one by one would: what most report lines are.
    if (column_ + static_cast<int>(codes.size()) < kWidth && !HasControlCode(codes)) {
      codes_.append(codes);
      column_ += static_cast<int>(codes.size());
      return;
    }
    LayCodesOneByOne(codes);
  }
  // Each printable code takes a column, and the one in the last column ends the line.
  void LayCodesOneByOne(std::string_view codes);

  std::string codes_;
  std::vector<std::size_t> lineEnds_;
  int column_ = 0;
};

}  // namespace sq
