#pragma once

#include <chrono>
#include <string>

#include "console/line_printer.h"
#include "printer/printer_setting.h"

namespace sq::testing {

// The printer setting of a device or file the test names, with a short busy limit.
inline PrinterSetting PrinterFor(const std::string& path) {
  PrinterSetting setting;
  setting.path = path;
  setting.named = true;
  setting.busyLimit = std::chrono::milliseconds(200);
  return setting;
}

// The device printer on that path.
inline LinePrinter PrinterOn(const std::string& path) {
  return LinePrinter(OpenerFor(PrinterFor(path)));
}

}  // namespace sq::testing
