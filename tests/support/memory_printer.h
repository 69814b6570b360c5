#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/line_printer.h"

namespace sq::testing {

// A printer whose paper is memory: each report gets the bytes a device printer would write, every
// code as it is sent and CR LF at each line end. A test can make it fail with a printer message
// of its choosing, at the open or after some bytes, until it says the printer works again.
// Outlives every LinePrinter opened through it.
class MemoryPrinter {
 public:
  // What one open of the printer received.
  struct Report {
    std::string title;
    std::string bytes;
    bool finished = false;
    int handOvers = 0;  // the calls of the sink that handed it laid-out lines
  };

  // The opener to build a LinePrinter on.
  PrinterOpener Opener();

  // From the next open on, every open fails with the message.
  void FailAtOpen(std::string message);
  // From the next open on, each open takes so many bytes and fails with the message at the next.
  void FailAfter(std::size_t bytes, std::string message);
  // From the next open on, the printer works.
  void Mend() { fault_.reset(); }

  // The bytes of every report one after another, as a printer file would hold them.
  std::string Paper() const;

  // Every open that succeeded, in order; a report that failed keeps what it was sent.
  std::vector<Report> reports;
  // Every open tried, those that failed too.
  int opens = 0;

 private:
  struct Fault {
    std::optional<std::size_t> after;  // none: the open itself fails
    std::string message;
  };
  std::optional<Fault> fault_;
};

}  // namespace sq::testing
