#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handicap/entry.h"

namespace sq {

// The race record: a CSV file to which every horse is appended as soon as the entry form has
// stored it, one row each, synced to the disk before the program goes on. Several programs may
// record to one file at once: each row goes out whole, under an advisory lock, and the lock is
// held while a race's number is chosen, so that their races keep apart.
class RaceRecord {
 public:
  // Opens the record, creating its folders and the file (mode 0600) when missing. Nothing,
  // and the reason in `problem`, when it cannot be opened or read, or holds something else.
  static std::unique_ptr<RaceRecord> Open(const std::string& path, std::string& problem);

  ~RaceRecord();
  RaceRecord(const RaceRecord&) = delete;
  RaceRecord& operator=(const RaceRecord&) = delete;

  // Appends the horse, after any rows that could not be written before. The first horse of a
  // race takes the next race number: one more than the highest in the file. When the rows
  // cannot be written they are kept, to be tried again with the next horse, and a short reason
  // is returned the first time ("disk full"); nothing while the failure goes on, nor once the
  // rows are written.
  std::optional<std::string> Append(const EnteredHorse& entered);

  // The rows kept because they could not be written yet.
  std::size_t Unwritten() const { return unwritten_.size(); }

 private:
  RaceRecord(std::string path, int fd);

  // Writes the kept rows; the reason when they could not all be written.
  std::optional<std::string> WriteUnwritten();
  // The path's file, opened again when it was moved or removed since; the reason otherwise.
  std::optional<std::string> Reopen();
  // Reads the race numbers written since the last look; the reason when the file is unreadable
  // or no race record.
  std::optional<std::string> ReadNewRows();
  // Writes one row (and the header first into an empty file) as one append; a failure takes
  // back whatever part of it went out.
  std::optional<std::string> AppendLine(std::string line);

  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t looked_ = 0;              // how far the rows have been read
  std::optional<float> highest_;  // the highest race number read or written
  float race_ = 0;                // the race being entered
  std::vector<std::string> unwritten_;
  bool failing_ = false;
};

// Appends each horse the entry form stores to the record; a failure to write is posted on the
// console as "Record not written - <reason>", once while it lasts.
HorseStored RecordEachHorse(RaceRecord& record, Console& console);

}  // namespace sq
