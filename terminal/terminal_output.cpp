/*
 * Writes out gathered bytes, latching the first error.
 */
#include "terminal/terminal_output.h"

#include <cerrno>

namespace sq {

bool TerminalOutput::Flush() {
  if (lostError_ == 0 && !pending_.empty() && !WriteAll(fd_, pending_, wait_)) lostError_ = errno;
  // Emptied after a failure too, so unsendable frames never pile up.
  pending_.clear();
  return lostError_ == 0;
}

}  // namespace sq
