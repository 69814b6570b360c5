/*
 * Tries the sources in order of precedence and returns at the first that settles the matter,
 * without reading the environment or touching the file system itself.
 */
#include "main/record_place.h"

namespace sq {

namespace {

constexpr const char* kRecordFile = "/stridequillary/races.csv";

bool Given(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

RecordPlace ChooseRecordPlace(const std::optional<std::string>& option, bool noRecord,
                              bool keysFromTerminal, const char* recordVariable,
                              const char* dataHome, const char* home) {
  // Tested first, so it wins even over a file named as well.
  if (noRecord) return {};
  if (option) return {option, {}};
  if (Given(recordVariable)) return {recordVariable, {}};
  if (!keysFromTerminal) return {};
  // "/data" gives /data/stridequillary/races.csv; a relative "data" falls through to the home
  // directory.
  if (Given(dataHome) && *dataHome == '/') return {std::string(dataHome) + kRecordFile, {}};
  if (Given(home)) return {std::string(home) + "/.local/share" + kRecordFile, {}};
  // A home that is set but empty ends here too.
  return {std::nullopt,
          "no place for the race record, HOME is not set: name one with --record FILE, or "
          "keep none with --no-record"};
}

}  // namespace sq
