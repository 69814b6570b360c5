#include "printer/stream_printer.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/write_all.h"
#include "numbers/failure.h"

namespace sq {

namespace {

class StreamSink final : public PrinterSink {
 public:
  explicit StreamSink(StreamOutput& output) : output_(output) {}
  void PutCode(std::uint8_t code) override { output_.Add(static_cast<char>(code)); }
  void PutCodes(std::string_view codes) override { output_.Add(codes); }
  void LineEnd() override { output_.Add('\n'); }
  void Finish() override {}

 private:
  StreamOutput& output_;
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
