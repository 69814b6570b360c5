#include "records/race_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "console/write_all.h"
#include "records/csv_reader.h"
#include "records/quoted_cell.h"
#include "records/record_row.h"

namespace sq {

namespace {

constexpr int kOpenFlags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr const char* kNotARecord = "not a race record";
constexpr const char* kNoteStart = "Record not written - ";
constexpr std::size_t kNoteWidth = 40;
// The bytes before the end of what was read that must stay in place for the rest to be new.
constexpr std::size_t kTail = 512;

// A reason short enough for the screen's note, with room for the count of waiting rows.
const char* ShortReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EFBIG:
      return "too large";
    case ENOENT:
    case ENOTDIR:
      return "no folder";
    case EACCES:
    case EPERM:
      return "no access";
    case EROFS:
      return "read-only";
    case EIO:
      return "I/O error";
    default:
      return "error";
  }
}

std::string Unreadable() {
  return std::string("cannot be read: ") + std::strerror(errno);
}

// Every folder on the way to the file, made when missing.
bool MakeFolders(const std::string& path, std::string& problem) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
      problem = "cannot make the folder " + folder + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// The record file opened, again after an interruption; -1 with errno when it cannot be.
int OpenRecordFile(const std::string& path) {
  int fd = -1;
  while ((fd = ::open(path.c_str(), kOpenFlags, kFileMode)) < 0 && errno == EINTR) {
  }
  return fd;
}

// Holds the advisory lock on the record while a number is chosen and rows go out.
class RecordLock {
 public:
  explicit RecordLock(int fd) : fd_(fd) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~RecordLock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  int fd_;
};

off_t SizeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? info.st_size : -1;
}

bool CutAt(int fd, off_t size) {
  while (::ftruncate(fd, size) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Whether an unfinished first row is the start of the record's header, which a crash cut short
// as it went out with the first horse.
bool StartsTheHeader(std::string_view start) {
  const std::string header = RecordHeader();
  return start.size() < header.size() && header.compare(0, start.size(), start) == 0;
}

}  // namespace

RaceRecord::RaceRecord(std::string path, int fd) : path_(std::move(path)), fd_(fd) {
  struct stat info {};
  ::fstat(fd_, &info);
  device_ = info.st_dev;
  inode_ = info.st_ino;
}

RaceRecord::~RaceRecord() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<RaceRecord> RaceRecord::Open(const std::string& path, std::string& problem) {
  if (!MakeFolders(path, problem)) return nullptr;
  const int fd = OpenRecordFile(path);
  if (fd < 0) {
    problem = std::string("cannot open: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<RaceRecord> record(new RaceRecord(path, fd));
  const RecordLock lock(fd);
  if (std::optional<std::string> unread = record->ReadNewRows()) {
    problem = std::move(*unread);
    return nullptr;
  }
  return record;
}

bool RaceRecord::TailUnchanged() const {
  if (tail_.empty()) return true;
  std::string now(tail_.size(), '\0');
  const off_t from = looked_ - static_cast<off_t>(tail_.size());
  return ::pread(fd_, now.data(), now.size(), from) == static_cast<ssize_t>(now.size()) &&
         now == tail_;
}

void RaceRecord::Looked(off_t at, long lines) {
  looked_ = at;
  lines_ = lines;
  tail_.resize(std::min(static_cast<std::size_t>(at), kTail));
  const off_t from = at - static_cast<off_t>(tail_.size());
  if (::pread(fd_, tail_.data(), tail_.size(), from) != static_cast<ssize_t>(tail_.size())) {
    tail_.clear();
  }
}

std::optional<std::string> RaceRecord::CutOff(off_t at, long line, std::string_view start) {
  if (!CutAt(fd_, at)) {
    return std::string("cannot cut off its unfinished last row: ") + std::strerror(errno);
  }
  cutRows_.push_back("line " + std::to_string(line) +
                     ": an unfinished last row cut off: " + QuotedCell(start));
  Looked(at, line - 1);
  return std::nullopt;
}

std::optional<std::string> RaceRecord::TakeHeader(std::span<const std::string_view> names,
                                                  char separator) {
  std::string problem;
  bool missing = false;
  std::optional<RecordColumns> columns = RecordColumns::Read(names, problem, &missing);
  if (!columns) {
    return std::string(kNotARecord) + (missing ? " (its header has " : " (its header: ") + problem +
           ")";
  }
  columns_ = *columns;
  columns_.SetSeparator(separator);
  return std::nullopt;
}

void RaceRecord::CountRace(std::span<const std::string_view> cells) {
  columns_.LearnDecimalMark(cells);
  const std::size_t place = columns_.Place(Column::Race);
  if (place >= cells.size()) return;
  if (const std::optional<std::int64_t> race = ReadRaceNumber(cells[place])) {
    highest_ = std::max(highest_.value_or(*race), *race);
  }
}

std::optional<std::string> RaceRecord::EndLastLine(long lines) {
  if (!WriteAll(fd_, "\r\n")) {
    return std::string("cannot end its last row: ") + std::strerror(errno);
  }
  Looked(SizeOf(fd_), lines);
  return std::nullopt;
}

std::optional<std::string> RaceRecord::LastLine(const UnfinishedRow& last, bool headed,
                                                long linesRead, char separator) {
  const long lines = lines_ + linesRead + 1;
  if (!headed) {
    // The header alone: a spreadsheet's, whole, or the program's own, cut short as it went out
    // with the first horse. It is cut with whatever came before it (a byte-order mark).
    if (last.closed) {
      std::optional<std::string> problem = TakeHeader(last.cells, separator);
      if (!problem) return EndLastLine(lines);
      if (!StartsTheHeader(last.start)) return problem;
    } else if (!StartsTheHeader(last.start)) {
      return std::string(kNotARecord) + " (its first line is not the record's header)";
    }
    return CutOff(0, last.line, last.start);
  }
  if (last.closed && last.cells.size() == columns_.Count()) {
    CountRace(last.cells);
    return EndLastLine(lines);
  }
  return CutOff(looked_ + last.offset, lines_ + last.line, last.start);
}

std::optional<std::string> RaceRecord::ReadNewRows() {
  const off_t size = SizeOf(fd_);
  if (size < 0) return Unreadable();
  // Cut short, or written anew in place: read again from the start.
  if (size < looked_ || !TailUnchanged()) Looked(0, 0);
  // Read from its start, a record takes the columns of its header; an empty one will have all.
  if (looked_ == 0) columns_ = RecordColumns();
  if (size == looked_) return std::nullopt;
  if (::lseek(fd_, looked_, SEEK_SET) < 0) return Unreadable();
  const bool fromStart = looked_ == 0;
  try {
    // Read from its start, the header shows the separator; after it, the header's is used.
    std::optional<CsvReader> opened;
    if (fromStart) {
      opened.emplace(fd_, CsvReader::Separator::AsTheFirstLine);
    } else {
      opened.emplace(fd_, columns_.Separator());
    }
    CsvReader& reader = *opened;
    CsvRow row;
    const bool headed = !fromStart || reader.Next(row);
    if (fromStart && headed) {
      if (std::optional<std::string> problem = TakeHeader(row.cells, reader.SeparatorUsed())) {
        return problem;
      }
    }
    while (reader.Next(row)) CountRace(row.cells);
    if (const std::optional<UnfinishedRow>& last = reader.Unfinished()) {
      return LastLine(*last, headed, reader.LinesRead(), reader.SeparatorUsed());
    }
    // As far as the reading went: the file may have grown since its size was taken.
    Looked(::lseek(fd_, 0, SEEK_CUR), lines_ + reader.LinesRead());
  } catch (const CsvProblem& problem) {
    return "line " + std::to_string(lines_ + problem.line) + ": " + problem.reason;
  }
  return std::nullopt;
}

std::optional<RaceRecord::Unwritable> RaceRecord::Reopen() {
  struct stat atPath {};
  if (::stat(path_.c_str(), &atPath) == 0 && atPath.st_dev == device_ && atPath.st_ino == inode_) {
    return std::nullopt;
  }
  // The folders are not made again: a folder removed while the program runs is a fault to be
  // told, not one to be mended out of sight.
  const int fd = OpenRecordFile(path_);
  if (fd < 0) return Unwritable{ShortReason(errno), std::strerror(errno)};
  ::close(fd_);
  fd_ = fd;
  ::fstat(fd_, &atPath);
  device_ = atPath.st_dev;
  inode_ = atPath.st_ino;
  Looked(0, 0);
  return std::nullopt;
}

std::optional<RaceRecord::Unwritable> RaceRecord::WriteUnwritten() {
  const off_t start = SizeOf(fd_);
  if (start < 0) return Unwritable{ShortReason(errno), std::strerror(errno)};
  std::string out = start == 0 ? RecordHeader(columns_) : std::string();
  for (const RecordRow& row : unwritten_) out += RecordLine(row, columns_);
  if (!WriteAll(fd_, out) || ::fsync(fd_) != 0) {
    const int error = errno;
    // Whatever part went out is taken back: no half row stays in the record, and no row is
    // written twice when they are all tried again.
    CutAt(fd_, start);
    return Unwritable{ShortReason(error), std::strerror(error)};
  }
  unwritten_.clear();
  return std::nullopt;
}

std::optional<std::string> RaceRecord::Attempt(const EnteredHorse* entered) {
  std::optional<Unwritable> problem = Reopen();
  {
    const RecordLock lock(problem ? -1 : fd_);
    if (!problem) {
      if (std::optional<std::string> unread = ReadNewRows()) {
        problem = Unwritable{"bad file", std::move(*unread)};
      }
    }
    if (entered != nullptr) {
      if (entered->slot == 1) {
        race_ = highest_.value_or(0) + 1;
        highest_ = race_;
      }
      unwritten_.push_back({race_, EnteredNow(), entered->horse, entered->result});
    }
    if (!problem) problem = WriteUnwritten();
  }
  if (!problem) {
    reason_.clear();
    return std::nullopt;
  }
  reason_ = std::move(problem->reason);
  return std::move(problem->note);
}

std::optional<std::string> RaceRecord::Append(const EnteredHorse& entered) {
  return Attempt(&entered);
}

std::optional<std::string> RaceRecord::Retry() {
  if (unwritten_.empty()) return std::nullopt;
  return Attempt(nullptr);
}

std::string RaceRecord::UnwrittenRows() const {
  std::string rows;
  for (const RecordRow& row : unwritten_) rows += RecordLine(row, columns_);
  return rows;
}

std::vector<std::string> RaceRecord::TakeCutRows() {
  std::vector<std::string> taken;
  taken.swap(cutRows_);
  return taken;
}

std::string UnwrittenNote(std::string_view reason, std::size_t waiting) {
  const std::string note = kNoteStart + std::string(reason) + " (" + std::to_string(waiting);
  return note.size() + 6 <= kNoteWidth ? note + " wait)" : note + ")";
}

HorseStored RecordEachHorse(RaceRecord& record, Console& console) {
  return [&record, &console](const EnteredHorse& entered) {
    if (std::optional<std::string> reason = record.Append(entered)) {
      console.PostNote(UnwrittenNote(*reason, record.Unwritten()));
    }
  };
}

}  // namespace sq
