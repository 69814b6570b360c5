#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handicap/entry.h"
#include "records/csv_reader.h"
#include "records/record_row.h"

namespace sq {

// The race record: a CSV file to which every horse is appended as soon as the entry form has
// stored it, one row each, synced to the disk before the program goes on. Several programs may
// record to one file at once: each row goes out whole, under an advisory lock, and the lock is
// held while a race's number is chosen, so that their races keep apart. A record saved by a
// spreadsheet stays a record: its header may name the columns in any order, with or without the
// result columns, and each row goes out in that header's order. A last row without its line end
// is ended with one when it is whole (a spreadsheet saves its last row so); one left unfinished
// (a write cut short by a crash) is cut off before anything is appended, and said.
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
  // cannot be written they wait, to be tried again with the next horse, and a reason short
  // enough for the screen's note is returned ("disk full"); nothing once they are written. A
  // failure takes back whatever part of the rows went out, so that none is written twice.
  std::optional<std::string> Append(const EnteredHorse& entered);
  // Tries the waiting rows once more, as Append does.
  std::optional<std::string> Retry();

  // The rows waiting because they could not be written yet: how many, the rows as the record
  // would hold them, and why they wait in the system's words ("No space left on device").
  std::size_t Unwritten() const { return unwritten_.size(); }
  std::string UnwrittenRows() const;
  const std::string& UnwrittenReason() const { return reason_; }

  // What has been cut off the record since the last call, each as a line of a message:
  // line 5: an unfinished last row cut off: "3,2026-05-01T19:30:12,Stri"
  std::vector<std::string> TakeCutRows();

  const std::string& Path() const { return path_; }

 private:
  // Why rows wait: a few words for the screen, and the whole reason.
  struct Unwritable {
    std::string note;
    std::string reason;
  };

  RaceRecord(std::string path, int fd);

  // One try at the waiting rows, with the horse first added to them when there is one.
  std::optional<std::string> Attempt(const EnteredHorse* entered);
  // Writes the waiting rows (and the header first into an empty file) as one append and syncs
  // them; a failure takes back whatever part of them went out.
  std::optional<Unwritable> WriteUnwritten();
  // The path's file, opened again when it was moved or removed since.
  std::optional<Unwritable> Reopen();
  // Reads the race numbers written since the last look, cutting off an unfinished last row;
  // the reason when the file is unreadable or no race record.
  std::optional<std::string> ReadNewRows();
  // Takes the columns of the record's header, split on `separator`; the reason when it is no
  // record's header.
  std::optional<std::string> TakeHeader(std::span<const std::string_view> names, char separator);
  // Counts the race number of a row toward the highest; the first decimal mark its numbers
  // show is the record's.
  void CountRace(std::span<const std::string_view> cells);
  // What to make of a last line without its line end, the header's when `headed` is false: a
  // whole row or header is ended, anything else cut off.
  std::optional<std::string> LastLine(const UnfinishedRow& last, bool headed, long linesRead,
                                      char separator);
  // Cuts off the unfinished row at `at`, the line's number given; the reason when it cannot be.
  std::optional<std::string> CutOff(off_t at, long line, std::string_view start);
  // Ends the last line, whole but without its line end, `lines` the lines it ends the file
  // with; the reason when it cannot be.
  std::optional<std::string> EndLastLine(long lines);
  // Whether the last bytes read are still in their place: a file written anew in place is
  // read again from its start.
  bool TailUnchanged() const;
  // Remembers how far the file has been read, and its line count there.
  void Looked(off_t at, long lines);

  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t looked_ = 0;                     // how far the rows have been read
  long lines_ = 0;                       // the lines before that
  std::string tail_;                     // the bytes just before it
  RecordColumns columns_;                // the header's, in its order
  std::optional<std::int64_t> highest_;  // the highest race number read or written
  std::int64_t race_ = 0;                // the race being entered
  std::vector<RecordRow> unwritten_;     // written in the header's columns when they go out
  std::string reason_;
  std::vector<std::string> cutRows_;
};

// The note on the screen when rows wait: "Record not written - disk full (2 wait)", the count
// left out where the note would not fit the 40 columns of the screen.
std::string UnwrittenNote(std::string_view reason, std::size_t waiting);

// Appends each horse the entry form stores to the record; each time a horse joins the rows
// that wait, UnwrittenNote is posted on the console.
HorseStored RecordEachHorse(RaceRecord& record, Console& console);

}  // namespace sq
