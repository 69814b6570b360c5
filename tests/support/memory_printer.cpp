/*
 * Keeps printed bytes in memory, one report for each open that succeeds. An open copies the
 * fault's byte limit and message into its sink, so a later change of fault leaves that sink alone.
 * Sinks write straight into the printer's own list of reports.
 */
#include "tests/support/memory_printer.h"

#include <limits>

#include "run/failure.h"

namespace sq::testing {

namespace {

// Appends to its report until the byte limit, then fails as the printer was told to.
class MemorySink final : public PrinterSink {
 public:
  // The sink's report has to be in the list already, as its last: the first one gets index 0.
  MemorySink(std::vector<MemoryPrinter::Report>& reports, std::size_t limit, std::string message)
      : reports_(reports),
        index_(reports.size() - 1),
        limit_(limit),
        message_(std::move(message)) {}

  void PutLines(const LaidLines& lines) override {
    ++reports_[index_].handOvers;
    ForEachLine(lines, [this](std::string_view codes, bool ended) {
      for (const char code : codes) Send(code);
      if (ended) {
        Send('\r');
        Send('\n');
      }
    });
  }
  void Finish() override { reports_[index_].finished = true; }

 private:
  void Send(char byte) {
    std::string& bytes = reports_[index_].bytes;
    // Tested before the append: with a limit of 3, the line "ab" leaves a, b and CR, and the LF
    // fails.
    if (bytes.size() == limit_) Fail(message_);
    bytes += byte;
  }

  // By its place in the list: the list may grow while the sink lives.
  std::vector<MemoryPrinter::Report>& reports_;
  std::size_t index_;
  std::size_t limit_;
  std::string message_;
};

}  // namespace

PrinterOpener MemoryPrinter::Opener() {
  return [this](const std::string& title, PrinterWait&) -> std::unique_ptr<PrinterSink> {
    ++opens;
    if (fault_ && !fault_->after) Fail(fault_->message);
    reports.push_back({title, {}, false});
    // A fault that gets this far has a byte count, so the dereference holds; with no fault the
    // limit is the largest size_t.
    const std::size_t limit = fault_ ? *fault_->after : std::numeric_limits<std::size_t>::max();
    return std::make_unique<MemorySink>(reports, limit, fault_ ? fault_->message : "");
  };
}

void MemoryPrinter::FailAtOpen(std::string message) {
  fault_ = Fault{std::nullopt, std::move(message)};
}

void MemoryPrinter::FailAfter(std::size_t bytes, std::string message) {
  fault_ = Fault{bytes, std::move(message)};
}

std::string MemoryPrinter::Paper() const {
  std::string paper;
  for (const Report& report : reports) paper += report.bytes;
  return paper;
}

}  // namespace sq::testing
