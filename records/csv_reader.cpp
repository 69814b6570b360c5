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
constexpr const char* kNeverClosed = "not CSV: a quoted cell is never closed";

// Blanks are part of their cells.
int NoSpace(unsigned char) {
  return 0;
}

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

CsvReader::CsvReader(int fd, Separator separator)
    : fd_(fd), separator_(separator), buffer_(kChunk) {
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
  reader.rowStarted_ = false;
  reader.rowBytes_ = 0;
  reader.rowStart_.clear();
  const auto cells = reader.cells_.begin();
  const auto end = cells + static_cast<std::ptrdiff_t>(reader.cellCount_);
  reader.cellCount_ = 0;
  // A spreadsheet pads its table with rows of empty cells: they are blank lines.
  if (std::all_of(cells, end, [](const std::string& cell) { return cell.empty(); })) return;
  reader.cells_.erase(end, reader.cells_.end());
  reader.ready_.emplace_back();
  CsvRow& row = reader.ready_.back();
  row.cells.swap(reader.cells_);
  row.line = reader.rowLine_;
  reader.cells_.swap(reader.spare_);
}

void CsvReader::Fail(long line, std::string reason) const {
  throw CsvProblem{line, std::move(reason)};
}

void CsvReader::KeepRowStart() {
  if (rowStart_.size() >= kKeptStart) return;
  const auto from = static_cast<std::size_t>(std::max<off_t>(rowOffset_ - readBefore_, 0));
  rowStart_.append(buffer_.data() + from, std::min(kKeptStart - rowStart_.size(), end_ - from));
}

bool CsvReader::Fill() {
  if (rowStarted_) KeepRowStart();
  readBefore_ += static_cast<off_t>(end_);
  start_ = end_ = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) Fail(line_, std::string("cannot be read: ") + std::strerror(errno));
  }
}

void CsvReader::ReadStart() {
  atStart_ = false;
  std::string_view rest(buffer_.data() + start_, end_ - start_);
  // A byte-order mark split over two reads is not worth waiting for: spreadsheets write it at
  // the very start, and the first read holds it whole.
  if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    rest.remove_prefix(kByteOrderMark.size());
    start_ += kByteOrderMark.size();
  }
  if (separator_ == Separator::Comma) return;
  // Where the comma is the decimal mark, spreadsheets separate cells with semicolons.
  const std::string_view first = rest.substr(0, rest.find_first_of("\r\n"));
  if (first.find(',') != std::string_view::npos) return;
  for (const char other : {';', '\t'}) {
    if (first.find(other) != std::string_view::npos) {
      csv_set_delim(&parser_, static_cast<unsigned char>(other));
      return;
    }
  }
}

void CsvReader::FeedLine() {
  if (atStart_) ReadStart();
  const std::string_view rest(buffer_.data() + start_, end_ - start_);
  if (rest.empty()) return;
  // CR LF, LF and CR each end a line; the LF of a CR LF may come with the next read.
  std::size_t feed = rest.size();
  bool lineEnds = false;
  if (afterCarriageReturn_ && rest.front() == '\n') {
    feed = 1;
  } else if (const std::size_t end = rest.find_first_of("\r\n"); end != std::string_view::npos) {
    feed = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? end + 2 : end + 1;
    lineEnds = true;
  }
  const std::string_view line = rest.substr(0, feed);
  afterCarriageReturn_ = lineEnds && line.back() == '\r';
  if (!rowStarted_ && line.find_first_not_of("\r\n") != std::string_view::npos) {
    // Only the line ends are passed over on the way to a row.
    rowStarted_ = true;
    rowLine_ = line_;
    rowOffset_ = readBefore_ + static_cast<off_t>(start_);
  }
  if (rowStarted_) rowBytes_ += feed;
  if (rowBytes_ > kLongestRow) {
    Fail(rowLine_, "a row longer than " + std::to_string(kLongestRow) + " bytes");
  }
  const std::size_t parsed = csv_parse(&parser_, line.data(), feed, OnCell, OnRowEnd, this);
  if (parsed != feed) {
    if (csv_error(&parser_) == CSV_ENOMEM) throw std::bad_alloc();
    Fail(line_, "not CSV: a quote out of place");
  }
  lastByte_ = line.back();
  start_ += feed;
  if (lineEnds) ++line_;
}

void CsvReader::Finish() {
  if (rowStarted_ && !IsLineEnd(lastByte_)) {
    UnfinishedRow unfinished{rowLine_, rowOffset_, std::move(rowStart_), false, {}};
    // Its quotes closed, the parser ends the row as a line end would; a row of empty cells, a
    // padding row that lost its line end, is passed over as any other.
    const std::size_t ready = ready_.size();
    unfinished.closed = csv_fini(&parser_, OnCell, OnRowEnd, this) == 0;
    if (unfinished.closed && ready_.size() == ready) return;
    if (unfinished.closed) {
      unfinished.cells.swap(ready_.back().cells);
      ready_.pop_back();
    }
    unfinished_ = std::move(unfinished);
    return;
  }
  if (rowStarted_ || csv_fini(&parser_, OnCell, OnRowEnd, this) != 0) Fail(rowLine_, kNeverClosed);
}

bool CsvReader::Next(CsvRow& row) {
  while (ready_.empty() && !ended_) {
    if (start_ == end_ && !Fill()) {
      ended_ = true;
      Finish();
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
