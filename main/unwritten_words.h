#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/parting_words.h"
#include "records/race_record.h"

namespace sq {

// A race record as the messages name it: "race record /home/ann/races.csv", the path escaped.
std::string RecordName(std::string_view path);

// A count of horses in words: "1 horse", "2 horses".
std::string Horses(std::size_t count);

// The note on the screen when rows wait: "Record not written - disk full (2 wait)", the count
// left out where the note would not fit the 40 columns of the screen.
std::string UnwrittenNote(std::string_view reason, std::size_t waiting);

// The words the run ends with while rows wait: why, on a line of its own, then the record's
// header and the rows as the record would hold them, ready to be pasted into it:
//   stridequillary: race record /media/usb/races.csv: 2 horses not written: No space left on device
std::string UnwrittenWords(const RaceRecord& record);

// What the first line of such words tells: the record, and how many horses it was not given.
struct UnwrittenLine {
  std::string record;
  std::size_t horses = 0;
};
std::optional<UnwrittenLine> ReadUnwrittenLine(std::string_view line);

// Where this run's words go when standard error cannot take them: a file named by the date and
// the process, under $XDG_STATE_HOME/stridequillary/ ($HOME/.local/state/stridequillary/ when
// that is unset, empty or not absolute), or else in the temporary folder ($TMPDIR, or /tmp).
// The arguments are the environment's values, null when unset.
std::vector<parting::RescuePlace> RescuePlaces(const char* stateHome, const char* home,
                                               const char* temporary, std::time_t when,
                                               pid_t process);

// A file of words an earlier run left in one of those places.
struct RescuedRows {
  std::string file;
  UnwrittenLine line;
};
// The files of the user's own earlier runs in those places, oldest first.
std::vector<RescuedRows> FindRescued(const char* stateHome, const char* home,
                                     const char* temporary);

}  // namespace sq
