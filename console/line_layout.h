#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_fit.h"
#include "console/printer_sink.h"
#include "text/byte_classes.h"
#include "text/cp437.h"

namespace sq {

// The printer's line rules, laying lines out on 80 columns: 80 printable characters a line, the
// one in the last column ending it; a text that does not fit the rest of a line already started
// starts the next one (the fit rule the screen shares, line_fit.h); TabTo's columns, reached
// with blanks; control codes put as they are, taking no column. Where the lines go is `Lines`'s
// own: codes and their line ends for a printer (LineLayout), or text in a caller's buffer
// (TextLayout). `Lines` takes runs of codes (`Codes`, told whether they are all printable ASCII
// when that is known), blanks (`Blanks`) and line ends (`End`).
template <typename Lines>
class LineRules {
 public:
  static constexpr int kWidth = 80;

  void PutText(std::string_view text) {
    if (StartsOnNextLine(text.size(), column_ + 1, kWidth)) LineEnd();
    // A run of printable characters that ends before the last column goes in one piece, as the
    // characters one by one would: what most report lines are.
    const ByteClasses classes = ClassesIn(text);
    if (column_ + static_cast<int>(text.size()) < kWidth && classes.controls == 0) {
      lines_.Codes(text, classes.unprintable == 0);
      column_ += static_cast<int>(text.size());
      return;
    }
    // Each printable code takes a column, and the one in the last column ends the line.
    for (std::size_t at = 0; at < text.size(); ++at) {
      lines_.Codes(text.substr(at, 1), false);
      // Only printable characters take a column; a control code typed into a name goes as it is.
      if (!IsControlCode(text[at]) && ++column_ == kWidth) LineEnd();
    }
  }
  void PutLine(std::string_view text) {
    PutText(text);
    LineEnd();
  }
  void TabTo(int column) {
    const TabMove move = TabMoveTo(column, column_ + 1, kWidth);
    if (move.lineEnd) LineEnd();
    // A tab never reaches the last column: from beyond its target it takes a line end first.
    lines_.Blanks(static_cast<std::size_t>(move.blanks));
    column_ += move.blanks;
  }
  void LineEnd() {
    lines_.End();
    column_ = 0;
  }

  // Printable characters put since the last line end (0 to 79).
  int Column() const { return column_; }

 protected:
  Lines lines_;
  int column_ = 0;
};

// The codes laid out and where each line ends among them, for a printer.
struct LaidCodes {
  void Codes(std::string_view more, bool /*printable*/) { codes.append(more); }
  void Blanks(std::size_t count) { codes.append(count, ' '); }
  void End() { lineEnds.push_back(codes.size()); }

  std::string codes;
  std::vector<std::size_t> lineEnds;
};

// The line rules laying lines out into a buffer that a printer's sink takes in one piece. Each
// line end is a CR LF on paper (kPaperLineEnd), kept apart from the codes so that every sink ends
// lines its own way.
class LineLayout : public LineRules<LaidCodes> {
 public:
  static constexpr std::string_view kPaperLineEnd = "\r\n";

  // What is laid out and not taken yet.
  LaidLines Laid() const { return {lines_.codes, lines_.lineEnds}; }
  bool Empty() const { return lines_.codes.empty() && lines_.lineEnds.empty(); }
  // What is laid out is taken: the buffer is empty again, and the next code goes on at
  // `column` (where the line stands once what was taken is printed).
  void Clear(int column);
};

// Lines as a terminal shows them, written straight into a caller's buffer: each code as the
// UTF-8 text of its code page 437 glyph (never a control code), each line ended with LF. What a
// report laid out by LineLayout comes to on standard output, without the codes kept between.
struct Utf8Text {
  void Codes(std::string_view codes, bool printable) {
    if (printable) {
      std::memcpy(out, codes.data(), codes.size());
      out += codes.size();
      return;
    }
    out = WriteCodesAsUtf8(out, codes);
  }
  void Blanks(std::size_t count) {
    std::memset(out, ' ', count);
    out += count;
  }
  void End() { *out++ = '\n'; }

  char* out = nullptr;
};

// The line rules from the start of a line, writing at `out`, which has room for what is put
// (MostBytes of each call).
class TextLayout : public LineRules<Utf8Text> {
 public:
  // The most a call putting `codes` codes writes: each code's UTF-8 and a line end after every
  // 80 of them, a line end before them and one after, or a tab's line end and blanks.
  static constexpr std::size_t MostBytes(std::size_t codes) {
    return (kUtf8BytesMostPerCode + 1) * codes + kWidth + 2;
  }

  explicit TextLayout(char* out) { lines_.out = out; }
  // The end of what is written so far.
  char* End() const { return lines_.out; }
};

}  // namespace sq
