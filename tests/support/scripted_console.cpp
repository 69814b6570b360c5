#include "tests/support/scripted_console.h"

namespace sq::testing {

PrinterSetting PrinterFor(const std::string& path) {
  PrinterSetting setting;
  setting.path = path;
  setting.named = true;
  setting.busyLimit = std::chrono::milliseconds(200);
  return setting;
}

std::string ScriptedConsole::RowText(int row) const {
  std::string text(console.Model().RowCodes(row));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace sq::testing
