#pragma once

#include <chrono>

#include "console/printer_sink.h"

namespace sq {

// The time a busy printer is waited for before it counts as timed out: one limit for one thing
// waited for (a device's open or write, a queue that takes no jobs yet), used up a wait at a time.
// Only time spent waiting counts, and each wait at most for what it asked, so that a program
// stopped meanwhile (Ctrl+Z) loses none of it. When the limit is used up, or the user gives the
// wait up, the printer has timed out.
class BusyWaitingTime {
 public:
  BusyWaitingTime(std::chrono::milliseconds limit, PrinterWait& wait) : left_(limit), wait_(wait) {}

  // One wait of at most `step` for fd; throws the "Device timeout" failure instead once the
  // time is up or the wait is given up.
  void Wait(int fd, std::chrono::milliseconds step);

 private:
  std::chrono::steady_clock::duration left_;
  PrinterWait& wait_;
};

}  // namespace sq
