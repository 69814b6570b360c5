#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace sq {

// Text for a descriptor, gathered and written in large pieces. A write that fails throws a
// Failure with the output's name and the system's message ("standard output: No space left
// on device").
class StreamOutput {
 public:
  StreamOutput(int fd, std::string name);
  ~StreamOutput() = default;
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;

  static constexpr std::size_t kPiece = 65536;  // written out when this much is gathered

  void Add(std::string_view text);
  void Add(char c) {
    char* const at = Room(1);
    *at = c;
    Wrote(at + 1);
  }
  // Room for `most` characters after what is gathered, for a writer that writes into it in
  // place and then hands Wrote the end of what it wrote. Valid until the next call.
  char* Room(std::size_t most) {
    if (most > static_cast<std::size_t>(limit_ - end_)) MakeRoom(most);
    return end_;
  }
  void Wrote(char* end) {
    end_ = end;
    if (static_cast<std::size_t>(end_ - buffer_.get()) >= kPiece) Flush();
  }
  // Writes what is gathered.
  void Flush();

 private:
  // Writes what is gathered, and gives the buffer room for `most` characters if it has less.
  void MakeRoom(std::size_t most);

  int fd_;
  std::string name_;
  // What is gathered, from the buffer's start to end_; room for more up to limit_.
  std::unique_ptr<char[]> buffer_;
  char* end_;
  char* limit_;
};

}  // namespace sq
