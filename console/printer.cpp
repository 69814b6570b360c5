#include "console/printer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "console/line_fit.h"
#include "numbers/failure.h"

namespace sq {

namespace {

constexpr const char* kPrinterVariable = "STRIDEQUILLARY_PRINTER";
constexpr const char* kWaitVariable = "STRIDEQUILLARY_PRINTER_WAIT";
// The machine's printer devices, in the order they are looked for.
constexpr const char* kDevices[] = {"/dev/usb/lp0", "/dev/lp0"};
constexpr double kLongestWaitSeconds = 3600;

// The waiting time in seconds from its variable; the default unless it reads as a number from 0
// to an hour.
std::chrono::milliseconds WaitLimit(std::chrono::milliseconds fallback) {
  const char* text = std::getenv(kWaitVariable);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kLongestWaitSeconds) {
    return fallback;
  }
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

}  // namespace

PrinterKind PrinterSetting::Kind() const {
  if (queue) return path.empty() ? PrinterKind::kDefaultQueue : PrinterKind::kQueue;
  return named ? PrinterKind::kFile : PrinterKind::kDevice;
}

PrinterSetting PrinterSetting::Choose(const std::optional<std::string>& option,
                                      const char* environment,
                                      const std::function<bool(const std::string&)>& exists) {
  PrinterSetting setting;
  std::string given;
  if (option && !option->empty()) {
    given = *option;
  } else if (environment != nullptr) {
    given = environment;
  }
  if (!given.empty()) {
    setting.path = given;
    setting.named = given.find('/') != std::string::npos;
    setting.queue = !setting.named;
    return setting;
  }
  for (const char* device : kDevices) {
    if (exists(device)) {
      setting.path = device;
      return setting;
    }
  }
  setting.queue = true;
  return setting;
}

PrinterSetting PrinterSetting::Resolve(std::optional<std::string> option) {
  PrinterSetting setting =
      Choose(option, std::getenv(kPrinterVariable), [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
      });
  setting.busyLimit = WaitLimit(setting.busyLimit);
  return setting;
}

Printer::Printer(PrinterSetting setting) : setting_(std::move(setting)) {}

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
  if (!sink_) {
    if (setting_.queue) {
      sink_ = OpenQueuePrinter(setting_.path, title_, setting_.busyLimit, *wait_);
    } else {
      sink_ = OpenDevicePrinter(setting_.path, setting_.named, setting_.busyLimit, *wait_);
    }
  }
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

void Printer::PutText(std::string_view text) {
  if (StartsOnNextLine(text.size(), column_ + 1, kWidth)) LineEnd();
  for (char c : text) PutCode(static_cast<unsigned char>(c));
}

void Printer::PutLine(std::string_view text) {
  PutText(text);
  LineEnd();
}

void Printer::TabTo(int column) {
  const TabMove move = TabMoveTo(column, column_ + 1, kWidth);
  if (move.lineEnd) LineEnd();
  for (int i = 0; i < move.blanks; ++i) PutCode(' ');
}

}  // namespace sq
