/*
 * Writes screens as text, Checkpoint skipping one equal to the last written and Finish writing
 * regardless; after a failed write, nothing more is written.
 */
#include "script/transcript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run/run_end.h"
#include "run/write_all.h"

namespace sq {

void TranscriptDisplay::Write(const std::string& screen) {
  std::string out = "\f\n";
  out += screen;
  out += '\n';
  if (lost_) return;
  if (!(wait_ != nullptr ? WriteAll(fd_, out, *wait_) : WriteAll(fd_, out))) {
    lost_ = true;
    if (errno != EPIPE) {
      std::fprintf(stderr, "%scannot write the transcript: %s\n", kMessagePrefix,
                   std::strerror(errno));
    }
    return;
  }
  last_ = screen;
  written_ = true;
}

void TranscriptDisplay::Checkpoint(const ScreenModel& model) {
  std::string screen = ScreenText(model);
  // The flag is needed because last_ starts empty and cannot itself tell that nothing was written
  // yet.
  if (written_ && screen == last_) return;
  Write(screen);
}

void TranscriptDisplay::Finish(const ScreenModel& model) {
  Write(ScreenText(model));
}

}  // namespace sq
