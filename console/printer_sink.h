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

// A device or file, written byte by byte with CR LF line ends. A path the user named is created
// when missing and appended to; the machine's printer device is never created.
std::unique_ptr<PrinterSink> OpenDevicePrinter(const std::string& path, bool create,
                                               std::chrono::milliseconds busyLimit);

// One job on a print queue of the scheduler (its default when the name is empty), sent as UTF-8
// text under the given job name.
std::unique_ptr<PrinterSink> OpenQueuePrinter(const std::string& queue, const std::string& title,
                                              std::chrono::milliseconds waitLimit);

}  // namespace sq
