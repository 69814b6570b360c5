#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "handicap/field.h"
#include "records/record_row.h"

namespace sq {

// A race read from a file and rated as the entry form rates it.
struct RatedRace {
  std::span<const RecordRow> rows;  // in the order of the ratings screen, figures filled in
  const RaceField& field;           // the same horses, the exit marker after a shorter field
};

// Reads a race record from `fd` (the columns named by its header, in any order, separated by
// commas, or by the semicolons or tabs of its header), rates each race through the entry form's
// rules and arithmetic, and hands the races to `onRace` in the order of their first rows. The
// rows with one race number are one race of at most ten horses, wherever they stand, as long as
// fewer than 1000 rows of other races come between two of them. A cell is read as the same
// answer typed at the form, except the name, which is taken as it stands, and the race, a whole
// number; "entered", "rating" and "raw_speed" are read but not used. Each race is checked whole
// before it is handed on. The first fault ends the reading, after every race but the faulty
// row's own is handed on, and its message is returned: the file's name (`fileName`), the line,
// the column, the cell (quoted as QuotedCell quotes it) and the reason, as in
//   races.csv:7: post_this_race "11": not a post position (1 to 10)
// A last line without its line end is an unfinished row: every race before it is handed on, and
// the message names it.
std::optional<std::string> RateRecord(int fd, std::string_view fileName,
                                      const std::function<void(const RatedRace&)>& onRace);

}  // namespace sq
