#pragma once

#include <string_view>

namespace sq {

// Writes the whole text to the descriptor, again after an interruption. Returns false, with
// errno telling why, when a write fails or writes nothing. Async-signal-safe: it calls write
// only, so the signal handlers use it too.
bool WriteAll(int fd, std::string_view text);

}  // namespace sq
