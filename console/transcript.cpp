#include "console/transcript.h"

#include "console/write_all.h"

namespace sq {

void TranscriptDisplay::Write(const std::string& screen) {
  std::string out = "\f\n";
  out += screen;
  out += '\n';
  // A transcript nobody reads any more is no reason to stop the run.
  WriteAll(fd_, out);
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
