#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sq {

// Where the printer channel's characters end up for one report: opened at the report's first
// character, ended with Finish. Every operation that fails throws a Failure carrying the
// printer's message; a sink that has failed is dropped, never used again.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;

  // One character code as the report holds it (8-bit, code page 437).
  virtual void PutCode(std::uint8_t code) = 0;
  // Several codes one after another, as PutCode would take them; a sink that can take them in
  // one piece does.
  virtual void PutCodes(std::string_view codes) {
    for (char code : codes) PutCode(static_cast<std::uint8_t>(code));
  }
  // The end of a printed line.
  virtual void LineEnd() = 0;
  // Lines one after another: the codes, and where each line ends among them; the codes after
  // the last line end go without one. As PutCodes and LineEnd would take them; a sink that can
  // take them in one piece does.
  virtual void PutLines(std::string_view codes, std::span<const std::size_t> lineEnds) {
    std::size_t from = 0;
    for (const std::size_t end : lineEnds) {
      if (end > from) PutCodes(codes.substr(from, end - from));
      LineEnd();
      from = end;
    }
    if (from < codes.size()) PutCodes(codes.substr(from));
  }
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

// Waiting with poll alone, for a printer nobody watches: the same wait as a write's that nobody
// watches (run/write_all.h).
PrinterWait& PlainPrinterWait();

}  // namespace sq
