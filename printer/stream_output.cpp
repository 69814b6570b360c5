/*
 * Collects text in one buffer and sends it to the descriptor in bulk, with Room reserving space
 * and Wrote deciding when to flush. Text still gathered at the end needs a last Flush, as the
 * destructor writes nothing.
 */
#include "printer/stream_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "run/failure.h"
#include "run/write_all.h"

namespace sq {

StreamOutput::StreamOutput(int fd, std::string name)
    : fd_(fd),
      name_(std::move(name)),
      buffer_(new char[2 * kPiece]),
      end_(buffer_.get()),
      limit_(buffer_.get() + 2 * kPiece) {}

void StreamOutput::Add(std::string_view text) {
  char* const at = Room(text.size());
  Wrote(std::copy(text.begin(), text.end(), at));
}

void StreamOutput::MakeRoom(std::size_t most) {
  Flush();
  if (most <= static_cast<std::size_t>(limit_ - end_)) return;
  buffer_.reset(new char[most]);
  end_ = buffer_.get();
  limit_ = end_ + most;
}

void StreamOutput::Flush() {
  const std::string_view gathered(buffer_.get(), static_cast<std::size_t>(end_ - buffer_.get()));
  if (gathered.empty()) return;
  const bool written = WriteAll(fd_, gathered);
  // Emptied even after a failed write, so a later Flush doesn't send the same text again.
  end_ = buffer_.get();
  if (!written) Fail(name_ + ": " + std::strerror(errno), ReportForm::Bare);
}

}  // namespace sq
