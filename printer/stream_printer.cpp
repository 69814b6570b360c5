#include "printer/stream_printer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "run/failure.h"
#include "run/write_all.h"
#include "text/byte_classes.h"
#include "text/cp437.h"

namespace sq {

namespace {

// Each code as the UTF-8 text of its glyph, as a print queue gets it, written into the output
// in place.
class StreamSink final : public PrinterSink {
 public:
  explicit StreamSink(StreamOutput& output) : output_(output) {}
  void PutLines(const LaidLines& lines) override {
    // Written line by line into the output in place, with an LF after each. Printable ASCII (32
    // to 126), as a report mostly is throughout, is its own UTF-8 and copied as it stands; code
    // 127 is a glyph of the code page.
    const bool printable = IsPrintableAscii(lines.codes);
    char* end = output_.Room((printable ? 1 : kUtf8BytesMostPerCode) * lines.codes.size() +
                             lines.lineEnds.size());
    ForEachLine(lines, [&end, printable](std::string_view codes, bool ended) {
      end = printable ? std::copy(codes.begin(), codes.end(), end) : WriteCodesAsUtf8(end, codes);
      if (ended) *end++ = '\n';
    });
    output_.Wrote(end);
  }
  void Finish() override {}

 private:
  StreamOutput& output_;
};

}  // namespace

StreamOutput::StreamOutput(int fd, std::string name)
    : fd_(fd),
      name_(std::move(name)),
      buffer_(new char[2 * kPiece]),
      end_(buffer_.get()),
      limit_(buffer_.get() + 2 * kPiece) {}

void StreamOutput::Add(std::string_view text) {
  char* const at = Room(text.size());
  Wrote(std::copy(text.begin(), text.end(), at));
}

void StreamOutput::MakeRoom(std::size_t most) {
  Flush();
  if (most <= static_cast<std::size_t>(limit_ - end_)) return;
  buffer_.reset(new char[most]);
  end_ = buffer_.get();
  limit_ = end_ + most;
}

void StreamOutput::Flush() {
  const std::string_view gathered(buffer_.get(), static_cast<std::size_t>(end_ - buffer_.get()));
  if (gathered.empty()) return;
  const bool written = WriteAll(fd_, gathered);
  end_ = buffer_.get();
  if (!written) Fail(name_ + ": " + std::strerror(errno), ReportForm::Bare);
}

PrinterOpener StreamOpener(StreamOutput& output) {
  return [&output](const std::string& /*title*/, PrinterWait& /*wait*/) {
    return std::make_unique<StreamSink>(output);
  };
}

}  // namespace sq
