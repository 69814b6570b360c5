#pragma once

#include <string>

#include "records/record_columns.h"
#include "records/record_row.h"

namespace sq {

// A horse's line made the general way, each cell as a text of its own and the cells joined:
// what RecordLine gives, for the tests that hold it to that. The program calls RecordLine and
// WriteRecordLines alone.
std::string RecordLineInFull(const RecordRow& row, const RecordColumns& columns);

}  // namespace sq
