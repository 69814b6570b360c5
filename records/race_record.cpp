#include "records/race_record.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "records/csv_reader.h"
#include "records/quoted_cell.h"
#include "records/record_row.h"
#include "records/row_answers.h"
#include "run/write_all.h"

namespace sq {

namespace {

// A FIFO or a device is refused once it is open: opening it must not wait.
constexpr int kOpenFlags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr const char* kNotARecord = "not a race record";
constexpr const char* kInUse = "another program holds its lock";
constexpr const char* kNotTried = "the run ended before they went out";
// How long a lock is held before the wait is told, and the steps the wait takes.
constexpr std::chrono::milliseconds kMoment{300};
constexpr std::chrono::milliseconds kLockStep{50};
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
      problem = "cannot make the folder " + EscapedText(folder) + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// What a path that is no regular file is, for the message that refuses it; nothing for a
// regular file.
std::optional<std::string> NotAFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return std::nullopt;
  const char* what = "not a file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) what = "a device, not a file";
  if (S_ISFIFO(info.st_mode)) what = "a pipe, not a file";
  if (S_ISSOCK(info.st_mode)) what = "a socket, not a file";
  if (S_ISDIR(info.st_mode)) what = "a folder, not a file";
  return std::string(what) + " (--no-record keeps none)";
}

// The record file opened, again after an interruption; -1 with errno when it cannot be.
int OpenRecordFile(const std::string& path) {
  int fd = -1;
  while ((fd = ::open(path.c_str(), kOpenFlags, kFileMode)) < 0 && errno == EINTR) {
  }
  return fd;
}

// Lets the time pass with poll alone.
bool PollAWhile(std::chrono::milliseconds time) {
  ::poll(nullptr, 0, static_cast<int>(time.count()));
  return true;
}

// Holds the advisory lock on the record while a number is chosen and rows go out.
class RecordLock {
 public:
  explicit RecordLock(int fd) : fd_(fd) {}
  ~RecordLock() {
    if (held_) ::flock(fd_, LOCK_UN);
  }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  // Takes the lock as `waiting` says; false when another program held it all along, or the
  // wait was given up. A file that takes no locks at all is written without one.
  bool Take(const LockWaiting& waiting) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return true;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return true;
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      if (waited >= waiting.most) return false;
      if (!told && waited >= kMoment) {
        told = true;
        if (waiting.told) waiting.told();
      }
      const std::chrono::milliseconds step = std::min(kLockStep, waiting.most - waited);
      if (!(waiting.wait ? waiting.wait(step) : PollAWhile(step))) return false;
    }
  }

 private:
  int fd_;
  bool held_ = false;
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

std::unique_ptr<RaceRecord> RaceRecord::Open(const std::string& path, std::string& problem,
                                             const LockWaiting& waiting) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (std::optional<std::string> what = NotAFile(info)) {
      problem = std::move(*what);
      return nullptr;
    }
  }
  if (!MakeFolders(path, problem)) return nullptr;
  const int fd = OpenRecordFile(path);
  if (fd < 0) {
    problem = std::string("cannot open: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<RaceRecord> record(new RaceRecord(path, fd));
  // Made meanwhile by another hand, say.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = NotAFile(info).value_or(Unreadable());
    return nullptr;
  }
  RecordLock lock(fd);
  if (!lock.Take(waiting)) {
    problem = std::string("not opened: ") + kInUse;
    return nullptr;
  }
  if (std::optional<std::string> unread = record->ReadNewRows()) {
    problem = std::move(*unread);
    return nullptr;
  }
  if (record->highest_ == kLastRace) {
    problem =
        "its race numbers have come to their end (" + RaceText(kLastRace) + "): start a new record";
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
  headless_ = false;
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
  // Read from its start, a record takes the columns of its header; an empty one, or one of
  // blank lines alone, will have all, and its header written with the first rows.
  if (looked_ == 0) {
    columns_ = RecordColumns();
    headless_ = true;
  }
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
  if (::fstat(fd, &atPath) != 0 || !S_ISREG(atPath.st_mode)) {
    ::close(fd);
    return Unwritable{"not a file", NotAFile(atPath).value_or("not a file")};
  }
  ::close(fd_);
  fd_ = fd;
  device_ = atPath.st_dev;
  inode_ = atPath.st_ino;
  Looked(0, 0);
  return std::nullopt;
}

std::vector<RecordRow> RaceRecord::NumberedRows(std::int64_t highest) const {
  std::vector<RecordRow> rows;
  rows.reserve(unwritten_.size());
  std::map<std::uint64_t, std::int64_t> numbers;  // each race numbered here, and its number
  for (const WaitingRow& waiting : unwritten_) {
    rows.push_back(waiting.row);
    if (waiting.numbered) continue;
    const auto [numbered, isNew] = numbers.emplace(waiting.race, highest + 1);
    if (isNew) ++highest;
    rows.back().race = numbered->second;
  }
  return rows;
}

std::optional<RaceRecord::Unwritable> RaceRecord::WriteUnwritten() {
  const off_t size = SizeOf(fd_);
  if (size < 0) return Unwritable{ShortReason(errno), std::strerror(errno)};
  const std::vector<RecordRow> rows = NumberedRows(highest_.value_or(0));
  if (std::any_of(rows.begin(), rows.end(),
                  [](const RecordRow& row) { return row.race > kLastRace; })) {
    return Unwritable{"no number", "the race numbers have come to their end"};
  }
  // A record without a header (empty, or blank lines alone) is written anew, its header first.
  const off_t start = headless_ ? 0 : size;
  std::string out = headless_ ? RecordHeader(columns_) : std::string();
  for (const RecordRow& row : rows) out += RecordLine(row, columns_);
  if ((start < size && !CutAt(fd_, start)) || !WriteAll(fd_, out) || ::fsync(fd_) != 0) {
    const int error = errno;
    // Whatever part went out is taken back: no half row stays in the record, and no row is
    // written twice when they are all tried again.
    CutAt(fd_, start);
    return Unwritable{ShortReason(error), std::strerror(error)};
  }
  for (std::size_t at = 0; at < rows.size(); ++at) {
    highest_ = std::max(highest_.value_or(rows[at].race), rows[at].race);
    if (unwritten_[at].race == races_) raceNumber_ = rows[at].race;
  }
  // Read again from its start, the record takes the header it now has.
  if (headless_) Looked(0, 0);
  unwritten_.clear();
  return std::nullopt;
}

void RaceRecord::Enter(const EnteredHorse& entered) {
  // Until it is tried: what the run's end says of a row it ends before.
  if (reason_.empty()) reason_ = kNotTried;
  if (entered.slot == 1) {
    ++races_;
    raceNumber_.reset();
  }
  unwritten_.push_back({{raceNumber_.value_or(0), EnteredNow(), entered.horse, entered.result},
                        raceNumber_.has_value(),
                        races_});
}

std::optional<std::string> RaceRecord::Retry() {
  if (unwritten_.empty()) return std::nullopt;
  std::optional<Unwritable> problem = Reopen();
  if (!problem) {
    // Once the wait lasts, the rows are said to wait for the lock.
    LockWaiting waiting = waiting_;
    waiting.told = [this, told = waiting_.told] {
      reason_ = kInUse;
      if (told) told();
    };
    RecordLock lock(fd_);
    if (!lock.Take(waiting)) {
      problem = Unwritable{"in use", kInUse};
    } else {
      if (waiting_.locked) waiting_.locked();
      if (std::optional<std::string> unread = ReadNewRows()) {
        problem = Unwritable{"bad file", std::move(*unread)};
      } else {
        problem = WriteUnwritten();
      }
    }
  }
  if (!problem) {
    reason_.clear();
    return std::nullopt;
  }
  reason_ = std::move(problem->reason);
  return std::move(problem->note);
}

std::optional<std::string> RaceRecord::Append(const EnteredHorse& entered) {
  Enter(entered);
  return Retry();
}

std::size_t RaceRecord::AppendRows(int fd, std::string& problem) {
  std::vector<WaitingRow> added;
  std::map<std::int64_t, std::uint64_t> races;  // each race number read, as a race of this program
  std::uint64_t next = races_;
  try {
    CsvReader reader(fd);
    CsvRow row;
    if (!reader.Next(row)) return 0;
    const RecordColumns columns = ReadHeader(row);
    while (reader.Next(row)) {
      if (columns.NamedAgainBy(row.cells)) continue;
      if (row.cells.size() != columns.Count()) {
        RefuseAt(row.line, std::to_string(row.cells.size()) + " cells where the header has " +
                               std::to_string(columns.Count()));
      }
      const RowAnswers answers(row, columns);
      answers.CheckText();
      WaitingRow& waiting = added.emplace_back();
      const auto [race, isNew] = races.emplace(answers.Race(), next + 1);
      if (isNew) ++next;
      waiting.race = race->second;
      waiting.row.entered = answers.Cell(Column::Entered);
      answers.Read(waiting.row.horse);
      answers.ReadFinish(waiting.row.finish);
      waiting.row.result = ComputeRating(AnswersOf(waiting.row.horse));
    }
    if (const std::optional<UnfinishedRow>& last = reader.Unfinished()) {
      RefuseAt(last->line, "an unfinished last row: " + QuotedCell(last->start));
    }
  } catch (const Refusal& refusal) {
    problem = "line " + std::to_string(refusal.line) + ": " + refusal.text;
    return 0;
  } catch (const CsvProblem& csv) {
    problem = "line " + std::to_string(csv.line) + ": " + csv.reason;
    return 0;
  }
  if (added.empty()) return 0;
  // Written alone: the rows that wait, if any, are not held up by them.
  races_ = next;
  raceNumber_.reset();
  std::vector<WaitingRow> before = std::exchange(unwritten_, std::move(added));
  std::string reasonBefore = reason_;
  const std::size_t count = unwritten_.size();
  const bool written = !Retry();
  if (!written) problem = reason_;
  unwritten_ = std::move(before);
  reason_ = std::move(reasonBefore);
  return written ? count : 0;
}

std::string RaceRecord::UnwrittenRows() const {
  std::string rows = RecordHeader(columns_);
  for (const RecordRow& row : NumberedRows(highest_.value_or(0))) rows += RecordLine(row, columns_);
  return rows;
}

std::vector<std::string> RaceRecord::TakeCutRows() {
  std::vector<std::string> taken;
  taken.swap(cutRows_);
  return taken;
}

}  // namespace sq
