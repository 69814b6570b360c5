#include "console/line_printer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/line_fit.h"
#include "numbers/failure.h"

namespace sq {

namespace {

// Whether a word of eight codes holds one below 32: one whose three top bits are all clear, found
// as a zero byte of those bits.
bool HoldsControl(std::uint64_t codes) {
  constexpr std::uint64_t kTopBits = 0xE0E0E0E0E0E0E0E0;
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t top = codes & kTopBits;
  return ((top - kOnes) & ~top & kHighBits) != 0;
}

template <typename Word>
Word Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace

bool AllPrintable(std::string_view codes) {
  const char* const at = codes.data();
  const std::size_t size = codes.size();
  // Eight codes at a time, the last eight read again from the end; fewer than eight as two words
  // of four, or one, two or three codes, read the same way.
  if (size >= 8) {
    bool control = HoldsControl(Load<std::uint64_t>(at + size - 8));
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      control |= HoldsControl(Load<std::uint64_t>(at + i));
    }
    return !control;
  }
  if (size >= 4) {
    return !HoldsControl(std::uint64_t{Load<std::uint32_t>(at)} << 32 |
                         Load<std::uint32_t>(at + size - 4));
  }
  if (size == 0) return true;
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  const auto code = [at](std::size_t place) {
    return std::uint64_t{Load<std::uint8_t>(at + place)};
  };
  return !HoldsControl((kBlanks << 24) | code(0) << 16 | code(size / 2) << 8 | code(size - 1));
}

LinePrinter::LinePrinter(PrinterOpener open) : open_(std::move(open)) {}

LinePrinter::~LinePrinter() {
  try {
    Close();
  } catch (const Failure&) {
    // The run is over; a report that could not be finished has nobody left to tell.
  }
}

void LinePrinter::BeginReport(std::string title) {
  Close();
  title_ = std::move(title);
}

void LinePrinter::Close() {
  gathering_ = false;
  Send();
  column_ = sentColumn_ = 0;
  if (!sink_) return;
  try {
    sink_->Finish();
  } catch (const Failure&) {
    sink_.reset();
    throw;
  }
  sink_.reset();
}

PrinterSink& LinePrinter::Sink() {
  if (!sink_) sink_ = open_(title_, *wait_);
  return *sink_;
}

void LinePrinter::Send() {
  if (gathering_ || (laid_.empty() && lineEnds_.empty())) return;
  try {
    Sink().PutLines(laid_, lineEnds_);
  } catch (...) {
    // A printer that fails is dropped, and what was laid out for it with it.
    sink_.reset();
    laid_.clear();
    lineEnds_.clear();
    column_ = sentColumn_;
    throw;
  }
  laid_.clear();
  lineEnds_.clear();
  sentColumn_ = column_;
}

void LinePrinter::SendGathered() {
  gathering_ = false;
  Send();
}

void LinePrinter::LayCode(unsigned char code) {
  laid_ += static_cast<char>(code);
  // Only printable characters take a column; a control code typed into a name goes as it is.
  if (code >= 32 && ++column_ == kWidth) LayLineEnd();
}

void LinePrinter::LayLineEnd() {
  lineEnds_.push_back(laid_.size());
  column_ = 0;
}

void LinePrinter::LayRun(std::string_view codes) {
  // A run of printable characters that ends before the last column goes in one piece, as the
  // characters one by one would.
  if (column_ + static_cast<int>(codes.size()) < kWidth && AllPrintable(codes)) {
    laid_ += codes;
    column_ += static_cast<int>(codes.size());
    return;
  }
  for (char c : codes) LayCode(static_cast<unsigned char>(c));
}

void LinePrinter::LayText(std::string_view text) {
  if (StartsOnNextLine(text.size(), column_ + 1, kWidth)) LayLineEnd();
  LayRun(text);
}

void LinePrinter::PutText(std::string_view text) {
  LayText(text);
  Send();
}

void LinePrinter::PutLine(std::string_view text) {
  if (PutWholeLine(text)) return;
  LayText(text);
  LayLineEnd();
  Send();
}

bool LinePrinter::PutWholeLine(std::string_view text) {
  // As PutLine would lay it out: from the start of a line, in one piece.
  if (column_ != 0 || text.size() >= static_cast<std::size_t>(kWidth) || !AllPrintable(text)) {
    return false;
  }
  laid_ += text;
  LayLineEnd();
  Send();
  return true;
}

void LinePrinter::LineEnd() {
  LayLineEnd();
  Send();
}

void LinePrinter::TabTo(int column) {
  const TabMove move = TabMoveTo(column, column_ + 1, kWidth);
  if (move.lineEnd) LayLineEnd();
  static constexpr std::string_view kBlanks(
      "                                                                                ");
  static_assert(kBlanks.size() == kWidth);
  LayRun(kBlanks.substr(0, static_cast<std::size_t>(std::max(move.blanks, 0))));
  Send();
}

}  // namespace sq
