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
#include "numbers/answers.h"
#include "records/csv_reader.h"
#include "records/record_row.h"

namespace sq {

namespace {

constexpr int kOpenFlags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr const char* kNotARecord = "not a race record";

// A reason short enough for a row of the narrow screen after "Record not written - ".
const char* ShortReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EFBIG:
      return "file too large";
    case ENOENT:
    case ENOTDIR:
      return "folder missing";
    case EACCES:
    case EPERM:
      return "no permission";
    case EROFS:
      return "read-only disk";
    case EIO:
      return "disk error";
    default:
      return "write error";
  }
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

std::optional<std::string> RaceRecord::ReadNewRows() {
  const off_t size = SizeOf(fd_);
  if (size < 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (size < looked_) looked_ = 0;  // cut short or written anew: read it again
  if (size == looked_) return std::nullopt;
  if (::lseek(fd_, looked_, SEEK_SET) < 0) {
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  const bool fromStart = looked_ == 0;
  try {
    CsvReader reader(fd_);
    CsvRow row;
    if (fromStart && reader.Next(row) &&
        !std::equal(row.cells.begin(), row.cells.end(), kColumnNames.begin(), kColumnNames.end())) {
      return std::string(kNotARecord) + " (its first line is not the record's header)";
    }
    while (reader.Next(row)) {
      const NumberAnswer race = ParseNumberAnswer(row.cells.front());
      if (race.accepted) highest_ = std::max(highest_.value_or(race.value), race.value);
    }
  } catch (const CsvProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.reason;
  }
  looked_ = ::lseek(fd_, 0, SEEK_CUR);
  return std::nullopt;
}

std::optional<std::string> RaceRecord::Reopen() {
  struct stat atPath {};
  if (::stat(path_.c_str(), &atPath) == 0 && atPath.st_dev == device_ && atPath.st_ino == inode_) {
    return std::nullopt;
  }
  // The folders are not made again: a folder removed while the program runs is a fault to be
  // told, not one to be mended out of sight.
  const int fd = OpenRecordFile(path_);
  if (fd < 0) return ShortReason(errno);
  ::close(fd_);
  fd_ = fd;
  ::fstat(fd_, &atPath);
  device_ = atPath.st_dev;
  inode_ = atPath.st_ino;
  looked_ = 0;
  return std::nullopt;
}

std::optional<std::string> RaceRecord::AppendLine(std::string line) {
  const off_t size = SizeOf(fd_);
  if (size < 0) return ShortReason(errno);
  std::string out;
  if (size == 0) {
    out = RecordHeader();
  } else {
    // A last line left without its end by another hand is ended first.
    char last = '\n';
    if (::pread(fd_, &last, 1, size - 1) == 1 && last != '\n') out = "\r\n";
  }
  out += line;
  if (!WriteAll(fd_, out)) {
    const int error = errno;
    // Whatever part went out is taken back: no half row stays in the record.
    while (::ftruncate(fd_, size) != 0 && errno == EINTR) {
    }
    return ShortReason(error);
  }
  return std::nullopt;
}

std::optional<std::string> RaceRecord::WriteUnwritten() {
  const off_t start = SizeOf(fd_);
  if (start < 0) return ShortReason(errno);
  std::optional<std::string> reason;
  for (const std::string& line : unwritten_) {
    if ((reason = AppendLine(line))) break;
  }
  if (!reason && ::fsync(fd_) != 0) reason = ShortReason(errno);
  if (reason) {
    // The rows go out together or not at all, so that none is written twice when tried again.
    while (::ftruncate(fd_, start) != 0 && errno == EINTR) {
    }
    return reason;
  }
  unwritten_.clear();
  looked_ = SizeOf(fd_);
  return std::nullopt;
}

std::optional<std::string> RaceRecord::Append(const EnteredHorse& entered) {
  std::optional<std::string> reason = Reopen();
  {
    const RecordLock lock(reason ? -1 : fd_);
    if (!reason && ReadNewRows()) reason = kNotARecord;
    if (entered.entryCursor == 1) {
      race_ = highest_.value_or(0) + 1;
      highest_ = race_;
    }
    unwritten_.push_back(RecordLine({race_, EnteredNow(), entered.horse, entered.result}));
    if (!reason) reason = WriteUnwritten();
  }
  if (!reason) {
    failing_ = false;
    return std::nullopt;
  }
  if (failing_) return std::nullopt;
  failing_ = true;
  return reason;
}

HorseStored RecordEachHorse(RaceRecord& record, Console& console) {
  return [&record, &console](const EnteredHorse& entered) {
    if (std::optional<std::string> reason = record.Append(entered)) {
      console.PostNote("Record not written - " + *reason);
    }
  };
}

}  // namespace sq
