#pragma once

#include <optional>
#include <string>

namespace sq {

// Where the horses of a run are recorded: a path, none, or why no place could be found.
struct RecordPlace {
  std::optional<std::string> path;
  std::string problem;
};

// The file --record names (`option`), else STRIDEQUILLARY_RECORD (`recordVariable`, null when
// unset); with neither, and keys from a terminal, $XDG_DATA_HOME/stridequillary/races.csv, or
// under $HOME/.local/share when XDG_DATA_HOME is unset, empty or not absolute. --no-record,
// and scripted keys with no file named, record nothing.
RecordPlace ChooseRecordPlace(const std::optional<std::string>& option, bool noRecord,
                              bool keysFromTerminal, const char* recordVariable,
                              const char* dataHome, const char* home);

}  // namespace sq
