#include "console/printer.h"

#include <algorithm>

#include "console/line_fit.h"
#include "numbers/failure.h"

namespace sq {

Printer::Printer(PrinterOpener open) : open_(std::move(open)) {}

Printer::~Printer() {
  try {
    Close();
  } catch (const Failure&) {
    // The run is over; a report that could not be finished has nobody left to tell.
  }
}

void Printer::BeginReport(std::string title) {
  Close();
  title_ = std::move(title);
}

void Printer::Close() {
  column_ = 0;
  if (!sink_) return;
  Deliver([](PrinterSink& sink) { sink.Finish(); });
  sink_.reset();
}

PrinterSink& Printer::Sink() {
  if (!sink_) sink_ = open_(title_, *wait_);
  return *sink_;
}

template <typename Operation>
void Printer::Deliver(Operation operation) {
  PrinterSink& sink = Sink();
  try {
    operation(sink);
  } catch (const Failure&) {
    sink_.reset();
    throw;
  }
}

void Printer::PutCode(unsigned char code) {
  Deliver([code](PrinterSink& sink) { sink.PutCode(code); });
  // Only printable characters take a column; a control code typed into a name goes as it is.
  if (code >= 32 && ++column_ == kWidth) LineEnd();
}

void Printer::LineEnd() {
  Deliver([](PrinterSink& sink) { sink.LineEnd(); });
  column_ = 0;
}

void Printer::PutRun(std::string_view codes) {
  // A run of printable characters that ends before the last column goes in one piece, as the
  // characters one by one would.
  const bool printable = std::all_of(codes.begin(), codes.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 32; });
  if (printable && column_ + static_cast<int>(codes.size()) < kWidth) {
    Deliver([codes](PrinterSink& sink) { sink.PutCodes(codes); });
    column_ += static_cast<int>(codes.size());
    return;
  }
  for (char c : codes) PutCode(static_cast<unsigned char>(c));
}

void Printer::PutText(std::string_view text) {
  if (StartsOnNextLine(text.size(), column_ + 1, kWidth)) LineEnd();
  PutRun(text);
}

void Printer::PutLine(std::string_view text) {
  PutText(text);
  LineEnd();
}

void Printer::TabTo(int column) {
  const TabMove move = TabMoveTo(column, column_ + 1, kWidth);
  if (move.lineEnd) LineEnd();
  static constexpr std::string_view kBlanks(
      "                                                                                ");
  static_assert(kBlanks.size() == kWidth);
  PutRun(kBlanks.substr(0, static_cast<std::size_t>(std::max(move.blanks, 0))));
}

}  // namespace sq
