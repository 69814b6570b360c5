#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sq::testing {

// Row r (from 1) of a screen text as ScreenText gives it; empty past the last row.
std::string Row(const std::string& screen, int r);

// Rows first to last of a screen text, each ended with a line feed.
std::string Rows(const std::string& screen, int first, int last);

// The place of the first screen of the list, from `from` on, whose row r reads exactly so; the
// size of the list when none does.
std::size_t FindWhere(const std::vector<std::string>& screens, int r, const std::string& text,
                      std::size_t from = 0);

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);

// A file of the test tree, by its path below tests/.
std::string Fixture(const std::string& name);

// A whole expected screen of 25 rows, by its path below tests/, without the line end after its
// last row, so that it compares equal to ScreenText.
std::string FixtureScreen(const std::string& name);

}  // namespace sq::testing
