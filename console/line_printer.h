#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
// CR LF line ends, 80 printable characters a line. A failure throws a Failure with the printer's
// message; the printer is then closed and opens again at the next character, and the report
// that was printing catches it.
class LinePrinter {
 public:
  static constexpr int kWidth = 80;

  explicit LinePrinter(PrinterOpener open);
  ~LinePrinter();
  LinePrinter(const LinePrinter&) = delete;
  LinePrinter& operator=(const LinePrinter&) = delete;

  // How the printer waits while it is busy; poll alone unless the console lends its key reader.
  void SetWait(PrinterWait& wait) { wait_ = &wait; }

  // Names the next report (the job name on a print queue). A report still open ends first.
  void BeginReport(std::string title);

  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  void TabTo(int column);
  void LineEnd();
  // Ends the report: a print job is sent to paper, a device or file is closed. The next
  // character opens the printer again.
  void Close();

  // Printable characters sent since the last line end (0 to 80).
  int Column() const { return column_; }

 private:
  void PutCode(unsigned char code);
  // Codes written as PutCode writes them, the ones that fit the line in one piece.
  void PutRun(std::string_view codes);
  PrinterSink& Sink();
  // Runs one operation on the open sink; a failure drops the sink before it goes on.
  template <typename Operation>
  void Deliver(Operation operation);

  PrinterOpener open_;
  std::string title_ = "STRIDEQUILLARY";
  std::unique_ptr<PrinterSink> sink_;
  PrinterWait* wait_ = &PlainPrinterWait();
  int column_ = 0;
};

}  // namespace sq
