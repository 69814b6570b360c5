#include "printer/stream_printer.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/write_all.h"
#include "numbers/failure.h"
#include "printer/queue_printer.h"

namespace sq {

namespace {

// Each code as the UTF-8 text of its glyph, as a print queue gets it.
class StreamSink final : public PrinterSink {
 public:
  explicit StreamSink(StreamOutput& output) : output_(output) {}
  void PutCode(std::uint8_t code) override {
    text_.clear();
    AppendQueueText(text_, code);
    output_.Add(text_);
  }
  void PutCodes(std::string_view codes) override {
    text_.clear();
    for (const char code : codes) AppendQueueText(text_, static_cast<std::uint8_t>(code));
    output_.Add(text_);
  }
  void LineEnd() override { output_.Add('\n'); }
  void Finish() override {}

 private:
  StreamOutput& output_;
  std::string text_;
};

}  // namespace

void StreamOutput::Add(std::string_view text) {
  gathered_ += text;
  if (gathered_.size() >= kPiece) Flush();
}

void StreamOutput::Flush() {
  if (gathered_.empty()) return;
  const bool written = WriteAll(fd_, gathered_);
  gathered_.clear();
  if (!written) Fail(name_ + ": " + std::strerror(errno), ReportForm::Bare);
}

PrinterOpener StreamOpener(StreamOutput& output) {
  return [&output](const std::string& /*title*/, PrinterWait& /*wait*/) {
    return std::make_unique<StreamSink>(output);
  };
}

}  // namespace sq
