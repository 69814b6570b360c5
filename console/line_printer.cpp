#include "console/line_printer.h"

#include <algorithm>

#include "console/line_fit.h"
#include "run/failure.h"
#include "run/write_all.h"
#include "text/byte_classes.h"

namespace sq {

namespace {

// A printer nobody watches waits with poll alone, at most the time it asks for (and without a
// descriptor, the time alone), as a write nobody watches does.
class PollPrinterWait final : public PrinterWait {
 public:
  bool Wait(int fd, std::chrono::milliseconds time) override {
    PollWritable(fd, static_cast<int>(time.count()));
    return true;
  }
};

}  // namespace

PrinterWait& PlainPrinterWait() {
  static PollPrinterWait wait;
  return wait;
}

bool AllPrintable(std::string_view codes) {
  return !HasControlCode(codes);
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
  if (!IsControlCode(static_cast<char>(code)) && ++column_ == kWidth) LayLineEnd();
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
