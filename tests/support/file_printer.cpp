/*
 * Starts from a default PrinterSetting and overrides only path, named flag and busy limit.
 */
#include "tests/support/file_printer.h"

namespace sq::testing {

PrinterSetting PrinterFor(const std::string& path) {
  PrinterSetting setting;
  setting.path = path;
  setting.named = true;
  setting.busyLimit = std::chrono::milliseconds(200);
  return setting;
}

}  // namespace sq::testing
