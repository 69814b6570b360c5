#include "records/csv_reader.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#include "text/byte_classes.h"

namespace sq {

namespace {

// The most read at once, and the buffer: a row as long as a row may be, and a read after it.
constexpr std::size_t kChunk = 65536;
constexpr std::size_t kCapacity = CsvReader::kLongestRow + kChunk;
// The split and the search for a line end look at a block of bytes at a time: the end mark and
// the bytes after it, up to the widest block less one, lie in the buffer.
constexpr std::size_t kLookedAt = kWideBlockBytes;
// A cell ends at every separator a row holds and at its end, and the whole row lies in the buffer.
constexpr std::size_t kMostCells = kCapacity + 1;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kNeverClosed = "not CSV: a quoted cell is never closed";
constexpr const char* kQuoteOutOfPlace = "not CSV: a quote out of place";
// The byte after what was read, which stops the one-pass split there.
constexpr char kEndMark = '\n';

// Blanks are part of their cells.
int NoSpace(unsigned char) {
  return 0;
}

// Where the first line end at or after `at` is; the end mark stops the search.
std::size_t NextLineEnd(const char* data, std::size_t at) {
  for (;; at += kBlockBytes) {
    if (const std::uint32_t ends = ClassifyBlock(data + at, '\n').lineEnds) {
      return at + static_cast<std::size_t>(std::countr_zero(ends));
    }
  }
}

// How many bytes of a block of `Width`, whose bytes that stop a run of plain text are `stops`,
// the run takes: up to its first quote or line end, or all of them. The other bytes that stop it
// are text that is not printable ASCII, and `unprintable` is set.
template <std::size_t Width>
std::size_t RunInBlock(const char* block, std::uint32_t stops, std::uint32_t& unprintable) {
  for (; stops != 0; stops &= stops - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(stops));
    if (block[at] == '"' || IsLineEnd(block[at])) return at;
    unprintable = 1;
  }
  return Width;
}

// The cells of a run of plain text from `block` up to its first quote or line end (or the end
// mark), each ended at a separator, a block at a time: `begin` is where the cell being read
// begins, and `out` where its view goes. Most blocks hold no byte that stops the run. Where the
// run stops. Inlined in both places that split, so that what it moves stays in registers.
template <typename Blocks>
[[gnu::always_inline]] inline const char* SplitRun(const char* block, const char*& begin,
                                                   std::string_view*& out, char separator,
                                                   std::uint32_t& unprintable) {
  for (;;) {
    const RunBytes bytes = Blocks::kClassify(block, separator);
    std::uint64_t separators = bytes.separators;
    std::size_t run = Blocks::kBytes;  // the bytes of the block in the run
    if (bytes.stops != 0) {
      run = RunInBlock<Blocks::kBytes>(block, bytes.stops, unprintable);
      separators &= (std::uint64_t{1} << run) - 1;
    }
    for (; separators != 0; separators &= separators - 1) {
      const char* const found = block + std::countr_zero(separators);
      *out++ = {begin, static_cast<std::size_t>(found - begin)};
      begin = found + 1;
    }
    block += run;
    if (run != Blocks::kBytes) return block;
  }
}

// Sixteen bytes at a time, as every machine with SSE2 has them (or the portable form).
struct NarrowBlocks {
  static constexpr std::size_t kBytes = kBlockBytes;
  static constexpr auto kClassify = ClassifyRun;
};

// Thirty-two, where the machine has AVX2; the build without SIMD takes the portable form, so that
// its tests split rows the same way.
struct WideBlocks {
  static constexpr std::size_t kBytes = kWideBlockBytes;
#if defined(__SSE2__) && !defined(SQ_PORTABLE_BYTES)
  static constexpr auto kClassify = ClassifyWideRunAvx2;
  static bool Here() {
    return HasAvx2();
  }
#else
  static constexpr auto kClassify = ClassifyWideRunPortable;
  static bool Here() {
    return true;
  }
#endif
};

bool AllEmpty(std::span<const std::string_view> cells) {
  return std::all_of(cells.begin(), cells.end(),
                     [](std::string_view cell) { return cell.empty(); });
}

}  // namespace

CsvReader::CsvReader(int fd, Separator separator, Splitting splitting)
    : fd_(fd),
      separator_(separator),
      split_(splitting == Splitting::ParserAlone                     ? &CsvReader::ParseRow
             : splitting == Splitting::OnePass && WideBlocks::Here() ? &CsvReader::SplitRowWide
                                                                     : &CsvReader::SplitRowNarrow),
      buffer_(new char[kCapacity + kLookedAt]),
      cells_(
          static_cast<std::string_view*>(::operator new(kMostCells * sizeof(std::string_view)))) {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
  csv_set_space_func(&parser_, NoSpace);
  MarkEnd();
}

CsvReader::CsvReader(int fd, char separator) : CsvReader(fd, Separator::Comma) {
  if (separator != ',') SetSeparator(separator);
}

CsvReader::~CsvReader() {
  csv_free(&parser_);
}

void CsvReader::OnCell(void* cell, std::size_t length, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  if (length > 0) reader.parsedText_.append(static_cast<const char*>(cell), length);
  reader.parsedEnds_.push_back(reader.parsedText_.size());
}

void CsvReader::OnRowEnd(int /*terminator*/, void* self) {
  static_cast<CsvReader*>(self)->rowEnded_ = true;
}

void CsvReader::Fail(long line, std::string reason) const {
  throw CsvProblem{line, std::move(reason)};
}

void CsvReader::FailLength() const {
  Fail(rowLine_, "a row longer than " + std::to_string(kLongestRow) + " bytes");
}

void CsvReader::MarkEnd() {
  buffer_[end_] = kEndMark;
  // The bytes after the mark that a block looks at are known too, though what they are matters
  // to nothing the split or the search finds.
  std::memset(buffer_.get() + end_ + 1, 0, kLookedAt - 1);
}

bool CsvReader::Fill(std::size_t& shift) {
  shift = start_;
  if (shift > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    bufferOffset_ += static_cast<off_t>(start_);
    start_ = 0;
    MarkEnd();
  }
  const std::size_t before = end_;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get() + end_, kCapacity - end_);
    if (got > 0) {
      const char* const read = buffer_.get() + end_;
      end_ += static_cast<std::size_t>(got);
      // The first line is read whole before its byte-order mark and separator are looked for,
      // however the input comes (a pipe may give it a few bytes at a time).
      if (atStart_ && end_ <= kLongestRow &&
          ClassesIn({read, static_cast<std::size_t>(got)}).lineEnds == 0) {
        continue;
      }
      break;
    }
    if (got == 0) break;
    if (errno != EINTR) Fail(line_, std::string("cannot be read: ") + std::strerror(errno));
  }
  MarkEnd();
  if (end_ == before) return false;
  if (atStart_) ReadStart();
  return true;
}

void CsvReader::SetSeparator(char separator) {
  separatorByte_ = separator;
  csv_set_delim(&parser_, static_cast<unsigned char>(separator));
}

void CsvReader::ReadStart() {
  atStart_ = false;
  std::string_view rest(buffer_.get() + start_, end_ - start_);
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
      SetSeparator(other);
      return;
    }
  }
}

bool CsvReader::AtByteOrderMark() {
  std::size_t shift = 0;
  while (end_ - start_ < kByteOrderMark.size()) {
    if (!Fill(shift)) break;
  }
  return std::string_view(buffer_.get() + start_, end_ - start_).starts_with(kByteOrderMark);
}

bool CsvReader::ToNextRow() {
  for (;;) {
    // A read may hold nothing but the byte-order mark.
    std::size_t shift = 0;
    while (start_ == end_) {
      if (!Fill(shift)) return false;
    }
    const char c = buffer_[start_];
    if (c == '\n' && afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      ++start_;
    } else if (c == kByteOrderMark[0] && AtByteOrderMark()) {
      // One at the start of a line too, where files were joined or pasted one after another.
      afterCarriageReturn_ = false;
      start_ += kByteOrderMark.size();
    } else if (IsLineEnd(c)) {
      const std::size_t end = PastLineEnd(start_);
      CountLineEnd(end);
      start_ = end;
    } else {
      afterCarriageReturn_ = false;
      return true;
    }
  }
}

CsvReader::Read CsvReader::EndUnfinished(const CsvRow& row, bool closed) {
  // Its quotes closed, a row of empty cells is a padding row that lost its line end.
  if (closed && AllEmpty(row.cells)) return Read::Ended;
  const std::size_t kept = std::min(kKeptStart, end_ - start_);
  unfinished_.emplace();
  unfinished_->line = rowLine_;
  unfinished_->offset = bufferOffset_ + static_cast<off_t>(start_);
  unfinished_->start.assign(buffer_.get() + start_, kept);
  unfinished_->closed = closed;
  if (closed) {
    unfinished_->cells.assign(row.cells.begin(), row.cells.end());
    unfinished_->printableCells = row.printableCells;
  }
  return Read::Ended;
}

void CsvReader::FailQuote(std::size_t at) const {
  // The parser is handed a line at a time, each checked for its length first.
  const std::size_t next = NextLineEnd(buffer_.get(), at);
  CheckLength(next < end_ ? PastLineEnd(next) : end_);
  Fail(line_, kQuoteOutOfPlace);
}

bool CsvReader::ReadOn(std::size_t& first, std::size_t& second) {
  CheckLength(end_);
  std::size_t shift = 0;
  const bool more = Fill(shift);
  if (shift == 0) return more;
  // The row moved to the front of the buffer, and its cells with it; those made of pairs of
  // quotes stay where they are.
  const char* const past = buffer_.get() + kCapacity + kLookedAt;
  for (std::size_t kept = 0; kept < cellCount_; ++kept) {
    const char* const data = cells_[kept].data();
    if (!std::less<const char*>()(data, buffer_.get()) && std::less<const char*>()(data, past)) {
      cells_[kept] = {data - shift, cells_[kept].size()};
    }
  }
  first -= shift;
  second -= shift;
  return more;
}

bool CsvReader::SplitQuotedCell(std::size_t& at, std::uint32_t& unprintable) {
  std::size_t opening = at;
  std::size_t p = at + 1;  // the byte looked at
  bool doubled = false;
  for (;;) {
    // A block at a time, up to the next quote or line end (or the end mark).
    for (const char* const data = buffer_.get();;) {
      const ByteClasses classes = ClassifyBlock(data + p, separatorByte_);
      const std::uint32_t stops = classes.quotes | classes.lineEnds;
      const std::uint32_t before = (stops & (0u - stops)) - 1u;
      unprintable |= classes.unprintable & before;
      if (stops != 0) {
        p += static_cast<std::size_t>(std::countr_zero(stops));
        break;
      }
      p += kBlockBytes;
    }
    if (p == end_) {
      if (ReadOn(opening, p)) continue;
      // The input ends inside the quotes; a line end last is one the quotes never close.
      if (end_ > 0 && IsLineEnd(buffer_[end_ - 1])) Fail(rowLine_, kNeverClosed);
      return false;
    }
    const char* const data = buffer_.get();
    if (data[p] != '"') {
      // A line end inside the quotes ends a line of the row: CR LF as one.
      unprintable |= 1;
      if (data[p] == '\r' || data[p - 1] != '\r') ++line_;
      ++p;
      continue;
    }
    // A quote: the first of a pair, which stands for one, or the closing one (the last byte of
    // the input, or one before any other byte).
    if (p + 1 == end_) ReadOn(opening, p);
    if (p + 1 < end_ && data[p + 1] == '"') {
      doubled = true;
      p += 2;
      continue;
    }
    break;
  }
  const char* const data = buffer_.get();
  if (!doubled) {
    AddCell(data + opening + 1, p - opening - 1);
  } else {
    if (!unquoted_) unquoted_.reset(new char[kCapacity]);
    char* const begin = unquoted_.get() + unquotedUsed_;
    char* out = begin;
    for (std::size_t in = opening + 1; in < p; ++in) {
      *out++ = data[in];
      if (data[in] == '"') ++in;
    }
    unquotedUsed_ += static_cast<std::size_t>(out - begin);
    AddCell(begin, static_cast<std::size_t>(out - begin));
  }
  at = p + 1;
  return true;
}

template <typename Blocks>
[[gnu::always_inline]] inline CsvReader::Read CsvReader::SplitRow(CsvRow& row) {
  // Mostly a row is plain cells, and its line end lies in the buffer.
  const char* const data = buffer_.get();
  std::string_view* out = cells_.get();
  const char* begin = data + start_;
  std::uint32_t unprintable = 0;
  const char* const stop = SplitRun<Blocks>(begin, begin, out, separatorByte_, unprintable);
  const auto at = static_cast<std::size_t>(stop - data);
  if (at != end_ && *stop != '"') {
    *out++ = {begin, static_cast<std::size_t>(stop - begin)};
    cellCount_ = static_cast<std::size_t>(out - cells_.get());
    // A row of separators alone is a padding row of empty cells.
    return EndRow(row, at, unprintable == 0, at - start_ + 1 == cellCount_);
  }
  cellCount_ = static_cast<std::size_t>(out - cells_.get());
  return SplitRowOn(row, at, static_cast<std::size_t>(begin - data), unprintable);
}

CsvReader::Read CsvReader::SplitRowNarrow(CsvRow& row) {
  return SplitRow<NarrowBlocks>(row);
}

#if defined(__SSE2__) && !defined(SQ_PORTABLE_BYTES)
[[gnu::target("avx2,bmi")]] CsvReader::Read CsvReader::SplitRowWide(CsvRow& row) {
  return SplitRow<WideBlocks>(row);
}
#else
CsvReader::Read CsvReader::SplitRowWide(CsvRow& row) {
  return SplitRow<WideBlocks>(row);
}
#endif

CsvReader::Read CsvReader::SplitRowOn(CsvRow& row, std::size_t at, std::size_t cell,
                                      std::uint32_t unprintable) {
  unquotedUsed_ = 0;
  bool quoted = false;
  for (;;) {
    if (at == end_) {
      if (!ReadOn(cell, at)) {
        AddCell(buffer_.get() + cell, at - cell);
        TakeCells(row, unprintable == 0);
        return EndUnfinished(row, true);
      }
    } else if (buffer_[at] == '"') {
      // A quote opens a cell, and nowhere else; its closing quote ends the cell.
      if (at != cell) FailQuote(at);
      quoted = true;
      if (!SplitQuotedCell(at, unprintable)) return EndUnfinished(row, false);
      if (at == end_) {
        TakeCells(row, unprintable == 0);
        return EndUnfinished(row, true);
      }
      if (buffer_[at] != separatorByte_) {
        if (!IsLineEnd(buffer_[at])) FailQuote(at);
        return EndRow(row, at, unprintable == 0, AllEmpty({cells_.get(), cellCount_}));
      }
      cell = ++at;
    } else {
      AddCell(buffer_.get() + cell, at - cell);
      // A spreadsheet pads its table with rows of empty cells: they are blank lines; a row with
      // no quote is one of its separators alone.
      const bool empty =
          quoted ? AllEmpty({cells_.get(), cellCount_}) : at - start_ + 1 == cellCount_;
      return EndRow(row, at, unprintable == 0, empty);
    }
    const char* const data = buffer_.get();
    std::string_view* out = cells_.get() + cellCount_;
    const char* begin = data + cell;
    at = static_cast<std::size_t>(
        SplitRun<NarrowBlocks>(data + at, begin, out, separatorByte_, unprintable) - data);
    cell = static_cast<std::size_t>(begin - data);
    cellCount_ = static_cast<std::size_t>(out - cells_.get());
  }
}

void CsvReader::TakeParsedCells(CsvRow& row) {
  cellCount_ = 0;
  std::size_t from = 0;
  for (const std::size_t end : parsedEnds_) {
    AddCell(parsedText_.data() + from, end - from);
    from = end;
  }
  TakeCells(row, false);
}

CsvReader::Read CsvReader::ParseRow(CsvRow& row) {
  parsedText_.clear();
  parsedEnds_.clear();
  rowEnded_ = false;
  std::size_t at = start_;
  char last = '\0';
  while (!rowEnded_) {
    if (at == end_) {
      std::size_t shift = 0;
      if (!Fill(shift)) {
        // A line end last: it is inside a quote that never closes.
        if (IsLineEnd(last)) Fail(rowLine_, kNeverClosed);
        // Its quotes closed, the parser ends the row as a line end would.
        const bool closed = csv_fini(&parser_, OnCell, OnRowEnd, this) == 0;
        if (closed) TakeParsedCells(row);
        return EndUnfinished(row, closed);
      }
      at -= shift;
    }
    // libcsv is handed the rest of the line, up to and including its line end.
    std::size_t end = end_;
    bool lineEnds = false;
    if (afterCarriageReturn_ && buffer_[at] == '\n') {
      end = at + 1;
      afterCarriageReturn_ = false;
    } else {
      afterCarriageReturn_ = false;
      const std::size_t next = NextLineEnd(buffer_.get(), at);
      if (next < end_) {
        end = PastLineEnd(next);
        lineEnds = true;
      }
    }
    CheckLength(end);
    const std::size_t length = end - at;
    if (csv_parse(&parser_, buffer_.get() + at, length, OnCell, OnRowEnd, this) != length) {
      if (csv_error(&parser_) == CSV_ENOMEM) throw std::bad_alloc();
      Fail(line_, kQuoteOutOfPlace);
    }
    last = buffer_[end - 1];
    if (lineEnds) CountLineEnd(end);
    at = end;
  }
  start_ = at;
  TakeParsedCells(row);
  return AllEmpty(row.cells) ? Read::PassedOver : Read::Row;
}

bool CsvReader::Next(CsvRow& row) {
  while (!ended_) {
    // Mostly the row starts at once after the line end before it, in the buffer.
    // The end mark stands after what was read.
    const char first = buffer_[start_];
    if (!IsLineEnd(first) && first != kByteOrderMark[0]) {
      afterCarriageReturn_ = false;
    } else if (!ToNextRow()) {
      ended_ = true;
      break;
    }
    rowLine_ = line_;
    const Read read = (this->*split_)(row);
    if (read == Read::Row) {
      row.line = rowLine_;
      return true;
    }
    if (read == Read::Ended) ended_ = true;
  }
  return false;
}

}  // namespace sq
