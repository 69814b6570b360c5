#include "tests/support/scripted_console.h"

#include <fstream>
#include <sstream>

namespace sq::testing {

std::string ScriptedConsole::RowText(int row) const {
  std::string text(console.Model().RowCodes(row));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Fixture(const std::string& name) {
  return ReadFile(std::string(SQ_TEST_DIR) + "/" + name);
}

}  // namespace sq::testing
