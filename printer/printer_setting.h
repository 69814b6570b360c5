#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/line_printer.h"

namespace sq {

// Where the reports go. A setting with a '/' is a device or file path; one without names a print
// queue. With no setting: the first printer device of the machine, else the scheduler's default.
struct PrinterSetting {
  std::string path;    // the device or file; for a queue its name, empty for the default
  bool named = false;  // a named path is created when missing; the default device never is
  bool queue = false;  // the path names a print queue
  std::chrono::milliseconds busyLimit{30000};

  // From the option when given, else from STRIDEQUILLARY_PRINTER, else what the machine has.
  // STRIDEQUILLARY_PRINTER_WAIT sets the waiting time in seconds.
  static PrinterSetting Resolve(std::optional<std::string> option);

  // The choice itself: the option, the environment's value (null when unset), and whether a
  // device path exists.
  static PrinterSetting Choose(const std::optional<std::string>& option, const char* environment,
                               const std::function<bool(const std::string&)>& exists);
};

// Opens each report on the printer the setting names: a print queue, or a device or file.
PrinterOpener OpenerFor(const PrinterSetting& setting);

}  // namespace sq
