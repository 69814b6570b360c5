#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/rated_race.h"
#include "records/record_row.h"

namespace sq {

// What the reading of a record came to: the message of the fault that ended it, if one did, and
// the columns of its rows (every column, before a header is read).
struct RecordReading {
  std::optional<std::string> problem;
  RecordColumns columns;
};

// Reads a race record from `fd` (the columns named by its header, in any order, separated by
// commas, or by the semicolons or tabs of its header), rates each race through the entry form's
// rules and arithmetic, and hands the races to `onRace` in the order of their first rows. The
// rows with one race number are one race of at most ten horses, wherever they stand, as long as
// fewer than 1000 rows of other races come between two of them. A cell is read as the same
// answer typed at the form, except the name, which is taken as it stands, and the race, a whole
// number; "entered", "rating" and "raw_speed" are read but not used. The result columns,
// "finish" and "win_payoff", and the board's "odds" may be left out of the file. Each race is
// checked whole before it is handed on. The first fault ends the reading, after every race but the
// faulty row's own is handed on, and its message is returned: the file's name (`fileName`), the
// line, the column, the cell (quoted as QuotedCell quotes it) and the reason, as in
//   races.csv:7: post_this_race "11": not a post position (1 to 10)
// A last line without its line end is a row like any other when its quotes are closed and it has
// the header's cell count (a spreadsheet saves its last row so); otherwise it is an unfinished
// row, cut short by a crash: every race before it is handed on, and the message names it.
RecordReading RateRecord(int fd, std::string_view fileName,
                         const std::function<void(const RatedRace&)>& onRace);

}  // namespace sq
