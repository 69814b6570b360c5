#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/line_layout.h"
#include "console/printer_sink.h"

namespace sq {

// The printer's messages, one for each way a printer fails.
inline constexpr const char* kOutOfPaper = "Out of paper";
inline constexpr const char* kDeviceTimeout = "Device timeout";
inline constexpr const char* kDeviceFault = "Device fault";
inline constexpr const char* kDeviceUnavailable = "Device unavailable";
inline constexpr const char* kDeviceIoError = "Device I/O error";

// Opens the sink for one report: the report's title (the job name on a print queue) and how the
// sink waits while the printer is busy. Throws a Failure with the printer's message when the
// printer cannot be opened.
using PrinterOpener =
    std::function<std::unique_ptr<PrinterSink>(const std::string& title, PrinterWait& wait)>;

// The line printer: opened at a report's first character, every character handed on at once,
// laid out by the line rules (LineLayout: CR LF line ends, 80 printable characters a line). A
// failure throws a Failure with the printer's message; the printer is then closed and opens
// again at the next character, and the report that was printing catches it. What each call puts
// is laid out on the lines first, and handed to the printer in one piece at the end of the call;
// a report written whole at once can be gathered and handed on in one piece too.
class LinePrinter {
 public:
  static constexpr int kWidth = LineLayout::kWidth;

  explicit LinePrinter(PrinterOpener open);
  ~LinePrinter();
  LinePrinter(const LinePrinter&) = delete;
  LinePrinter& operator=(const LinePrinter&) = delete;

  // How the printer waits while it is busy; poll alone unless the console lends its key reader.
  void SetWait(PrinterWait& wait) { wait_ = &wait; }

  // Names the next report (the job name on a print queue). A report still open ends first.
  void BeginReport(std::string title);

  void PutText(std::string_view text) {
    layout_.PutText(text);
    Send();
  }
  void PutLine(std::string_view text) {
    layout_.PutLine(text);
    Send();
  }
  void TabTo(int column) {
    layout_.TabTo(column);
    Send();
  }
  void LineEnd() {
    layout_.LineEnd();
    Send();
  }
  // From Gather to SendGathered what is put is laid out as it would go, and goes to the printer
  // in one piece at SendGathered: the same bytes, in one call of the sink.
  void Gather() { gathering_ = true; }
  void SendGathered();
  // Ends the report: a print job is sent to paper, a device or file is closed. The next
  // character opens the printer again.
  void Close();

  // Printable characters put since the last line end (0 to 79).
  int Column() const { return layout_.Column(); }

 private:
  // Hands what is laid out to the printer, unless it is being gathered.
  void Send() {
    if (!gathering_ && !layout_.Empty()) SendLaid();
  }
  void SendLaid();
  PrinterSink& Sink();

  PrinterOpener open_;
  std::string title_ = "STRIDEQUILLARY";
  std::unique_ptr<PrinterSink> sink_;
  PrinterWait* wait_ = &PlainPrinterWait();
  LineLayout layout_;
  int sentColumn_ = 0;  // where the line stands once what was sent is printed
  bool gathering_ = false;
};

}  // namespace sq
