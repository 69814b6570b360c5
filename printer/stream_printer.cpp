#include "printer/stream_printer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "console/cp437.h"
#include "console/write_all.h"
#include "numbers/failure.h"

namespace sq {

namespace {

// Each code as the UTF-8 text of its glyph, as a print queue gets it, written into the output
// in place.
class StreamSink final : public PrinterSink {
 public:
  explicit StreamSink(StreamOutput& output) : output_(output) {}
  void PutCode(std::uint8_t code) override {
    const char one = static_cast<char>(code);
    PutCodes({&one, 1});
  }
  void PutCodes(std::string_view codes) override {
    AppendCodesAsUtf8(output_.Text(), codes);
    output_.Appended();
  }
  void LineEnd() override { output_.Add('\n'); }
  void PutLines(std::string_view codes, std::span<const std::size_t> lineEnds) override {
    // Printable ASCII throughout, as a report mostly is, the codes are their own UTF-8.
    unsigned char lowest = 0xFF;
    unsigned char highest = 0;
    for (const char c : codes) {
      lowest = std::min(lowest, static_cast<unsigned char>(c));
      highest = std::max(highest, static_cast<unsigned char>(c));
    }
    const bool ascii = lowest >= ' ' && highest <= '~';
    std::string& text = output_.Text();
    std::size_t from = 0;
    for (const std::size_t end : lineEnds) {
      Append(text, codes.substr(from, end - from), ascii);
      text += '\n';
      from = end;
    }
    Append(text, codes.substr(from), ascii);
    output_.Appended();
  }
  void Finish() override {}

 private:
  static void Append(std::string& text, std::string_view codes, bool ascii) {
    if (ascii) {
      text += codes;
    } else {
      AppendCodesAsUtf8(text, codes);
    }
  }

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
