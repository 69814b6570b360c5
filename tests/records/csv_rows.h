#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/csv_reader.h"

namespace sq::testing {

// Whether every byte of every cell is printable ASCII, blank to tilde, byte by byte.
template <typename Cells>
bool EveryBytePrintable(const Cells& cells) {
  for (const std::string_view cell : cells) {
    for (const char byte : cell) {
      if (static_cast<unsigned char>(byte) < 0x20 || static_cast<unsigned char>(byte) > 0x7E) {
        return false;
      }
    }
  }
  return true;
}

// Everything a reader reads: each row as "line: cell|cell|...", then the problem as "line:
// reason" or an unfinished last row as "line: unfinished at offset: its start", and " (closed:
// cell|cell|...)" when its quotes are closed. With `judgePrintable`, a row (or closed unfinished
// row) whose word on its cells' being printable ASCII is not the truth is marked " (printable
// told wrong)", which no reader of the truth shows.
inline std::vector<std::string> ReadAll(CsvReader& reader, bool judgePrintable = false) {
  constexpr const char* kToldWrong = " (printable told wrong)";
  std::vector<std::string> rows;
  try {
    CsvRow row;
    while (reader.Next(row)) {
      std::string shown = std::to_string(row.line) + ":";
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        shown += i ? "|" : " ";
        shown += row.cells[i];
      }
      if (judgePrintable && row.printableCells != EveryBytePrintable(row.cells)) {
        shown += kToldWrong;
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
    if (judgePrintable && unfinished->closed &&
        unfinished->printableCells != EveryBytePrintable(unfinished->cells)) {
      shown += kToldWrong;
    }
    rows.push_back(unfinished->closed ? shown + ")" : shown);
  }
  return rows;
}

}  // namespace sq::testing
