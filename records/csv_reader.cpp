#include "records/csv_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

namespace sq {

namespace {

constexpr std::size_t kChunk = 65536;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Blanks are part of their cells.
int NoSpace(unsigned char) {
  return 0;
}

}  // namespace

CsvReader::CsvReader(int fd) : fd_(fd), buffer_(kChunk) {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
  csv_set_space_func(&parser_, NoSpace);
}

CsvReader::~CsvReader() {
  csv_free(&parser_);
}

void CsvReader::OnCell(void* cell, std::size_t length, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  const auto* text = static_cast<const char*>(cell);
  if (reader.cellCount_ < reader.cells_.size()) {
    reader.cells_[reader.cellCount_].assign(text, length);
  } else {
    reader.cells_.emplace_back(text, length);
  }
  ++reader.cellCount_;
}

void CsvReader::OnRowEnd(int /*terminator*/, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  reader.cells_.resize(reader.cellCount_);
  reader.ready_.emplace_back();
  CsvRow& row = reader.ready_.back();
  row.cells.swap(reader.cells_);
  row.line = reader.rowLine_;
  reader.cells_.swap(reader.spare_);
  reader.cellCount_ = 0;
  reader.rowStarted_ = false;
  reader.rowBytes_ = 0;
}

void CsvReader::Fail(long line, std::string reason) const {
  throw CsvProblem{line, std::move(reason)};
}

bool CsvReader::Fill() {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      start_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) Fail(line_, std::string("cannot be read: ") + std::strerror(errno));
  }
}

void CsvReader::FeedLine() {
  std::string_view rest(buffer_.data() + start_, end_ - start_);
  if (atStart_) {
    // A byte-order mark split over two reads is not worth waiting for: spreadsheets write
    // it at the very start, and the first read holds it whole.
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      rest.remove_prefix(kByteOrderMark.size());
      start_ += kByteOrderMark.size();
    }
    atStart_ = false;
  }
  const std::size_t lineFeed = rest.find('\n');
  const bool lineEnds = lineFeed != std::string_view::npos;
  const std::size_t feed = lineEnds ? lineFeed + 1 : rest.size();
  if (!rowStarted_) {
    // Only the line ends are passed over on the way to a row.
    if (rest.substr(0, feed).find_first_not_of("\r\n") != std::string_view::npos) {
      rowStarted_ = true;
      rowLine_ = line_;
    }
  }
  if (rowStarted_) rowBytes_ += feed;
  if (rowBytes_ > kLongestRow) {
    Fail(rowLine_, "a row longer than " + std::to_string(kLongestRow) + " bytes");
  }
  const std::size_t parsed = csv_parse(&parser_, rest.data(), feed, OnCell, OnRowEnd, this);
  if (parsed != feed) {
    if (csv_error(&parser_) == CSV_ENOMEM) throw std::bad_alloc();
    Fail(line_, "not CSV: a quote out of place");
  }
  start_ += feed;
  if (lineEnds) ++line_;
}

bool CsvReader::Next(CsvRow& row) {
  while (ready_.empty() && !ended_) {
    if (start_ == end_ && !Fill()) {
      ended_ = true;
      if (csv_fini(&parser_, OnCell, OnRowEnd, this) != 0) {
        Fail(rowLine_, "not CSV: a quoted cell is never closed");
      }
      break;
    }
    FeedLine();
  }
  if (ready_.empty()) return false;
  row.cells.swap(ready_.front().cells);
  row.line = ready_.front().line;
  if (spare_.empty()) spare_.swap(ready_.front().cells);
  ready_.pop_front();
  return true;
}

}  // namespace sq
