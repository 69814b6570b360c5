#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace sq {

// Where the printer channel's characters end up for one report: opened at the report's first
// character, ended with Finish. Every operation that fails throws a Failure carrying the
// printer's message; a sink that has failed is dropped, never used again.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;

  // One character code as the report holds it (8-bit, code page 437).
  virtual void PutCode(std::uint8_t code) = 0;
  // The end of a printed line.
  virtual void LineEnd() = 0;
  // The end of the report: what was sent goes to paper.
  virtual void Finish() = 0;
};

// How a printer waits while its device is busy or its queue takes no jobs: through the key
// reader, so that the screen keeps up with the window and the break key gives the wait up.
class PrinterWait {
 public:
  virtual ~PrinterWait() = default;
  // Waits until fd can be written to (fd < 0: only the time passes), at most `time`. False when
  // the user gave the wait up.
  virtual bool Wait(int fd, std::chrono::milliseconds time) = 0;
};

// Waiting with poll alone, for a printer nobody watches.
PrinterWait& PlainPrinterWait();

// The waiting time of one busy spell. Only time spent waiting counts, and each wait at most for
// what it asked, so that a program stopped meanwhile (Ctrl+Z) loses none of it. When the limit
// is used up, or the user gives the wait up, the printer has timed out.
class BusySpell {
 public:
  BusySpell(std::chrono::milliseconds limit, PrinterWait& wait) : left_(limit), wait_(wait) {}

  // One wait of at most `step` for fd; throws the "Device timeout" failure instead once the
  // time is up or the wait is given up.
  void Wait(int fd, std::chrono::milliseconds step);

 private:
  std::chrono::steady_clock::duration left_;
  PrinterWait& wait_;
};

// A device or file, written byte by byte with CR LF line ends. A path the user named is created
// when missing and appended to; the machine's printer device is never created.
std::unique_ptr<PrinterSink> OpenDevicePrinter(const std::string& path, bool create,
                                               std::chrono::milliseconds busyLimit,
                                               PrinterWait& wait);

// One job on a print queue of the scheduler (its default when the name is empty), sent as UTF-8
// text under the given job name.
std::unique_ptr<PrinterSink> OpenQueuePrinter(const std::string& queue, const std::string& title,
                                              std::chrono::milliseconds waitLimit,
                                              PrinterWait& wait);

}  // namespace sq
