#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace sq {

// The parent process named in the text of /proc/PID/stat; nothing when the text is not such.
std::optional<pid_t> ParentInStat(std::string_view stat);

// Whether a stop of this process's group can be undone: some process above it, in its session
// but outside its group, can take the terminal back while the group is stopped and let it go on
// (a job-control shell, with fg). Followed up through the parents that share the group; a group
// without such a process is orphaned, and the system does not stop it.
bool JobControlAbove();

// The terminal's suspend character, typed: stops the process group as the terminal itself
// would, where the program can be stopped (it catches SIGTSTP, which was not ignored when it
// started, and a job-control shell is above it); elsewhere nothing happens. The program gives
// the terminal back before it stops and takes it again when it goes on, as for SIGTSTP sent
// from outside.
void SuspendFromKeyboard();

}  // namespace sq
