#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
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

enum class PrinterKind {
  kFile,          // a path the user named: created when missing, appended to
  kDevice,        // the machine's printer device: never created
  kQueue,         // a print queue of the scheduler, by name
  kDefaultQueue,  // the scheduler's default destination
};

// Where the reports go. A setting with a '/' is a device or file path; one without names a print
// queue. With no setting: the first printer device of the machine, else the scheduler's default.
struct PrinterSetting {
  std::string path;    // the device or file; for a queue its name, empty for the default
  bool named = false;  // a named path is created when missing; the default device never is
  bool queue = false;  // the path names a print queue
  std::chrono::milliseconds busyLimit{30000};

  PrinterKind Kind() const;

  // From the option when given, else from STRIDEQUILLARY_PRINTER, else what the machine has.
  // STRIDEQUILLARY_PRINTER_WAIT sets the waiting time in seconds.
  static PrinterSetting Resolve(std::optional<std::string> option);

  // The choice itself: the option, the environment's value (null when unset), and whether a
  // device path exists.
  static PrinterSetting Choose(const std::optional<std::string>& option, const char* environment,
                               const std::function<bool(const std::string&)>& exists);
};

// The line printer: opened at a report's first character, every character handed on at once,
// CR LF line ends, 80 printable characters a line. A failure throws a Failure with the printer's
// message; the printer is then closed and opens again at the next character, and the report
// that was printing catches it.
class Printer {
 public:
  static constexpr int kWidth = 80;

  explicit Printer(PrinterSetting setting);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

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
  PrinterSink& Sink();
  // Runs one operation on the open sink; a failure drops the sink before it goes on.
  template <typename Operation>
  void Deliver(Operation operation);

  PrinterSetting setting_;
  std::string title_ = "STRIDEQUILLARY";
  std::unique_ptr<PrinterSink> sink_;
  PrinterWait* wait_ = &PlainPrinterWait();
  int column_ = 0;
};

// The message for a failed printer operation, from the system's error number.
const char* PrinterMessage(int error);

}  // namespace sq
