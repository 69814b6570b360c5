#pragma once

#include <optional>
#include <string>

namespace sq {

// What the command line asks for.
struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  // --printer DEST: where the report goes, before STRIDEQUILLARY_PRINTER.
  std::optional<std::string> printer;
  // For Refuse: what was wrong, without the program's name.
  std::string problem;
};

// Reads the options: --printer DEST (-p), --help (-h), --version (-V). Any other option, a
// missing value or an operand is refused.
CommandLine ParseCommandLine(int argc, char** argv);

// The text --help prints, and the one --version prints; both end with a line end.
std::string UsageText();
std::string VersionText();

inline constexpr int kExitUsage = 2;

}  // namespace sq
