#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sqbench {

// What the probe was asked for on its command line, and whether every figure was measured.
inline bool verbose = false;
inline int logFd = -1;  // --log FILE: the raw terminal output of the interactive run
inline bool allMeasured = true;

// The program to measure and the environments its runs get.
struct Setup {
  std::string program;
  std::filesystem::path work;  // a private folder for scripts and the printer file
  std::vector<std::string> terminalEnvironment;
  std::vector<std::string> scriptEnvironment;
};

// One figure, "name: value unit", on standard output.
void Figure(const std::string& name, const std::string& value, const std::string& unit);
// A figure that could not be measured, and why.
void Missing(const std::string& name, const std::string& why);
// A detail of a measurement, on standard error with -v.
void Note(const std::string& text);
std::string Fixed(double value, int decimals);

// Runs one group of figures; a failure marks the figures it had not printed yet as missing.
void Group(const std::vector<std::string>& figures,
           const std::function<void(std::set<std::string>&)>& body);

// The interactive figures, all from one run on a terminal through one race.
void MeasureTerminal(const Setup& setup);

}  // namespace sqbench
