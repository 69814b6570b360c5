#pragma once

#include <string>
#include <vector>

#include "records/csv_reader.h"

namespace sq::testing {

// Everything a reader reads: each row as "line: cell|cell|...", then the problem as "line:
// reason" or an unfinished last row as "line: unfinished at offset: its start", and " (closed:
// cell|cell|...)" when its quotes are closed.
inline std::vector<std::string> ReadAll(CsvReader& reader) {
  std::vector<std::string> rows;
  try {
    CsvRow row;
    while (reader.Next(row)) {
      std::string shown = std::to_string(row.line) + ":";
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        shown += i ? "|" : " ";
        shown += row.cells[i];
      }
      rows.push_back(shown);
    }
  } catch (const CsvProblem& problem) {
    rows.push_back(std::to_string(problem.line) + ": " + problem.reason);
  }
  if (const std::optional<UnfinishedRow>& unfinished = reader.Unfinished()) {
    std::string shown = std::to_string(unfinished->line) + ": unfinished at " +
                        std::to_string(unfinished->offset) + ": " + unfinished->start;
    for (std::size_t i = 0; i < unfinished->cells.size(); ++i) {
      shown += i ? "|" : " (closed: ";
      shown += unfinished->cells[i];
    }
    rows.push_back(unfinished->closed ? shown + ")" : shown);
  }
  return rows;
}

}  // namespace sq::testing
