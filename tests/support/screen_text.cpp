/*
 * Cuts rows out of screens held as text and loads the files that tests compare them with. Rows and
 * FindWhere both rest on Row, and the fixture functions on ReadFile.
 */
#include "tests/support/screen_text.h"

#include <fstream>
#include <sstream>

namespace sq::testing {

std::string Row(const std::string& screen, int r) {
  std::size_t start = 0;
  for (int n = 1; n < r; ++n) {
    start = screen.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // In a last row without a line feed, find gives npos, and the huge length makes substr take all
  // that is left.
  return screen.substr(start, screen.find('\n', start) - start);
}

std::string Rows(const std::string& screen, int first, int last) {
  std::string rows;
  for (int r = first; r <= last; ++r) rows += Row(screen, r) + "\n";
  return rows;
}

std::size_t FindWhere(const std::vector<std::string>& screens, int r, const std::string& text,
                      std::size_t from) {
  while (from < screens.size() && Row(screens[from], r) != text) ++from;
  return from;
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

std::string FixtureScreen(const std::string& name) {
  std::string text = Fixture(name);
  // Takes off one line feed at most, so a blank last row keeps its place.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace sq::testing
