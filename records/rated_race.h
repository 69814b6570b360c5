#pragma once

#include <cstdint>
#include <span>

#include "handicap/field.h"
#include "records/record_row.h"

namespace sq {

// A race read from a file and rated as the entry form rates it. The horses scratched after they
// were typed are no part of its field: every other horse is filed as the form files it, so that
// the field is in the order the ratings screen gives the horses that ran.
struct RatedRace {
  std::int64_t race;
  std::span<const RecordRow* const> rows;  // those that ran, in the order of the ratings screen
  std::span<const RecordRow* const> scratched;  // in the order of the file; figures filled in too
  const RaceField& field;                       // the horses of `rows`, the exit marker after them
  // The file's columns in the record's own order: the rows as the file would hold them.
  const RecordColumns& columns;
  // Whether the race's last row is the last row read so far: the race of the record's last row
  // is the last race handed on with this set.
  bool holdsLastRowRead = false;
};

}  // namespace sq
