#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

namespace sq {

// Lines as the line rules laid them out (LineLayout): the 8-bit codes (code page 437), and where
// each line ends among them. The codes after the last line end have none yet: their line goes
// on in the lines handed over next.
struct LaidLines {
  std::string_view codes;
  std::span<const std::size_t> lineEnds;
};

// Each line of the laid-out lines in turn: its codes, and whether a line end follows them.
template <typename Each>
void ForEachLine(const LaidLines& lines, Each each) {
  std::size_t from = 0;
  for (const std::size_t end : lines.lineEnds) {
    each(lines.codes.substr(from, end - from), true);
    from = end;
  }
  if (from < lines.codes.size()) each(lines.codes.substr(from), false);
}

// Where the printer channel's lines end up for one report: opened at the report's first
// character, handed the lines as they are laid out, ended with Finish. Every operation that
// fails throws a Failure carrying the printer's message; a sink that has failed is dropped,
// never used again.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;

  // Lines laid out by the line rules, each line end a CR LF on paper (a sink for a screen or a
  // stream may end them its own way).
  virtual void PutLines(const LaidLines& lines) = 0;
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
