#include "console/transcript.h"

#include <unistd.h>

#include <cerrno>

namespace sq {

void TranscriptDisplay::Write(const std::string& screen) {
  std::string out = "\f\n";
  out += screen;
  out += '\n';
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a transcript nobody reads any more is no reason to stop the run
    done += static_cast<std::size_t>(n);
  }
  last_ = screen;
  written_ = true;
}

void TranscriptDisplay::Checkpoint(const ScreenModel& model) {
  std::string screen = ScreenText(model);
  if (written_ && screen == last_) return;
  Write(screen);
}

void TranscriptDisplay::Finish(const ScreenModel& model) {
  Write(ScreenText(model));
}

}  // namespace sq
