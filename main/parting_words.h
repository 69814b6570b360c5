#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the run still has to say on standard error when it ends, however it ends: at its normal
// end, or on a signal that ends it (run/signals.h, whose handler calls Deliver once), which must
// find the words ready to write without allocating or locking. The words are set from the program's
// own code only; two buffers take turns, and the one that holds the latest words is published with
// one atomic store, so a handler never reads a buffer that is being changed. One set of words for
// the process.
namespace sq::parting {

// The words the end of the run writes, replacing any before (empty: nothing to say).
void Set(std::string_view words);
std::string_view Words();

// Writes the words last set to fd, again after an interruption. Async-signal-safe.
bool Write(int fd);

// A file the words may go to when standard error cannot take them, made new (never one that
// is there already, nor through a link) with mode 0600, after its folders.
struct RescuePlace {
  std::vector<std::string> folders;  // each made when missing, mode 0700
  std::string file;
};
// Where the words go when standard error cannot take them: the first place that takes them.
// Set before the signals are armed, and kept; `standardErrorGone` when standard error is known to
// reach nobody (it was closed when the program started).
void SetRescue(std::vector<RescuePlace> places, bool standardErrorGone);
// Writes the words to standard error, or when it cannot take them, to the first rescue place
// that can; the file they went to is told through `rescuedIn` (null: standard error, or
// nowhere). False when nothing took them. Async-signal-safe.
bool Deliver(const char** rescuedIn = nullptr);

}  // namespace sq::parting
