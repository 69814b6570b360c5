#pragma once

#include <string>

#include "console/console.h"
#include "run/write_all.h"

namespace sq {

// Writes the screen to a file descriptor as text, each time the program reads a key or starts
// an answer on a screen that differs from the one written last, and at the end of the run: a
// line holding only a form feed, then the 25 rows. A descriptor that is full for the moment (a
// pipe its reader has not emptied yet) is waited for. A write that fails loses the transcript,
// which ends the run: the reason goes to standard error, except for a pipe its reader has
// closed, which ends quietly.
class TranscriptDisplay : public Display {
 public:
  // wait: how a full descriptor is waited for (the terminal's, when the keys come from one, so
  // that what is typed meanwhile is kept); nullptr waits with poll alone.
  explicit TranscriptDisplay(int fd, WriteWait* wait = nullptr) : fd_(fd), wait_(wait) {}

  void Show(const ScreenModel&, CursorMark) override {}
  void Bell(const ScreenModel&) override {}
  void Checkpoint(const ScreenModel& model) override;
  void Finish(const ScreenModel& model) override;
  bool Lost() const override { return lost_; }

 private:
  void Write(const std::string& screen);

  int fd_;
  WriteWait* wait_;
  std::string last_;
  bool written_ = false;
  bool lost_ = false;
};

}  // namespace sq
