#pragma once

#include <string>

#include "console/printer.h"
#include "printer/printer_setting.h"

namespace sq::testing {

// The printer setting of a device or file the test names, with a short busy limit.
PrinterSetting PrinterFor(const std::string& path);

// The device printer on that path.
inline Printer PrinterOn(const std::string& path) {
  return Printer(OpenerFor(PrinterFor(path)));
}

}  // namespace sq::testing
