/*
 * Reads a row of the screen model back as text for tests to compare.
 */
#include "tests/support/scripted_console.h"

namespace sq::testing {

std::string ScriptedConsole::RowText(int row) const {
  std::string text(console.Model().RowCodes(row));
  // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace sq::testing
