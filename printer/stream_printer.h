#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "console/line_printer.h"

namespace sq {

// Text for a descriptor, gathered and written in large pieces. A write that fails throws a
// Failure with the output's name and the system's message ("standard output: No space left
// on device").
class StreamOutput {
 public:
  StreamOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~StreamOutput() = default;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;

  static constexpr std::size_t kPiece = 65536;  // written out when this much is gathered

  void Add(std::string_view text);
  void Add(char c) {
    gathered_.push_back(c);
    if (gathered_.size() >= kPiece) Flush();
  }
  // The text gathered, for a writer that appends to it in place and then calls Appended.
  std::string& Text() { return gathered_; }
  void Appended() {
    if (gathered_.size() >= kPiece) Flush();
  }
  // Writes what is gathered.
  void Flush();

 private:
  int fd_;
  std::string name_;
  std::string gathered_;
};

// Reports added to the output as a terminal shows them: each code as the UTF-8 text of its code
// page 437 glyph (never a control code), lines ended with LF.
PrinterOpener StreamOpener(StreamOutput& output);

}  // namespace sq
