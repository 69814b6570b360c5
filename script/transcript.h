#pragma once

#include <string>

#include "console/console.h"

namespace sq {

// Writes the screen to a file descriptor as text, each time the program reads a key or starts
// an answer on a screen that differs from the one written last, and at the end of the run: a
// line holding only a form feed, then the 25 rows. A write that fails loses the transcript,
// which ends the run: the reason goes to standard error, except for a pipe its reader has
// closed, which ends quietly.
class TranscriptDisplay : public Display {
 public:
  explicit TranscriptDisplay(int fd) : fd_(fd) {}

  void Show(const ScreenModel&, CursorMark) override {}
  void Bell(const ScreenModel&) override {}
  void Checkpoint(const ScreenModel& model) override;
  void Finish(const ScreenModel& model) override;
  bool Lost() const override { return lost_; }

 private:
  void Write(const std::string& screen);

  int fd_;
  std::string last_;
  bool written_ = false;
  bool lost_ = false;
};

}  // namespace sq
