#include "console/line_printer.h"

#include "run/failure.h"
#include "run/write_all.h"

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
  layout_.Clear(0);
  sentColumn_ = 0;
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

void LinePrinter::SendLaid() {
  try {
    Sink().PutLines(layout_.Laid());
  } catch (...) {
    // A printer that fails is dropped, and what was laid out for it with it.
    sink_.reset();
    layout_.Clear(sentColumn_);
    throw;
  }
  sentColumn_ = layout_.Column();
  layout_.Clear(sentColumn_);
}

void LinePrinter::SendGathered() {
  gathering_ = false;
  Send();
}

}  // namespace sq
